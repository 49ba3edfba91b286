// Feeds arbitrary bytes to the RTF reader and to the compressed-RTF reader
// (the same bytes inflated first), writes what was read back as RTF and
// reads that again, and makes its plain text as saving does. Any crash, hang
// or runaway allocation is a finding.

#include "fuzz_application.h"
#include "rtfreader.h"
#include "rtfwriter.h"
#include "tdocumentfile.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

static void readAndWrite(const QByteArray &data)
{
    QTextDocument doc;
    if (!RtfReader::read(data, doc)) return;
    QTextDocument again;
    (void)RtfReader::read(RtfWriter::write(doc), again);
    (void)TDocumentFile::plainTextOf(doc);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data = fuzzBytes(bytes, size);
    readAndWrite(data);
    QByteArray inflated;
    if (TDocumentFile::decompress(data, &inflated)) readAndWrite(inflated);
    return 0;
}
