/*
 * Recognises and reads the two package formats through one zip reader. sniff and read both check
 * the zip signature and open the archive, then test for OpenDocument text before WordprocessingML,
 * so a package that passes both tests is taken as .odt. read hands the open archive to the
 * matching reader, or says what else the package is. writeOdt only forwards to the .odt writer.
 */
#include "topendocument.h"

#include "tdocxreader.h"
#include "todtreader.h"
#include "todtwriter.h"
#include "tzipreader.h"

#include <QTextDocument>

namespace {
/// What an OpenDocument package of another kind than text is ("an OpenDocument
/// spreadsheet (.ods)"); empty when zip is none.
QString otherOpenDocument(TZipReader &zip)
{
    // The mimetype entry is read with a cap of 256 bytes; a missing or unreadable one gives an
    // empty string, so the package is not named.
    QByteArray mimetype;
    if (!zip.contains(QStringLiteral("mimetype"))
        || !zip.read(QStringLiteral("mimetype"), &mimetype, 256))
        return {};
    static const std::pair<const char *, const char *> kinds[] = {
        { "spreadsheet", "an OpenDocument spreadsheet (.ods)" },
        { "presentation", "an OpenDocument presentation (.odp)" },
        { "graphics", "an OpenDocument drawing (.odg)" },
        { "formula", "an OpenDocument formula (.odf)" },
        { "chart", "an OpenDocument chart (.odc)" },
        { "database", "an OpenDocument database (.odb)" },
    };
    const QByteArray type = mimetype.trimmed();
    // 35 is the length of this prefix, so mid(35) is the kind:
    // "application/vnd.oasis.opendocument.spreadsheet" gives "spreadsheet". Matching by start also
    // takes kinds with a suffix such as "-template".
    if (!type.startsWith("application/vnd.oasis.opendocument.")) return {};
    for (const auto &[name, text] : kinds)
        if (type.mid(35).startsWith(name)) return QString::fromLatin1(text);
    // Kinds not in the table are quoted, cut to 80 characters.
    return QStringLiteral("an OpenDocument file of another kind (%1)")
        .arg(QString::fromLatin1(type.left(80)));
}
} // namespace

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
    else if (const QString other = otherOpenDocument(zip); !other.isEmpty())
        return TResult::failure(QStringLiteral("The file is %1, not a text document.").arg(other));
    else
        return TResult::failure(
            QStringLiteral("The archive holds neither a .docx nor an .odt document."));
    // Only a successful read marks the document unmodified; warnings do not prevent it.
    if (r) document.setModified(false);
    return r;
}

TResult TOpenDocument::writeOdt(const QTextDocument &document, QByteArray *out)
{
    return TOdtWriter::write(document, out);
}
