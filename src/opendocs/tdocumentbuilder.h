#pragma once

#include "richtextproperties.h"
#include "rtfpicture.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTableCellFormat>

#include <vector>

class QTextDocument;
class QTextList;
class QTextListFormat;
class QTextTable;
class QTextTableFormat;

/// Builds a text document from a package document's content in reading
/// order: paragraphs and their runs, lists, tables with merged cells,
/// pictures and page breaks. Both package readers write through it, so a
/// .docx and an .odt of the same content become the same document, under
/// the same bounds (tables, cells, nesting, picture work).
///
/// The document must be empty when the builder is made, and nothing else
/// may edit it while the builder lives. Calls nest as the content does:
/// beginParagraph() ... endParagraph() inside a cell, beginCell() inside
/// beginRow() inside beginTable(); a table may start in a cell.
class TDocumentBuilder {
public:
    /// How a table cell takes part in a merge of rows (the .docx form: the
    /// first cell starts it, the cells below continue it).
    enum class RowMerge { None, Start, Continue };

    /// Tables nested deeper than this are read as paragraphs.
    static constexpr int MaxTableDepth = 16;
    static constexpr int MaxColumns = 64;
    static constexpr int MaxTables = 2000;
    static constexpr int MaxListLevel = 9;

    /// cellBudget: the table cells this read may make; the readers give it
    /// from the size of their input.
    explicit TDocumentBuilder(QTextDocument &document, qint64 cellBudget = 100'000);
    /// Ends the edit the building is: the document lays itself out once, now.
    ~TDocumentBuilder();
    TDocumentBuilder(const TDocumentBuilder &) = delete;
    TDocumentBuilder &operator=(const TDocumentBuilder &) = delete;

    /// Notes a warning (each sentence once).
    void warn(const QString &warning);
    /// The warnings so far, the count of pictures shown as placeholders among them.
    QStringList warnings() const;

    // ---- paragraphs --------------------------------------------------------

    /// Starts a paragraph of format, whose paragraph mark has the character
    /// format mark (an empty paragraph is as high as its mark's font).
    void beginParagraph(const QTextBlockFormat &format, const QTextCharFormat &mark = {});
    /// Makes the current paragraph an item of level of the list named list (the
    /// reader's name for it); each level is a list of its own, made with format
    /// the first time. An item restarts the numbering of the levels below its
    /// own, as word processors number outlines.
    void setListItem(const QString &list, int level, const QTextListFormat &format);
    /// Adds text in format; past the read's character budget the rest of the
    /// document's text is left out, with a warning.
    void addText(const QString &text, const QTextCharFormat &format);
    /// How many of count repeated characters (spaces of a text:s, say) the read
    /// may still make: all of them while the read's repeat budget lasts, at least
    /// one, and a warning once it runs out.
    int repeatable(int count);
    /// A picture in the text: decoded within the read's picture work, shown
    /// as a placeholder when it cannot be drawn; the bytes are kept.
    void addPicture(const PictureData &picture, const QTextCharFormat &run);
    /// A picture file's bytes (PNG, JPEG, GIF, BMP, EMF, WMF) as a picture in
    /// the text, twips wide and high (the file's own size when empty). False,
    /// with nothing inserted, when the bytes are no picture.
    bool addPictureFile(const QByteArray &bytes, QSize twips, const QTextCharFormat &run);
    /// A page break in the text: what follows starts a new page.
    void addPageBreak();
    void endParagraph();
    /// The next paragraph or table starts a new page (a section ends).
    void breakBeforeNext();
    /// The last section ended by breakBeforeNext() turns out to start on the
    /// same page (a continuous section): its page break is taken back, unless
    /// the paragraph or table has one of its own.
    void cancelSectionBreak();
    /// True when the current paragraph has nothing in it yet.
    bool paragraphIsEmpty() const;

    /// Between beginInline() and endInline() (a text box) paragraphs become
    /// lines of the paragraph the box stands in and tables their text.
    void beginInline();
    void endInline();
    bool isInline() const { return m_inline > 0; }

    // ---- tables ------------------------------------------------------------

    /// Starts a table of columns grid columns (widths from format's column
    /// constraints; more columns are added when rows need them).
    void beginTable(const QTextTableFormat &format, int columns);
    void beginRow();
    /// Leaves count grid columns of the row without a cell of their own
    /// (covered by a merge, or left out before the row's first cell).
    void skipCells(int count);
    /// Starts a cell spanning columnSpan grid columns and rowSpan rows
    /// (the .odt form) or taking part in a row merge (the .docx form).
    void beginCell(int columnSpan, int rowSpan, RowMerge rowMerge,
        const QTextTableCellFormat &format = QTextTableCellFormat());
    void endCell() { }
    void endRow() { }
    /// The current table's first count rows repeat at the top of each page it covers.
    void setHeaderRowCount(int count);
    void endTable();

    /// Appends another document's content after everything built so far
    /// (the notes collected in one of their own), in a new paragraph.
    void appendDocument(const QTextDocument &other);

    /// Gives b the line spacing of rule and amount as the RTF reader does
    /// (twips for AtLeast and Exactly, twentieths of a line for Multiple).
    static void setLineSpacing(QTextBlockFormat &b, LineSpacing rule, int amount);
    /// Gives b a line spacing of percent of a single line: single, 1.5 and
    /// double where it is one of those, else a multiple shown as given (107.9 %)
    /// and kept in twentieths of a line, rounded.
    static void setLineMultiple(QTextBlockFormat &b, qreal percent);
    /// The list style of a bullet character: disc, circle or square.
    static int bulletStyle(QChar bullet);

    /// The document built; complete once the reader has ended every element it began.
    QTextDocument &document() { return m_document; }

private:
    struct TableState {
        QTextTable *table = nullptr; ///< null: the table is read as paragraphs
        int row = -1;
        int column = 0;
        QList<int> mergeStart; ///< per column: the row a row merge began in, -1 none
        QList<int> mergeEnd; ///< per column: the last row that merge reached
        QList<int> mergeWidth; ///< per column: the columns that merge spans
        QList<QRect> merges; ///< x column, y row; applied when the table is complete
    };
    void closeRowMerge(TableState &t, int column);
    void finishTable(TableState &t);
    QTextTable *makeTable(const QTextTableFormat &format, int columns);

    QTextDocument &m_document;
    QTextCursor m_edit; ///< holds the one edit block all of the building is
    QTextCursor m_cursor;
    bool m_fresh = true; ///< the cursor's block is empty and no paragraph has taken it
    bool m_cellStart = false; ///< the cursor's block is a cell's first
    bool m_breakBefore = false; ///< the next paragraph or table starts a page
    bool m_sectionBreak = false; ///< m_breakBefore ends a section
    /// Where the last section's page break went (a block, or a table), while
    /// it may still be taken back; null cursor and table when none.
    QTextBlock m_sectionStart;
    QPointer<QTextTable> m_sectionTable;
    void noteSectionStart(QTextTable *table, bool hadOwnBreak);
    int m_inline = 0;
    int m_inlineLines = 0;
    std::vector<TableState> m_tables;
    int m_tableCount = 0;
    qint64 m_cellBudget;
    QHash<QString, QPointer<QTextList>> m_lists;
    RtfPicture::Work m_pictureWork;
    qint64 m_characters = 0;
    qint64 m_repeated = 0;
    int m_placeholders = 0;
    QStringList m_warnings;
};
