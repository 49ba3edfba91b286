#pragma once

#include "tresult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;
class QTextBlock;
class QTextDocument;

/// How a document file is read or written.
enum class DocumentKind {
    Rtf, ///< RTF (".rtf", ".doc" and every unknown extension)
    Compressed, ///< ".rtc": the RTF as a zlib stream (RFC 1950)
    Template, ///< ".mvt": RTF; a loaded template becomes an "Untitled" document
    PlainAnsi, ///< the plain-text group: plain text in the system code page (UTF-8 here)
    PlainUtf16, ///< "Plain Text File UniCode": UTF-16 little-endian with a byte-order mark
    Docx, ///< ".docx": a Word document; read only (saving it asks for another type)
    Odt, ///< ".odt": an OpenDocument text
    Html, ///< the "HTML Document" type of the save dialog: HTML with its pictures inside
    Markdown, ///< ".md": Markdown (GitHub's dialect); saved only, loses what it cannot hold
};

/// Loading and saving documents by file type on a QTextDocument, shared by
/// the editor, the document window and the command-line converter. Needs
/// QtGui only and never opens dialogs: failures come back with a reason the
/// caller shows, recoverable damage as warnings.
///
/// Reading: the content decides before the extension. A .docx or .odt package
/// (a zip archive holding a Word main part, or an OpenDocument text mimetype)
/// is read as such under any RTF kind's name too, and RTF under a .docx or
/// .odt name as RTF. Other RTF kinds whose content does not start like RTF are
/// read as plain text, as word processors do. Plain text honours a byte-order
/// mark; without one, valid UTF-8 is read as UTF-8 and anything else as
/// Windows-1252. Writing plain text writes each list item's marker ("•", "1.")
/// and a tab before its text.
class TDocumentFile {
public:
    /// The save dialog's filter index of "Plain Text File UniCode".
    static constexpr int UnicodeFilterIndex = 5;
    /// The save dialog's filter indices of the types after the plain-text ones.
    static constexpr int OdtFilterIndex = 14;
    static constexpr int HtmlFilterIndex = 15;
    static constexpr int MarkdownFilterIndex = 16;

    /// The extension of path with its dot (".txt"), as written; empty when the
    /// file name has none.
    static QString extensionOf(const QString &path);
    /// True for ".txt", ".pas", ".cpp", ".xml", ".h", ".htm", ".html", ".sql"
    /// exactly as written.
    static bool isPlainTextExtension(const QString &extension);

    /// Loading compares the plain-text extensions in lower case, ".docx" and
    /// ".odt" in any case.
    static DocumentKind kindForLoad(const QString &path);
    /// Saving compares extensions as written (".docx", ".odt" and ".md" in any
    /// case); the Unicode, OpenDocument, HTML and Markdown filters win.
    static DocumentKind kindForSave(const QString &path, int filterIndex = 0);
    /// False for the kinds that are read only (.docx).
    static bool canSave(DocumentKind kind);

    /// Replaces document's content with the document of kind that device
    /// holds from its position to its end. The document is then unmodified and
    /// has nothing to undo. On failure it keeps its previous content.
    static TResult load(QTextDocument &document, QIODevice &device, DocumentKind kind);
    /// load() from the file at path.
    static TResult load(QTextDocument &document, const QString &path, DocumentKind kind);
    /// Writes document as kind to device. Saving as Markdown succeeds with a
    /// warning that names what was lost; a read-only kind fails.
    static TResult save(const QTextDocument &document, QIODevice &device, DocumentKind kind);
    /// Writes document as kind to the file at path; a failure leaves any
    /// previous file intact.
    static TResult save(const QTextDocument &document, const QString &path, DocumentKind kind);

    // The steps of load(), for a caller that puts the content in itself.

    /// The content of the document of kind in device: its bytes to the end,
    /// a ".rtc" inflated. Fails when the device cannot be read, holds more than
    /// the editor opens or the compressed stream is damaged or inflates to more.
    static TResult readContent(QIODevice &device, DocumentKind kind, QByteArray *content);
    /// True when content of kind is read as RTF, false otherwise.
    static bool isRtfContent(const QByteArray &content, DocumentKind kind);
    /// True when content of kind is read as a rich document (RTF, .docx or
    /// .odt), false when as plain text. .docx and .odt kinds are never plain text.
    static bool isRichContent(const QByteArray &content, DocumentKind kind);
    /// The rest of load(): replaces document's content with content of kind.
    static TResult loadContent(
        QTextDocument &document, const QByteArray &content, DocumentKind kind);
    /// False for content that is text in none of the encodings plain text is
    /// read in (NUL bytes without a UTF-16 or UTF-32 byte-order mark): binary
    /// data, which loadContent() would show as garbled text. Empty content is text.
    static bool isPlainText(const QByteArray &content);
    /// The text of a plain-text file's content, as loading shows it: fails for
    /// content larger than the editor opens as plain text; lines longer than the
    /// longest paragraph are cut into lines, with a warning.
    static TResult readPlainText(const QByteArray &content, QString *text);
    /// Splits the paragraphs of document longer than a paragraph may be (the
    /// layout's time and memory grow faster than a paragraph's length) into
    /// paragraphs of that length, at a space where one is near. Returns the
    /// count of new paragraphs; loadContent() does this and warns.
    static int splitLongParagraphs(QTextDocument &document);
    /// Plain text of content with its line ends as line feeds.
    static QString decodePlainText(const QByteArray &content);

    /// The text that saving as plain text writes, before encoding: the
    /// document's plain text with list markers, paragraph ends as line feeds.
    static QString plainTextOf(const QTextDocument &document);
    /// The Markdown saving writes for document (GitHub's dialect, without pictures).
    static QString markdownOf(const QTextDocument &document);
    /// What saving document as Markdown loses of what it shows, each a few
    /// words ("colours", "pictures"); empty when it loses nothing.
    static QStringList markdownLosses(const QTextDocument &document);
    /// True when saving document as plain text loses something the user sees:
    /// bold, italic, underline, struck-out, coloured, raised or lowered text,
    /// pictures, tables, lists, or paragraphs aligned or indented. Fonts alone
    /// do not count.
    static bool hasFormatting(const QTextDocument &document);
    /// The marker a list item shows ("•", "1.", "iv."); empty outside lists
    /// and for lists without markers.
    static QString listMarker(const QTextBlock &block);
    /// Text of the document's raw form as plain text: paragraph and line separators and
    /// table frame marks become line feeds one for one, no-break spaces spaces, so that
    /// positions and lengths stay those of the document.
    static QString plainCharacters(QString raw);

    /// zlib stream of data at the given level (the editor saves at level 1).
    static QByteArray compress(const QByteArray &data, int level = 1);
    /// Inflates a zlib stream into *out. Fails when it is damaged, truncated
    /// or would inflate beyond a sane size.
    static TResult decompress(const QByteArray &data, QByteArray *out);
};
