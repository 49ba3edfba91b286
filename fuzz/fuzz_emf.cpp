// Feeds arbitrary bytes to the enhanced metafile reader (our record check, then
// libemf2svg and the SVG renderer) as an \emfblip picture of a document. Any crash,
// hang or runaway allocation is a finding.

#include "fuzz_picture.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    PictureData data;
    data.kind = PictureKind::Emf;
    data.bytes = fuzzBytes(bytes, size);
    decodePicture(data);
    return 0;
}
