// Feeds arbitrary bytes to the .docx and .odt readers, twice: as a whole
// archive, and as the main XML part of a package built around them (a
// mutated archive mostly fails its checksums, so the XML readers would
// otherwise see little). What was read is written as .odt and read again.
// Any crash, hang or runaway allocation is a finding.

#include "fuzz_application.h"
#include "topendocument.h"
#include "tzipwriter.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

static void readAndWrite(const QByteArray &data)
{
    QTextDocument doc;
    if (!TOpenDocument::read(data, doc)) return;
    QByteArray odt;
    if (!TOpenDocument::writeOdt(doc, &odt)) return;
    QTextDocument again;
    (void)TOpenDocument::read(odt, again);
}

static QByteArray package(const QString &mainPart, const QByteArray &xml, bool odt)
{
    TZipWriter zip;
    if (odt) {
        zip.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true);
    } else {
        zip.add(QStringLiteral("_rels/.rels"),
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\"><Relationship Id=\"r\" Type=\"http://schemas.openxmlformats.org/"
            "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
            "</Relationships>",
            true);
    }
    zip.add(mainPart, xml, true);
    QByteArray out;
    (void)zip.finish(&out);
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data = fuzzBytes(bytes, size);
    if (data.startsWith("PK")) {
        readAndWrite(data);
        return 0;
    }
    readAndWrite(package(QStringLiteral("word/document.xml"), data, false));
    readAndWrite(package(QStringLiteral("content.xml"), data, true));
    return 0;
}
