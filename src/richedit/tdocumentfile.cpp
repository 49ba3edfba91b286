#include "tdocumentfile.h"

#include "codepage.h"
#include "rtfreader.h"
#include "rtfwriter.h"
#include "tdocumentpagesetup.h"
#include "tsavefile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <zlib.h>

namespace {
// Nothing a user edits comes near this; a bigger result means a damaged or hostile file.
constexpr qint64 MaxInflatedSize = qint64(1) << 30;

bool isRtfKind(DocumentKind kind)
{
    return kind == DocumentKind::Rtf || kind == DocumentKind::Compressed
        || kind == DocumentKind::Template;
}

// The bytes saving writes for document as kind.
QByteArray encode(const QTextDocument &document, DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Rtf:
    case DocumentKind::Template:
        return RtfWriter::write(document);
    case DocumentKind::Compressed:
        return TDocumentFile::compress(RtfWriter::write(document), 1);
    case DocumentKind::PlainUtf16: {
        QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return enc.encode(TDocumentFile::plainTextOf(document));
    }
    case DocumentKind::PlainAnsi:
        break;
    }
    // The system code page here is UTF-8, which holds every character.
    QStringEncoder enc(QStringConverter::Utf8);
    return enc.encode(TDocumentFile::plainTextOf(document));
}
} // namespace

QString TDocumentFile::extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool TDocumentFile::isPlainTextExtension(const QString &extension)
{
    static const QStringList group
        = { ".txt", ".pas", ".cpp", ".xml", ".h", ".htm", ".html", ".sql" };
    return group.contains(extension);
}

namespace {
// The plain-text group is compared in lower case when loading and as written
// when saving; ".rtc" and ".mvt" always as written.
DocumentKind kindOfExtension(const QString &ext, bool plainTextInLowerCase)
{
    if (TDocumentFile::isPlainTextExtension(plainTextInLowerCase ? ext.toLower() : ext))
        return DocumentKind::PlainAnsi;
    if (ext == QLatin1String(".rtc")) return DocumentKind::Compressed;
    if (ext == QLatin1String(".mvt")) return DocumentKind::Template;
    return DocumentKind::Rtf;
}
} // namespace

DocumentKind TDocumentFile::kindForLoad(const QString &path)
{
    return kindOfExtension(extensionOf(path), true);
}

DocumentKind TDocumentFile::kindForSave(const QString &path, int filterIndex)
{
    if (filterIndex == UnicodeFilterIndex) return DocumentKind::PlainUtf16;
    return kindOfExtension(extensionOf(path), false);
}

// ---- loading -----------------------------------------------------------------

TResult TDocumentFile::readContent(QIODevice &device, DocumentKind kind, QByteArray *content)
{
    if (!device.isReadable()) return TResult::failure(device.errorString());
    QByteArray data = device.readAll();
    if (const auto *file = qobject_cast<const QFileDevice *>(&device);
        file && file->error() != QFileDevice::NoError)
        return TResult::failure(file->errorString());
    if (kind == DocumentKind::Compressed) {
        QByteArray inflated;
        TResult r = decompress(data, &inflated);
        if (!r) return r;
        data = std::move(inflated);
    }
    *content = std::move(data);
    return TResult::success();
}

bool TDocumentFile::isRtfContent(const QByteArray &content, DocumentKind kind)
{
    return isRtfKind(kind) && RtfReader::looksLikeRtf(content);
}

bool TDocumentFile::isPlainText(const QByteArray &content)
{
    // UTF-16 and UTF-32 carry NUL bytes but are read only with a byte-order
    // mark; text in UTF-8 or a code page has none.
    if (QStringConverter::encodingForData(content)) return true;
    return !content.contains('\0');
}

QString TDocumentFile::decodePlainText(const QByteArray &content)
{
    QString text;
    // FF FE is UTF-16LE, the Unicode text this program (and every Windows editor) writes,
    // even where the text starts with U+0000 and the bytes look like UTF-32LE's mark.
    if (content.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE); // skips the byte-order mark
        text = decoder.decode(content);
    } else if (const auto bom = QStringConverter::encodingForData(content)) {
        QStringDecoder decoder(*bom); // skips the byte-order mark
        text = decoder.decode(content);
    } else {
        QStringDecoder utf8(QStringConverter::Utf8);
        text = utf8.decode(content);
        if (utf8.hasError()) text = CodePage::decode(content, 1252);
    }
    // Damaged UTF-16 leaves halves of surrogate pairs, which no encoding can save: they
    // become the replacement character, so what is shown is what a save writes.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

TResult TDocumentFile::loadContent(
    QTextDocument &document, const QByteArray &content, DocumentKind kind)
{
    TResult r;
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false); // loading is not a step to take back
    if (isRtfContent(content, kind))
        r = RtfReader::read(content, document); // fails only before touching the document
    else {
        document.setPlainText(decodePlainText(content));
        TDocumentPageSetup::set(document, TDocumentPageSetup()); // plain text names no page
    }
    document.setUndoRedoEnabled(undo);
    if (r) document.setModified(false);
    return r;
}

TResult TDocumentFile::load(QTextDocument &document, QIODevice &device, DocumentKind kind)
{
    QByteArray content;
    TResult r = readContent(device, kind, &content);
    if (!r) return r;
    return loadContent(document, content, kind);
}

TResult TDocumentFile::load(QTextDocument &document, const QString &path, DocumentKind kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return TResult::failure(file.errorString());
    return load(document, file, kind);
}

// ---- saving ------------------------------------------------------------------

bool TDocumentFile::hasFormatting(const QTextDocument &document)
{
    if (!document.rootFrame()->childFrames().isEmpty()) return true; // tables
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat b = block.blockFormat();
        const Qt::Alignment align = b.alignment() & Qt::AlignHorizontal_Mask;
        if (block.textList() || (align && !(align & Qt::AlignLeft)) || b.leftMargin() != 0
            || b.rightMargin() != 0 || b.textIndent() != 0)
            return true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat() || f.fontWeight() > QFont::Normal || f.fontItalic()
                || f.fontUnderline() || f.fontStrikeOut()
                || f.hasProperty(QTextFormat::ForegroundBrush)
                || f.hasProperty(QTextFormat::BackgroundBrush)
                || f.verticalAlignment() == QTextCharFormat::AlignSuperScript
                || f.verticalAlignment() == QTextCharFormat::AlignSubScript)
                return true;
        }
    }
    return false;
}

QString TDocumentFile::listMarker(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list) return {};
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
        return QStringLiteral("\u2022");
    case QTextListFormat::ListCircle:
        return QStringLiteral("\u25E6");
    case QTextListFormat::ListSquare:
        return QStringLiteral("\u25AA");
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return list->itemText(block);
    default:
        return {};
    }
}

QString TDocumentFile::plainTextOf(const QTextDocument &document)
{
    // The raw text's positions are the document's, so markers go in from the
    // last block back.
    QString text = document.toRawText();
    for (QTextBlock b = document.lastBlock(); b.isValid(); b = b.previous()) {
        const QString marker = listMarker(b);
        if (!marker.isEmpty() && b.position() <= text.size())
            text.insert(b.position(), marker + QLatin1Char('\t'));
    }
    // As QTextDocument::toPlainText() gives it.
    return plainCharacters(text);
}

QString TDocumentFile::plainCharacters(QString raw)
{
    for (QChar &ch : raw) {
        switch (ch.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // beginning of a frame (table)
        case 0xFDD1: // end of a frame
            ch = QLatin1Char('\n');
            break;
        case QChar::Nbsp:
            ch = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return raw;
}

TResult TDocumentFile::save(const QTextDocument &document, QIODevice &device, DocumentKind kind)
{
    const QByteArray data = encode(document, kind);
    if (device.write(data) != data.size()) return TResult::failure(device.errorString());
    return TResult::success();
}

TResult TDocumentFile::save(const QTextDocument &document, const QString &path, DocumentKind kind)
{
    return TSaveFile::write(path, encode(document, kind));
}

// ---- compression -------------------------------------------------------------

QByteArray TDocumentFile::compress(const QByteArray &data, int level)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
            reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), level)
        != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

TResult TDocumentFile::decompress(const QByteArray &data, QByteArray *out)
{
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK)
        return TResult::failure(QStringLiteral("The decompressor could not start."));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());

    QByteArray result;
    char chunk[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        result.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
        if (result.size() > MaxInflatedSize) {
            inflateEnd(&zs);
            return TResult::failure(
                QStringLiteral("The compressed document is too large to open."));
        }
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_BUF_ERROR; // input ended before the stream did
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return TResult::failure(
            QStringLiteral("The compressed document is damaged or incomplete."));
    *out = std::move(result);
    return TResult::success();
}
