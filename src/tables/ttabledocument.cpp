/*
 * Builds the table as a Qt rich-text table at a cursor, taking fonts, colours, alignments and edge
 * colours from the same per-cell specifications the renderer uses. insert() replaces the cursor's
 * selection inside one edit block and leaves the cursor after the table. toRtf() inserts the table
 * into a scratch document and writes that document as RTF.
 */
#include "ttabledocument.h"

#include "rtfwriter.h"
#include "trendergrid.h"
#include "ttabledata.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {
// Table pixels are 1/96 inch; fonts in a document are sized in points.
constexpr qreal PointsPerPixel = 72.0 / 96.0;

QTextCharFormat charFormatOf(const QFont &font)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList { font.family() });
    // A pixel-sized font has no point size, so its pixels are converted: 11 pixels become 8.25
    // points. A pixel size below 1 counts as 1.
    const qreal points
        = font.pointSizeF() > 0 ? font.pointSizeF() : qMax(1, font.pixelSize()) * PointsPerPixel;
    f.setFontPointSize(points);
    f.setFontWeight(font.weight());
    f.setFontItalic(font.italic());
    f.setFontUnderline(font.underline());
    f.setFontStrikeOut(font.strikeOut());
    f.setForeground(Qt::black);
    return f;
}

Qt::Alignment alignmentOf(const TCellSpecs &s)
{
    // Header layouts fix the alignment; only wrapped body cells use their style's alignment.
    switch (s.layout) {
    case TCellSpecs::Layout::LineLeft:
        return Qt::AlignLeft;
    case TCellSpecs::Layout::LineCentred:
        return Qt::AlignHCenter;
    case TCellSpecs::Layout::Wrapped:
        break;
    }
    switch (s.alignment) {
    case TCellAlignment::Right:
        return Qt::AlignRight;
    case TCellAlignment::Centre:
        return Qt::AlignHCenter;
    case TCellAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}
} // namespace

QTextTable *TTableDocument::insert(QTextCursor &cursor, const TTableData &table)
{
    const TRenderGrid grid(table);
    const int rows = table.rowCount(), columns = table.columnCount();

    QTextTableFormat tf;
    // No spacing, one pixel of padding and collapsed one-pixel borders, to match the picture's
    // one-pixel edges and the free pixel beside the text.
    tf.setCellSpacing(0);
    tf.setCellPadding(1);
    tf.setBorder(1);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setBorderBrush(Qt::black);
    tf.setBorderCollapse(true);
    tf.setAlignment(Qt::AlignLeft);
    if (table.hasHeaderRow()) tf.setHeaderRowCount(1);
    QList<QTextLength> widths;
    for (int c = 0; c < columns; ++c)
        widths << QTextLength(QTextLength::FixedLength, table.columnWidth(c));
    tf.setColumnWidthConstraints(widths);

    cursor.beginEditBlock();
    cursor.removeSelectedText();
    QTextTable *t = cursor.insertTable(rows, columns, tf);
    for (const TCellSpecs &s : grid.cellSpecs()) {
        QTextTableCell cell = t->cellAt(s.row, s.column);
        const QTextCharFormat chars = charFormatOf(s.font);
        QTextBlockFormat bf;
        bf.setAlignment(alignmentOf(s));
        QTextCursor in = cell.firstCursorPosition();
        in.setBlockFormat(bf);
        QString text = s.text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Each line of the text becomes its own paragraph, with the cell's alignment and font.
        const QStringList paragraphs = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            // The first paragraph goes into the block the cell already has.
            if (i > 0) in.insertBlock(bf, chars);
            in.insertText(paragraphs[i], chars);
        }

        // The cell's format is the character format where the cell starts: set
        // last, with the font, so that an empty cell types in the cell's font too.
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        cf.merge(chars);
        cf.setBackground(s.brushColour);
        // Each edge in the colour the picture gives it: black where a header cell meets it.
        const bool headerBelow = !s.lastRow && table.isHeaderCell(s.row + 1, s.column);
        const bool headerRight = !s.lastColumn && table.isHeaderCell(s.row, s.column + 1);
        cf.setTopBorderBrush(s.topEdgeColour);
        cf.setLeftBorderBrush(s.leftEdgeColour);
        cf.setBottomBorderBrush(s.header || headerBelow ? QColor(Qt::black) : s.penColour);
        cf.setRightBorderBrush(s.header || headerRight ? QColor(Qt::black) : s.penColour);
        cf.setBorder(1);
        cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cell.setFormat(cf);
    }
    // Moves the cursor out of the table: to its last position, then on to the block after it.
    cursor = t->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.endEditBlock();
    return t;
}

QByteArray TTableDocument::toRtf(const TTableData &table)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // The scratch document holds only the table, so the RTF carries just the table.
    insert(cursor, table);
    return RtfWriter::write(document);
}
