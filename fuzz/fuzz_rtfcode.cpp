// The RTF code editor: arbitrary bytes are shown as code, which must give back
// exactly those bytes; then the bytes, read as text a user typed (UTF-8), are put
// back into a document with content as "Close" does. Any crash, hang, runaway
// allocation or code that does not come back unchanged is a finding.

#include "fuzz_application.h"
#include "trtfcode.h"

#include <QTextCursor>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data = fuzzBytes(bytes, size);
    FUZZ_CHECK(TRtfCode::fromText(TRtfCode::toText(data)) == data);

    QTextDocument document;
    document.setPlainText(QStringLiteral("Text before the code\nand a second paragraph"));
    const QString before = document.toPlainText();
    QTextCursor cursor(&document);
    const TResult replaced
        = TRtfCode::replaceDocument(TRtfCode::fromText(QString::fromUtf8(data)), cursor);
    // A refused code leaves the document as it was.
    if (!replaced) FUZZ_CHECK(document.toPlainText() == before);
    return 0;
}
