// Feeds arbitrary bytes to the picture decoding of package documents: the bytes of a
// picture part of a .docx or .odt (SVG, gzip'd SVG, EMF, WMF or a bitmap), shown in a
// document as the readers show it. Besides crashes, hangs and runaway allocations, a
// finding is SVG that the sanitizer lets through with something that leaves the
// picture: a processing instruction, a document type, or a reference other than a
// fragment or a data: URI.

#include "fuzz_application.h"
#include "svgpicture.h"
#include "tdocumentbuilder.h"

#include <QTextCharFormat>
#include <QTextDocument>
#include <QXmlStreamReader>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data = fuzzBytes(bytes, size);
    {
        QTextDocument document;
        TDocumentBuilder builder(document);
        builder.addPictureFile(data, QSize(2880, 2160), QTextCharFormat());
    }
    const QByteArray svg = SvgPicture::sanitize(data);
    if (svg.isEmpty()) return 0;
    QXmlStreamReader x(svg);
    while (!x.atEnd()) {
        const auto token = x.readNext();
        FUZZ_CHECK(token != QXmlStreamReader::ProcessingInstruction);
        FUZZ_CHECK(token != QXmlStreamReader::DTD);
        FUZZ_CHECK(token != QXmlStreamReader::EntityReference);
        if (token != QXmlStreamReader::StartElement) continue;
        for (const QXmlStreamAttribute &a : x.attributes()) {
            if (a.name() != u"href") continue;
            const QStringView v = a.value().trimmed();
            FUZZ_CHECK(v.startsWith(u'#') || v.startsWith(QLatin1String("data:")));
        }
    }
    FUZZ_CHECK(!x.hasError());
    return 0;
}
