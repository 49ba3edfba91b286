#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

class QTextDocument;

/// The page setup a document file names, kept with the document so that every view of
/// its pages (the strip, the print preview, printing, the exports, the converter) lays it
/// out as the file says and a save writes it back: the paper (RTF \\paperw, \\paperh,
/// \\landscape; a .docx's w:pgSz; an .odt's page layout), the margins of the body, the
/// distances of the header and the footer from the paper's edges, and the headers and
/// footers with their first-page and even-page variants.
///
/// Lengths are twips, measured as word processors do: the top margin is where the body
/// begins, the header distance where the header begins (from the top edge); the bottom
/// margin and footer distance likewise from the bottom edge. A value the file did not
/// give is 0 (paper) or -1 (the others); whoever lays the pages out takes the program's
/// default for it.
///
/// Headers and footers are text: paragraphs end with line feeds, a tab moves to the
/// centre and then to the right margin, and the page fields are the characters of Field
/// (noncharacters, which no interchanged text holds).
struct TDocumentPageSetup {
    int paperWidth = 0;
    int paperHeight = 0;
    int marginLeft = -1;
    int marginRight = -1;
    int marginTop = -1;
    int marginBottom = -1;
    int headerDistance = -1;
    int footerDistance = -1;
    bool landscape = false;
    /// The first page has headers and footers of its own (firstHeader, firstFooter).
    bool titlePage = false;
    /// Even pages have headers and footers of their own (evenHeader, evenFooter).
    bool facingPages = false;
    QString header;
    QString footer;
    QString firstHeader;
    QString firstFooter;
    QString evenHeader;
    QString evenFooter;
    /// The column count of the section: kept for saving, laid out in one column.
    int columns = 1;

    /// The fields a header or footer may hold, as the characters that stand for them
    /// (U+FDD0 and U+FDD1 are QTextDocument's own frame marks).
    enum class Field : char16_t {
        Page = 0xFDE0,
        NumPages = 0xFDE1,
        SectionPages = 0xFDE2,
        Date = 0xFDE3,
        Time = 0xFDE4,
    };
    static QChar fieldChar(Field field) { return QChar(char16_t(field)); }
    /// The field a field instruction ("PAGE", " NUMPAGES \\* MERGEFORMAT") names.
    static bool fieldOf(QStringView instruction, Field *field);
    /// The instruction word of a field ("PAGE").
    static QString fieldName(Field field);
    /// Whether @p c stands for a field.
    static bool isField(QChar c) { return c.unicode() >= 0xFDE0 && c.unicode() <= 0xFDE4; }

    /// The header or footer page @p page (1-based) shows.
    const QString &headerFor(int page) const;
    const QString &footerFor(int page) const;
    /// The header or footer text of @p part, a header or footer read as a document of its
    /// own: its paragraphs, a centred one after a tab and one set to the right after two
    /// (when it has no tabs of its own), without pictures and trailing empty paragraphs.
    static QString textOf(const QTextDocument &part);
    /// @p text with its fields written as the user types them ("{PAGE}", "{NUMPAGES}"),
    /// and back.
    static QString editableText(const QString &text);
    static QString fromEditableText(const QString &text);
    /// The width of the text between the margins, in twips: where a header's second tab
    /// sets its text against the right margin (A4 and margins of 2.5 cm where the file
    /// names none; an inch at least).
    int textWidth() const;
    /// @p text with its fields given their values for page @p page of @p count.
    static QString evaluate(const QString &text, int page, int count,
        const QDateTime &now = QDateTime::currentDateTime());

    /// True when the file named nothing of the page.
    bool isEmpty() const { return *this == TDocumentPageSetup(); }
    bool operator==(const TDocumentPageSetup &) const = default;

    /// The setup held with document; empty when it has none.
    static TDocumentPageSetup of(const QTextDocument &document);
    /// Holds setup with document, replacing what it held. Does not touch the
    /// document's modified flag.
    static void set(QTextDocument &document, const TDocumentPageSetup &setup);
};

Q_DECLARE_METATYPE(TDocumentPageSetup)
