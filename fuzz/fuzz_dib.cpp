// Feeds arbitrary bytes to the bitmap readers of RTF pictures: as a \dibitmap
// (a BMP file without its file header), and, after six bytes that give its width,
// height, bits per pixel and row length, as a \wbitmap (device-dependent rows).
// Any crash, hang or runaway allocation is a finding.

#include "fuzz_picture.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray all = fuzzBytes(bytes, size);
    PictureData dib;
    dib.kind = PictureKind::Dib;
    dib.bytes = all;
    decodePicture(dib);

    if (size < 6) return 0;
    PictureData ddb;
    ddb.kind = PictureKind::Bitmap;
    ddb.picw = bytes[0] | bytes[1] << 8;
    ddb.pich = bytes[2] | bytes[3] << 8;
    static const int depths[] = { 1, 24, 32, 8 };
    ddb.bitsPerPixel = depths[bytes[4] % 4];
    ddb.widthBytes = bytes[5];
    ddb.bytes = all.mid(6);
    decodePicture(ddb);
    return 0;
}
