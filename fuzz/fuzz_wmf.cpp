// Feeds arbitrary bytes to the Windows metafile player as a \wmetafile8 picture of a
// document. Any crash, hang or runaway allocation is a finding.

#include "fuzz_picture.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    PictureData data;
    data.kind = PictureKind::Wmf;
    data.bytes = fuzzBytes(bytes, size);
    decodePicture(data);
    return 0;
}
