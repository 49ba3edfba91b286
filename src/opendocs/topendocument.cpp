#include "topendocument.h"

#include "tdocxreader.h"
#include "todtreader.h"
#include "todtwriter.h"
#include "tzipreader.h"

#include <QTextDocument>

OpenDocumentFormat TOpenDocument::sniff(const QByteArray &content)
{
    if (!TZipReader::looksLikeZip(content)) return OpenDocumentFormat::None;
    TZipReader zip(content);
    if (!zip.isOpen()) return OpenDocumentFormat::None;
    if (TOdtReader::isOdt(zip)) return OpenDocumentFormat::Odt;
    if (TDocxReader::isDocx(zip)) return OpenDocumentFormat::Docx;
    return OpenDocumentFormat::None;
}

TResult TOpenDocument::read(const QByteArray &content, QTextDocument &document)
{
    if (!TZipReader::looksLikeZip(content))
        return TResult::failure(QStringLiteral("The file is not a .docx or .odt document."));
    TZipReader zip(content);
    if (!zip.isOpen())
        return TResult::failure(
            QStringLiteral("The document's archive is damaged: %1.").arg(zip.errorString()));
    TResult r;
    if (TOdtReader::isOdt(zip))
        r = TOdtReader::read(zip, document);
    else if (TDocxReader::isDocx(zip))
        r = TDocxReader::read(zip, document);
    else
        return TResult::failure(
            QStringLiteral("The archive holds neither a .docx nor an .odt document."));
    if (r) document.setModified(false);
    return r;
}

TResult TOpenDocument::writeOdt(const QTextDocument &document, QByteArray *out)
{
    return TOdtWriter::write(document, out);
}
