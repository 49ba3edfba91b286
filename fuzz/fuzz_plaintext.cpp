// Feeds arbitrary bytes to the plain-text reader as opening a ".txt" file does
// (byte-order mark, else UTF-8 when valid, else Windows-1252), then saves the text
// as plain text in UTF-8 and in UTF-16 and reads each again: the text must come back
// as it was. Any crash, hang, runaway allocation or changed text is a finding.

#include "fuzz_application.h"
#include "tdocumentfile.h"

#include <QBuffer>
#include <QTextDocument>

static QString savedAndRead(const QTextDocument &document, DocumentKind kind)
{
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    FUZZ_CHECK(TDocumentFile::save(document, saved, kind).ok());
    QTextDocument again;
    FUZZ_CHECK(TDocumentFile::loadContent(again, saved.data(), kind).ok());
    return TDocumentFile::plainTextOf(again);
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data = fuzzBytes(bytes, size);
    (void)TDocumentFile::isPlainText(data);
    QTextDocument document;
    if (!TDocumentFile::loadContent(document, data, DocumentKind::PlainAnsi)) return 0;
    const QString text = TDocumentFile::plainTextOf(document);
    FUZZ_CHECK(savedAndRead(document, DocumentKind::PlainAnsi) == text);
    FUZZ_CHECK(savedAndRead(document, DocumentKind::PlainUtf16) == text);
    return 0;
}
