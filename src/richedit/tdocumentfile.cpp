/*
 * Turns stored bytes into a QTextDocument and a QTextDocument back into bytes, for RTF and
 * compressed RTF, plain text, OpenDocument, Word, HTML and Markdown. The kind comes from the
 * file's extension, or from the save dialog's filter first when saving. Loading goes readContent,
 * which caps the bytes and inflates compressed RTF, then loadContent, which picks the RTF reader,
 * the OpenDocument reader or plain text by kind and content, then splits over-long paragraphs.
 * Saving goes encode, which picks the writer, then a device or TSaveFile. A successful load leaves
 * undo as it was and the document unmodified.
 */
#include "tdocumentfile.h"

#include "codepage.h"
#include "readlimits.h"
#include "richtextproperties.h"
#include "rtfpicture.h"
#include "rtfreader.h"
#include "rtfwriter.h"
#include "tboundedinflate_p.h"
#include "tdocumentpagesetup.h"
#include "topendocument.h"
#include "tsavefile.h"
#include "tscriptlinks.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cstring>
#include <functional>

#include <zlib.h>

namespace {
// The kinds whose bytes are RTF: plain RTF, compressed RTF (".rtc", inflated before reading) and
// templates (".mvt").
bool isRtfKind(DocumentKind kind)
{
    return kind == DocumentKind::Rtf || kind == DocumentKind::Compressed
        || kind == DocumentKind::Template;
}

// Kinds read by content sniffing too: a ".docx" or ".odt" whose bytes are RTF is still read as
// RTF.
bool isPackageKind(DocumentKind kind)
{
    return kind == DocumentKind::Docx || kind == DocumentKind::Odt;
}

// HTML of document with its pictures inside (data: URLs): Qt names them by
// the document's resource names, which nothing outside the document can find.
QByteArray htmlOf(const QTextDocument &document)
{
    // Qt names each picture in this HTML by its resource name; the loop below finds the pictures
    // so those names can be replaced.
    QString html = document.toHtml();
    // Resource name to data URL, so a picture shown many times is encoded once.
    QHash<QString, QString> done;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            const QTextImageFormat image = f.toImageFormat();
            if (done.contains(image.name())) continue;
            QByteArray bytes = RtfPicture::keptBytes(document, image);
            const auto kind = PictureKind(image.intProperty(RichTextProperty::PictureKind));
            // Kept PNG or JPEG bytes go out as they are, under their own MIME type.
            QString type = kind == PictureKind::Jpeg ? QStringLiteral("image/jpeg")
                                                     : QStringLiteral("image/png");
            // When nothing was kept, or the kept bytes are of another kind, the document's image
            // resource is written as PNG instead.
            if (bytes.isEmpty() || (kind != PictureKind::Png && kind != PictureKind::Jpeg)) {
                const QImage pixels = qvariant_cast<QImage>(
                    document.resource(QTextDocument::ImageResource, QUrl(image.name())));
                bytes.clear();
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                pixels.save(&buffer, "PNG");
                type = QStringLiteral("image/png");
            }
            done.insert(image.name(),
                QStringLiteral("data:%1;base64,%2")
                    .arg(type, QString::fromLatin1(bytes.toBase64())));
        }
    }
    // toHtml escapes attribute values, so the name is matched escaped: a resource "a&b" appears as
    // src="a&amp;b".
    for (auto it = done.constBegin(); it != done.constEnd(); ++it)
        html.replace(QStringLiteral("src=\"%1\"").arg(it.key().toHtmlEscaped()),
            QStringLiteral("src=\"%1\"").arg(it.value()));
    // The HTML goes through TScriptLinks::dropFromHtml and is written as UTF-8.
    return TScriptLinks::dropFromHtml(html).toUtf8();
}

} // namespace

QString TDocumentFile::markdownOf(const QTextDocument &document)
{
    // A picture cannot go into Markdown; Qt would name it by the document's resource name.
    QString md = document.toMarkdown(QTextDocument::MarkdownDialectGitHub);
    // Matches an image reference such as "![](tessary-picture:12)", whatever its alt text; the
    // whole reference is removed.
    static const QRegularExpression picture(
        QStringLiteral("!\\[[^\\]]*\\]\\(tessary-picture:[0-9]+\\)"));
    md.remove(picture);
    return TScriptLinks::dropFromMarkdown(md);
}

namespace {

// The bytes saving writes for document as kind.
TResult encode(const QTextDocument &document, DocumentKind kind, QByteArray *out)
{
    // Each kind returns here except PlainAnsi, which breaks out to the UTF-8 encoding after the
    // switch.
    switch (kind) {
    case DocumentKind::Rtf:
    case DocumentKind::Template:
        *out = RtfWriter::write(document);
        return {};
    case DocumentKind::Compressed:
        *out = TDocumentFile::compress(RtfWriter::write(document), 1);
        return {};
    case DocumentKind::PlainUtf16: {
        // The mark written is FF FE, which decodePlainText reads back as UTF-16LE.
        QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        *out = enc.encode(TDocumentFile::plainTextOf(document));
        return {};
    }
    case DocumentKind::Odt:
        return TOpenDocument::writeOdt(document, out);
    case DocumentKind::Html:
        *out = htmlOf(document);
        return {};
    case DocumentKind::Markdown: {
        *out = TDocumentFile::markdownOf(document).toUtf8();
        // Markdown saves succeed but carry a warning naming what markdownLosses found.
        TResult r;
        const QStringList lost = TDocumentFile::markdownLosses(document);
        if (!lost.isEmpty())
            r.addWarning(QStringLiteral("Markdown cannot hold %1; they were left out.")
                             .arg(lost.join(QStringLiteral(", "))));
        return r;
    }
    case DocumentKind::Docx:
        // Matches canSave: Word documents are never written.
        return TResult::failure(QStringLiteral("Word documents (.docx) can be opened but not "
                                               "saved; save as OpenDocument Text (.odt) or RTF."));
    case DocumentKind::PlainAnsi:
        break;
    }
    // The system code page here is UTF-8, which holds every character. A text that starts
    // with U+FEFF (a zero-width no-break space) gets a byte-order mark before it: reading
    // takes the first EF BB BF for the mark and would otherwise drop the character.
    const QString text = TDocumentFile::plainTextOf(document);
    QStringEncoder enc(QStringConverter::Utf8,
        text.startsWith(QChar::ByteOrderMark) ? QStringConverter::Flag::WriteBom
                                              : QStringConverter::Flag::Default);
    *out = enc.encode(text);
    return {};
}
} // namespace

QString TDocumentFile::extensionOf(const QString &path)
{
    // Only the file name is searched, so a dot in a folder name does not count. The result keeps
    // its dot: "a.tar.gz" gives ".gz", "readme" gives an empty string, ".profile" gives
    // ".profile".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool TDocumentFile::isPlainTextExtension(const QString &extension)
{
    // Compared exactly as written; callers decide whether the extension is lower-cased first.
    static const QStringList group
        = { ".txt", ".pas", ".cpp", ".xml", ".h", ".htm", ".html", ".sql" };
    return group.contains(extension);
}

namespace {
// The plain-text group is compared in lower case when loading and as written
// when saving; ".rtc" and ".mvt" always as written.
DocumentKind kindOfExtension(const QString &ext, bool plainTextInLowerCase)
{
    // Loading "NOTES.TXT" looks up ".txt" and reads plain text; saving to it looks up ".TXT",
    // finds no match and falls through to RTF.
    if (TDocumentFile::isPlainTextExtension(plainTextInLowerCase ? ext.toLower() : ext))
        return DocumentKind::PlainAnsi;
    const QString lower = ext.toLower();
    // ".docx" and ".odt" match in any case, unlike ".rtc" and ".mvt" below.
    if (lower == QLatin1String(".docx")) return DocumentKind::Docx;
    if (lower == QLatin1String(".odt")) return DocumentKind::Odt;
    if (ext == QLatin1String(".rtc")) return DocumentKind::Compressed;
    if (ext == QLatin1String(".mvt")) return DocumentKind::Template;
    // Any other extension, or none, is RTF.
    return DocumentKind::Rtf;
}
} // namespace

DocumentKind TDocumentFile::kindForLoad(const QString &path)
{
    return kindOfExtension(extensionOf(path), true);
}

DocumentKind TDocumentFile::kindForSave(const QString &path, int filterIndex)
{
    // A chosen filter wins over the extension; the other filters fall back to the path.
    switch (filterIndex) {
    case UnicodeFilterIndex:
        return DocumentKind::PlainUtf16;
    case OdtFilterIndex:
        return DocumentKind::Odt;
    case HtmlFilterIndex:
        return DocumentKind::Html;
    case MarkdownFilterIndex:
        return DocumentKind::Markdown;
    default:
        break;
    }
    const QString ext = extensionOf(path);
    // Markdown is recognised by extension only when saving; loading a ".md" file takes the RTF
    // kind, and unless its bytes look like RTF or OpenDocument it opens as plain text.
    if (ext.compare(QLatin1String(".md"), Qt::CaseInsensitive) == 0
        || ext.compare(QLatin1String(".markdown"), Qt::CaseInsensitive) == 0)
        return DocumentKind::Markdown;
    return kindOfExtension(ext, false);
}

bool TDocumentFile::canSave(DocumentKind kind)
{
    return kind != DocumentKind::Docx;
}

// ---- loading -----------------------------------------------------------------

namespace {
TResult tooLarge()
{
    // Shifting the byte limit right by 20 gives it in whole MiB.
    return TResult::failure(QStringLiteral("The file is larger than %1 MiB, more than the editor "
                                           "opens.")
                                .arg(ReadLimits::MaxInflated >> 20));
}
} // namespace

TResult TDocumentFile::readContent(QIODevice &device, DocumentKind kind, QByteArray *content)
{
    // A device not opened for reading fails with its own error text.
    if (!device.isReadable()) return TResult::failure(device.errorString());
    // Read up to one byte past the limit: a larger file is refused without being held.
    if (!device.isSequential() && device.size() - device.pos() > ReadLimits::MaxInflated)
        return tooLarge();
    // The extra byte lets the next line tell a file exactly at the limit from one over it, which
    // matters for sequential devices whose size is unknown.
    QByteArray data = device.read(ReadLimits::MaxInflated + 1);
    if (data.size() > ReadLimits::MaxInflated) return tooLarge();
    // A read error can still return some bytes; for files the error is checked so a partial read
    // is not loaded.
    if (const auto *file = qobject_cast<const QFileDevice *>(&device);
        file && file->error() != QFileDevice::NoError)
        return TResult::failure(file->errorString());
    // Compressed documents are inflated here, under the same limit, so content is always the RTF
    // bytes.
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
    // The RTF reader is used only when the kind allows RTF and the bytes look like it.
    return (isRtfKind(kind) || isPackageKind(kind)) && RtfReader::looksLikeRtf(content);
}

bool TDocumentFile::isRichContent(const QByteArray &content, DocumentKind kind)
{
    // Package kinds always go to the OpenDocument reader; RTF kinds do when the bytes sniff as
    // OpenDocument. Plain-text kinds never do, so an RTF file named ".txt" opens as its source
    // text.
    if (isPackageKind(kind)) return true;
    return isRtfContent(content, kind)
        || (isRtfKind(kind) && TOpenDocument::sniff(content) != OpenDocumentFormat::None);
}

bool TDocumentFile::isPlainText(const QByteArray &content)
{
    // UTF-16 and UTF-32 carry NUL bytes but are read only with a byte-order
    // mark; text in UTF-8 or a code page has none.
    if (QStringConverter::encodingForData(content)) return true;
    // Without a mark, a single NUL byte makes the content count as binary.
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
        // Invalid UTF-8 anywhere makes the whole content be decoded again as code page 1252.
        if (utf8.hasError()) text = CodePage::decode(content, 1252);
    }
    // Damaged UTF-16 leaves halves of surrogate pairs, which no encoding can save: they
    // become the replacement character, so what is shown is what a save writes.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A well-formed pair is stepped over whole; any other surrogate, such as a high half at
        // the very end, is replaced.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    // CRLF is turned first, so "\r\n" becomes one newline, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

namespace {
QString longParagraphsSplit()
{
    return QStringLiteral("Paragraphs longer than %1 characters are split into paragraphs of "
                          "that length.")
        .arg(ReadLimits::MaxParagraph);
}

// Where a text of length characters is cut into pieces of at most MaxParagraph:
// after the last space in the second half of each piece, else at its end (never
// between the halves of a surrogate pair).
QList<qsizetype> cutsOf(QStringView text)
{
    QList<qsizetype> cuts;
    qsizetype from = 0;
    // The remainder at or under MaxParagraph is the last piece and gets no cut, so a text of k
    // pieces yields k - 1 cuts, each counted from the start of text.
    while (text.size() - from > ReadLimits::MaxParagraph) {
        qsizetype cut = from + ReadLimits::MaxParagraph;
        // The search runs back from the piece's end and can reach before from; the test below
        // keeps only a space in the piece's second half.
        const qsizetype space = text.lastIndexOf(u' ', cut - 1);
        // With MaxParagraph 10, "aaaaaaa bbbbbbbbbb" (space at 7): cut starts at 10, space 7 is
        // past 5, so the cut is 8, leaving the space at the end of the first piece; the 10 left
        // need no cut.
        if (space > from + ReadLimits::MaxParagraph / 2)
            cut = space + 1;
        else if (text[cut - 1].isHighSurrogate())
            --cut;
        cuts << cut;
        from = cut;
    }
    return cuts;
}
} // namespace

TResult TDocumentFile::readPlainText(const QByteArray &content, QString *text)
{
    // The limit is on the bytes, before decoding.
    if (content.size() > ReadLimits::MaxPlainText)
        return TResult::failure(
            QStringLiteral("The file holds %1 MiB of plain text; the editor opens plain text of "
                           "up to %2 MiB.")
                .arg(QString::number(double(content.size()) / (1 << 20), 'f', 1))
                .arg(ReadLimits::MaxPlainText >> 20));
    *text = decodePlainText(content);
    TResult r;
    // Lines are paragraphs: one too long for the layout is cut into lines.
    QString out;
    qsizetype done = 0;
    // Each line ends at a newline or at the end of the text; start skips past the newline.
    for (qsizetype start = 0; start < text->size();) {
        qsizetype end = text->indexOf(u'\n', start);
        if (end < 0) end = text->size();
        if (end - start > ReadLimits::MaxParagraph) {
            // out is built only once a long line is met, reserving room for one added newline per
            // MaxParagraph characters.
            if (out.isEmpty()) out.reserve(text->size() + text->size() / ReadLimits::MaxParagraph);
            // The untouched lines since the last long one are copied in one go.
            out += QStringView(*text).mid(done, start - done);
            qsizetype from = start;
            for (const qsizetype cut : cutsOf(QStringView(*text).mid(start, end - start))) {
                out += QStringView(*text).mid(from, start + cut - from);
                out += u'\n';
                from = start + cut;
            }
            out += QStringView(*text).mid(from, end - from);
            done = end;
        }
        start = end + 1;
    }
    // done stays 0 when no line was split, and then the decoded text is kept as it is without a
    // copy.
    if (done > 0) {
        out += QStringView(*text).mid(done);
        *text = std::move(out);
        r.addWarning(longParagraphsSplit());
    }
    return r;
}

int TDocumentFile::splitLongParagraphs(QTextDocument &document)
{
    int split = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block's length counts its separator, hence the minus one.
        if (block.length() - 1 <= ReadLimits::MaxParagraph) continue;
        const QList<qsizetype> cuts = cutsOf(block.text());
        // The pieces after the first go on the paragraph's format, but not its
        // list item or its page break.
        QTextBlockFormat rest = block.blockFormat();
        // Dropping the object index keeps the new pieces out of the paragraph's list;
        // PageBreak_Auto keeps a break before the paragraph from being repeated before each piece.
        rest.clearProperty(QTextFormat::ObjectIndex);
        rest.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        QTextCursor cursor(&document);
        // Cuts go in from the last back, so the earlier cut positions, counted from the block's
        // start, stay valid; the pieces that follow are short enough for the loop to pass over
        // them.
        for (qsizetype i = cuts.size() - 1; i >= 0; --i) {
            cursor.setPosition(block.position() + int(cuts[i]));
            cursor.insertBlock(rest, cursor.charFormat());
        }
        // Counts the paragraphs added, not the paragraphs split.
        split += int(cuts.size());
    }
    return split;
}

TResult TDocumentFile::loadContent(
    QTextDocument &document, const QByteArray &content, DocumentKind kind)
{
    TResult r;
    const bool undo = document.isUndoRedoEnabled();
    // Restored below on every path, failure included.
    document.setUndoRedoEnabled(false); // loading is not a step to take back
    // Each reader fails only before touching the document.
    if (isRtfContent(content, kind))
        r = RtfReader::read(content, document);
    else if (isRichContent(content, kind))
        r = TOpenDocument::read(content, document);
    else {
        QString text;
        r = readPlainText(content, &text);
        if (r) {
            document.setPlainText(text);
            // Clears any page setup the document held, since a plain-text file names none.
            TDocumentPageSetup::set(document, TDocumentPageSetup()); // plain text names no page
        }
    }
    // Applies to every reader; readPlainText has already cut plain text, so it finds nothing there
    // and the warning is not given twice.
    if (r && splitLongParagraphs(document) > 0) r.addWarning(longParagraphsSplit());
    document.setUndoRedoEnabled(undo);
    // On failure the modified flag is left alone.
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
    // An open failure reports the file's error text; load then applies readContent's limits.
    if (!file.open(QIODevice::ReadOnly)) return TResult::failure(file.errorString());
    return load(document, file, kind);
}

// ---- saving ------------------------------------------------------------------

bool TDocumentFile::hasFormatting(const QTextDocument &document)
{
    // Any child frame of the root counts, tables and other frames alike.
    if (!document.rootFrame()->childFrames().isEmpty()) return true; // tables
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat b = block.blockFormat();
        const Qt::Alignment align = b.alignment() & Qt::AlignHorizontal_Mask;
        // No alignment or left alignment is plain, while justified text counts as formatting here.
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

QStringList TDocumentFile::markdownLosses(const QTextDocument &document)
{
    // Markdown holds headings, bold, italic, underlined (Qt writes it as _text_
    // and reads it back so) and struck-out text, links, lists, code (text in a
    // fixed-pitch font) and simple tables; everything else the document shows
    // is lost. The spacing Qt's Markdown reader gives every paragraph is its own.
    const qreal markdownSpacing = document.defaultFont().pointSize() * 2 / 3;
    const auto ownSpacing = [markdownSpacing](qreal margin) {
        // A margin of zero, or within 0.01 of that spacing, is what the Markdown reader would give
        // anyway, so it is not a loss.
        return margin != 0 && qAbs(margin - markdownSpacing) > 0.01;
    };
    bool colours = false, fonts = false, raised = false, pictures = false;
    bool alignment = false, indents = false, pageBreaks = false, merged = false;
    bool families = false, spacing = false, lineSpacing = false, tabs = false;
    bool tableLooks = false;
    QHash<QString, bool> fixedPitch; // by family: asking the font database costs
    const QString defaultFamily = document.defaultFont().family();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat b = block.blockFormat();
        spacing = spacing || ownSpacing(b.topMargin()) || ownSpacing(b.bottomMargin());
        lineSpacing = lineSpacing
            || (b.hasProperty(QTextFormat::LineHeightType)
                && b.lineHeightType() != QTextBlockFormat::SingleHeight);
        tabs = tabs || !b.tabPositions().isEmpty();
        const Qt::Alignment align = b.alignment() & Qt::AlignHorizontal_Mask;
        // Left, justified and default alignment are not counted as lost.
        alignment = alignment || (align && !(align & Qt::AlignLeft) && !(align & Qt::AlignJustify));
        // Indents of list items come from their list, which Markdown keeps, so only other
        // paragraphs count.
        indents = indents || (!block.textList() && (b.leftMargin() != 0 || b.textIndent() != 0));
        pageBreaks = pageBreaks || (b.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            pictures = pictures || f.isImageFormat();
            // Checked until the first non-fixed-pitch family is found; fixed-pitch text counts as
            // code and is kept.
            if (!families && !f.isImageFormat()) {
                const QString family = f.fontFamilies().toStringList().value(0);
                if (!family.isEmpty() && family != defaultFamily && !f.fontFixedPitch()) {
                    auto known = fixedPitch.find(family);
                    // Without a QGuiApplication the font database is not asked, and a family whose
                    // name contains "mono" counts as fixed pitch.
                    if (known == fixedPitch.end())
                        known = fixedPitch.insert(family,
                            qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QFontInfo(QFont(family)).fixedPitch()
                                : family.contains(QLatin1String("mono"), Qt::CaseInsensitive));
                    families = !*known;
                }
            }
            colours = colours || f.hasProperty(QTextFormat::ForegroundBrush)
                || f.hasProperty(QTextFormat::BackgroundBrush);
            raised = raised || f.verticalAlignment() == QTextCharFormat::AlignSuperScript
                || f.verticalAlignment() == QTextCharFormat::AlignSubScript;
            // Headings carry their own size in Markdown, so only sizes elsewhere that differ from
            // the default font's count.
            fonts = fonts
                || (block.blockFormat().headingLevel() == 0
                    && f.hasProperty(QTextFormat::FontPointSize)
                    && !qFuzzyCompare(f.fontPointSize(), document.defaultFont().pointSizeF()));
        }
    }
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    // A std::function so the lambda can call itself for frames inside frames.
    std::function<void(const QList<QTextFrame *> &)> tables = [&](const QList<QTextFrame *> &list) {
        for (QTextFrame *frame : list) {
            if (auto *table = qobject_cast<QTextTable *>(frame)) {
                for (int r = 0; r < table->rows() && !merged; ++r)
                    for (int c = 0; c < table->columns() && !merged; ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        merged = cell.rowSpan() > 1 || cell.columnSpan() > 1;
                    }
                const QTextTableFormat tf = table->format();
                // A border wider than 1, or one drawn in a colour other than black, counts as a
                // look Markdown loses.
                tableLooks = tableLooks || tf.border() > 1
                    || (tf.border() > 0 && tf.borderBrush().style() != Qt::NoBrush
                        && tf.borderBrush().color() != Qt::black);
                for (int r = 0; r < table->rows() && !tableLooks; ++r)
                    for (int c = 0; c < table->columns() && !tableLooks; ++c) {
                        const QTextCharFormat cf = table->cellAt(r, c).format();
                        tableLooks = cf.hasProperty(QTextFormat::BackgroundBrush)
                            || cf.hasProperty(QTextFormat::TableCellTopBorder)
                            || cf.hasProperty(QTextFormat::TableCellLeftBorder)
                            || cf.hasProperty(QTextFormat::TableCellBottomBorder)
                            || cf.hasProperty(QTextFormat::TableCellRightBorder);
                    }
                // A table holding frames is a table in a table, reported with merged cells.
                merged = merged || !frame->childFrames().isEmpty();
            }
            // Every child frame is searched, so tables inside non-table frames are found too.
            tables(frame->childFrames());
        }
    };
    tables(frames);
    // The list's order is fixed here, not the order in which things were met.
    QStringList lost;
    if (fonts) lost << QStringLiteral("font sizes");
    if (colours) lost << QStringLiteral("colours");
    if (raised) lost << QStringLiteral("raised and lowered text");
    if (alignment) lost << QStringLiteral("centred and right-aligned paragraphs");
    if (indents) lost << QStringLiteral("indents");
    if (pageBreaks) lost << QStringLiteral("page breaks");
    if (merged) lost << QStringLiteral("merged cells and tables in tables");
    if (tableLooks) lost << QStringLiteral("table borders and shading");
    if (pictures) lost << QStringLiteral("pictures");
    if (families) lost << QStringLiteral("font families");
    if (spacing) lost << QStringLiteral("paragraph spacing");
    if (lineSpacing) lost << QStringLiteral("line spacing");
    if (tabs) lost << QStringLiteral("tab stops");
    return lost;
}

QString TDocumentFile::listMarker(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list) return {};
    // Bullets get a fixed character; numbered and lettered styles take the item's text from the
    // list; any other style gets no marker.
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
    // The raw text's positions equal the blocks', so markers go in from the last block back,
    // keeping earlier positions valid; the bounds check guards the insert.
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
    // Works on its own copy of raw, taken by value.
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
    QByteArray data;
    TResult r = encode(document, kind, &data);
    if (!r) return r;
    // A short write fails with the device's error; on success encode's warnings are returned.
    if (device.write(data) != data.size()) return TResult::failure(device.errorString());
    return r;
}

TResult TDocumentFile::save(const QTextDocument &document, const QString &path, DocumentKind kind)
{
    QByteArray data;
    TResult r = encode(document, kind, &data);
    if (!r) return r;
    // An error writing the file takes precedence over encode's warnings.
    TResult written = TSaveFile::write(path, data);
    if (!written) return written;
    return r;
}

// ---- compression -------------------------------------------------------------

QByteArray TDocumentFile::compress(const QByteArray &data, int level)
{
    // compressBound is zlib's worst case for this input; the buffer is then cut to what compress2
    // wrote. A failure gives an empty array.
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
    // Counted first, then inflated into a buffer of its size: a stream that
    // inflates too far is refused before anything of its size is held, and a
    // good one takes its own size once, not a growing buffer's.
    const qint64 size = TBoundedInflate::inflate(data, false, ReadLimits::MaxInflated, nullptr);
    // -2 means the stream passed the limit; -1 means it was damaged or ended early.
    if (size == -2)
        return TResult::failure(
            QStringLiteral("The compressed document inflates to more than %1 MiB, more than the "
                           "editor opens.")
                .arg(ReadLimits::MaxInflated >> 20));
    if (size < 0)
        return TResult::failure(
            QStringLiteral("The compressed document is damaged or incomplete."));
    QByteArray result(qsizetype(size), Qt::Uninitialized);
    // The second pass runs with the counted size as its limit, so it cannot write past the buffer,
    // and must give that size again.
    if (TBoundedInflate::inflate(data, false, size, result.data()) != size)
        return TResult::failure(
            QStringLiteral("The compressed document is damaged or incomplete."));
    *out = std::move(result);
    return TResult::success();
}
