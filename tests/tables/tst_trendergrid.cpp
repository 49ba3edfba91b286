/*
 * Tests a table model and its renderer. TTableData holds the cells, per-cell styles, sizes and
 * separate header and body fonts. TRenderGrid turns it into per-cell specs and a drawn QPicture
 * whose pixels are checked. TCellStyleList looks up styles by cell, and TTableDocument turns the
 * table into RTF that RtfReader and RtfWriter carry into a QTextDocument table. A default
 * TTableData is five columns by five rows of 64 x 24 pixel cells with the header row and column
 * on, and the fixed pixel positions below depend on that.
 */
#include "rtfreader.h"
#include "rtfwriter.h"
#include "tcellstylelist.h"
#include "trendergrid.h"
#include "ttabledata.h"
#include "ttabledocument.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

namespace {
// These are the colours the renderer is expected to use: black for the outer and header borders,
// silver for the lines inside the body, white for the body background and Header for the header
// background.
const QColor Black(Qt::black);
const QColor Silver(192, 192, 192);
const QColor White(Qt::white);
const QColor Header(226, 226, 226);

// Returns the first table found among the root frame's direct child frames, or null when there is
// none.
QTextTable *firstTable(const QTextDocument &doc)
{
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f)) return t;
    return nullptr;
}

// Selects everything from the cell's first to its last cursor position. selectedText reports a
// paragraph break as U+2029, which is why the multi-line cell is compared against that character.
QString cellText(QTextTable *t, int row, int column)
{
    const QTextTableCell cell = t->cellAt(row, column);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}
} // namespace

// The table and its renderer: cell styles, the two fonts, sizes, the drawn
// picture checked pixel by pixel, and the table as a table of a document.
class TestTRenderGrid : public QObject {
    Q_OBJECT
private slots:
    void pictureSize();
    void borders_data();
    void borders();
    void textStaysInItsCell();
    void styleLookup();
    void fontsAreSeparate();
    void sizeKeepsStyles();
    void headersOff();
    void tableSurvivesRtf();
};

void TestTRenderGrid::pictureSize()
{
    TTableData table;
    TRenderGrid grid(table);
    // Five 64-pixel columns by five 24-pixel rows give 320 x 120, with one spec per cell: 25.
    QCOMPARE(grid.size(), QSize(320, 120));
    QCOMPARE(grid.cellSpecs().size(), 25);
    QVERIFY(grid.render().ok());
    // takeMetafile hands the picture over, and afterwards the grid no longer holds one.
    QPicture picture = grid.takeMetafile();
    QVERIFY(!grid.hasMetafile());
    QCOMPARE(picture.boundingRect(), QRect(0, 0, 320, 120));
    QCOMPARE(grid.toImage().size(), QSize(320, 120));
    QCOMPARE(grid.toImage(2).size(), QSize(640, 240));
    // The requested rect is clipped to the picture: 320 - 100 = 220 wide and 120 - 50 = 70 high.
    QCOMPARE(grid.toImage(QRect(100, 50, 1000, 1000)).size(), QSize(220, 70));

    table.setColumnCount(100);
    table.setColumnWidth(99, 600);
    table.setRowHeight(0, 1000);
    TRenderGrid wide(table);
    // Width is 99 default columns of 64 plus the 600-pixel one; height is row 0 at 1000 plus the
    // other four rows at 24.
    QCOMPARE(wide.size(), QSize(99 * 64 + 600, 1000 + 4 * 24));
    // The last cell of the row-major list is the bottom right one.
    const TCellSpecs &last = wide.cellSpecs().constLast();
    QCOMPARE(QRect(last.left, last.top, last.right - last.left, last.bottom - last.top),
        QRect(99 * 64, 1000 + 3 * 24, 600, 24));
}

void TestTRenderGrid::borders_data()
{
    QTest::addColumn<bool>("headers");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    // Five by five, 64 x 24 pixels a cell, the header row and column on.
    QTest::newRow("outer corner") << true << QPoint(0, 0) << Black;
    QTest::newRow("header row top") << true << QPoint(100, 0) << Black;
    QTest::newRow("header column left") << true << QPoint(0, 60) << Black;
    QTest::newRow("under the header row") << true << QPoint(100, 24) << Black;
    QTest::newRow("right of the header column") << true << QPoint(64, 60) << Black;
    // Where a silver body line meets the black line under the header row, black is drawn.
    QTest::newRow("corner of black and silver") << true << QPoint(128, 24) << Black;
    QTest::newRow("between body columns") << true << QPoint(128, 60) << Silver;
    QTest::newRow("between body rows") << true << QPoint(100, 48) << Silver;
    QTest::newRow("outer right of a body row") << true << QPoint(319, 60) << Silver;
    // The outer edge takes the colour of the cell it bounds: silver beside body rows, black beside
    // the header row.
    QTest::newRow("outer right of the header row") << true << QPoint(319, 10) << Black;
    QTest::newRow("outer bottom of the body") << true << QPoint(100, 119) << Silver;
    QTest::newRow("outer bottom of the header column") << true << QPoint(30, 119) << Black;
    QTest::newRow("body background") << true << QPoint(100, 60) << White;
    QTest::newRow("header row background") << true << QPoint(100, 10) << Header;
    QTest::newRow("header column background") << true << QPoint(30, 60) << Header;
    // With both headers off, no border is black, not even the outer corner.
    QTest::newRow("no headers: corner") << false << QPoint(0, 0) << Silver;
    QTest::newRow("no headers: row 0 background") << false << QPoint(100, 10) << White;
    QTest::newRow("no headers: under row 0") << false << QPoint(100, 24) << Silver;
}

void TestTRenderGrid::borders()
{
    QFETCH(bool, headers);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    TTableData table;
    table.setHeaderRow(headers);
    table.setHeaderColumn(headers);
    const QImage image = TRenderGrid(table).toImage();
    QCOMPARE(image.pixelColor(at), colour);
}

void TestTRenderGrid::textStaysInItsCell()
{
    TTableData table;
    // Forty W's without a space cannot fit in a 64-pixel line, which forces the text to wrap and
    // be cut.
    table.setText(1, 1, QString(40, QLatin1Char('W')) + QStringLiteral(" end of a long text"));
    table.setAlignment(1, 2, TCellAlignment::Right);
    table.setText(1, 2, QStringLiteral("I"));
    table.setText(0, 0, QStringLiteral("A corner text that is far too long"));
    const QImage image = TRenderGrid(table).toImage();
    // QRect's right and bottom are inclusive, so every pixel of the area is tested; any pixel with
    // lightness under 100 counts as ink.
    auto inked = [&](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y).lightness() < 100) return true;
        return false;
    };
    QVERIFY(inked(QRect(66, 26, 60, 20))); // the long text wraps in its cell
    QVERIFY(!inked(QRect(65, 49, 62, 22))); // but not into the row below
    QVERIFY(!inked(QRect(129, 26, 40, 20))); // the right-aligned I keeps to the right
    QVERIFY(inked(QRect(170, 26, 20, 20)));
    QVERIFY(inked(QRect(1, 1, 62, 22))); // the corner shows its elided line
    QVERIFY(!inked(QRect(65, 1, 62, 22))); // and stays out of its neighbour
}

void TestTRenderGrid::styleLookup()
{
    TCellStyleList list;
    // On an empty list both lookups return null, and removeIf and changeAll do nothing.
    QVERIFY(!list.find(0, 0));
    QVERIFY(!list.findOwn(0, 0));
    list.removeIf([](const TCellStyle &) { return true; });
    list.changeAll([](TCellStyle &s) { s.colour = Qt::red; });
    QVERIFY(list.isEmpty());

    TCellStyle a;
    a.colour = Qt::red;
    // b differs from a only in its column, so it is the style of cell (0,1); duplicate targets the
    // same cell as a.
    TCellStyle b = a;
    b.column = 1;
    b.colour = Qt::blue;
    TCellStyle duplicate = a;
    duplicate.colour = Qt::green;
    // The order of appends decides the results: find takes a cell's first matching style and
    // otherwise falls back to the list's last entry.
    list.append(a);
    list.append(b);
    list.append(duplicate);
    QCOMPARE(list.find(0, 0)->colour, QColor(Qt::red)); // the first of a cell's styles
    QCOMPARE(list.find(0, 1)->colour, QColor(Qt::blue));
    QCOMPARE(list.find(7, 7)->colour, QColor(Qt::green)); // none of its own: the last
    // findOwn has no fallback, so a cell without a style of its own gets null.
    QVERIFY(!list.findOwn(7, 7));
}

void TestTRenderGrid::fontsAreSeparate()
{
    TTableData table;
    const QFont body = table.bodyFont();
    QFont header(QStringLiteral("DejaVu Serif"));
    header.setPixelSize(16);
    header.setBold(true);
    table.setHeaderFont(header);
    // Setting one font leaves the other unchanged, in both directions.
    QCOMPARE(table.bodyFont(), body);
    QFont bigger = body;
    bigger.setPixelSize(20);
    table.setBodyFont(bigger);
    QCOMPARE(table.headerFont(), header);

    const TRenderGrid grid(table);
    for (const TCellSpecs &s : grid.cellSpecs())
        QCOMPARE(s.font, s.header ? header : bigger);

    table.clear(); // keeps the chosen fonts
    QCOMPARE(table.headerFont(), header);
    // specsOf works out a single cell's spec without building a grid; cell (0,2) lies in the
    // header row.
    QCOMPARE(TRenderGrid::specsOf(table, 0, 2).font, header);
}

void TestTRenderGrid::sizeKeepsStyles()
{
    TTableData table;
    table.setCellColour(2, 2, Qt::yellow);
    table.setAlignment(2, 2, TCellAlignment::Centre);
    table.setColumnCount(8);
    table.setRowCount(7);
    // Resizing keeps exactly one style per cell: 8 * 7 = 56.
    QCOMPARE(table.styles().size(), 8 * 7);
    QCOMPARE(table.styleAt(2, 2).colour, QColor(Qt::yellow));
    QCOMPARE(table.styleAt(2, 2).alignment, TCellAlignment::Centre);
    // New cells take colours from their position: (6,7) is a body cell, while (0,7) lies in the
    // header row and gets the header colour and centred text.
    QCOMPARE(table.styleAt(6, 7).colour, TTableData::bodyColour());
    QCOMPARE(table.styleAt(0, 7).colour, table.headerColour());
    QCOMPARE(table.styleAt(0, 7).alignment, TCellAlignment::Centre);
    table.setColumnCount(2);
    QCOMPARE(table.styles().size(), 2 * 7);
    table.setColumnCount(0);
    // A column count below 1 becomes 1.
    QCOMPARE(table.columnCount(), 1);

    table.setColumnCount(3);
    table.setText(1, 2, QStringLiteral("moved"));
    table.setCellColour(1, 2, Qt::cyan);
    table.setColumnWidth(2, 99);
    // moveColumn carries the text, the style and the width of column 2 to index 1.
    table.moveColumn(2, 1);
    QCOMPARE(table.text(1, 1), QStringLiteral("moved"));
    QCOMPARE(table.styleAt(1, 1).colour, QColor(Qt::cyan));
    QCOMPARE(table.columnWidth(1), 99);
}

void TestTRenderGrid::headersOff()
{
    TTableData table;
    // Cell (3,0) lies in the header column and is given its own colour.
    table.setCellColour(3, 0, Qt::red);
    table.setHeaderRow(false);
    // Row 0 right of the header column turns body; the header column stays.
    QCOMPARE(table.styleAt(0, 2).colour, TTableData::bodyColour());
    QCOMPARE(table.styleAt(0, 2).font, TCellFont::Body);
    QCOMPARE(table.styleAt(0, 0).colour, table.headerColour());
    table.setHeaderColumn(false);
    QCOMPARE(table.styleAt(0, 0).colour, TTableData::bodyColour());
    // Turning the header column off gives even the recoloured cell the body colour.
    QCOMPARE(table.styleAt(3, 0).colour, TTableData::bodyColour());
    table.setHeaderRow(true);
    QCOMPARE(table.styleAt(0, 3).colour, table.headerColour());
    QCOMPARE(table.styleAt(0, 3).font, TCellFont::Header);
    // Turning the header row back on changes only row 0, so (3,0) keeps the body colour.
    QCOMPARE(table.styleAt(3, 0).colour, TTableData::bodyColour());
}

void TestTRenderGrid::tableSurvivesRtf()
{
    TTableData table;
    table.setColumnCount(5);
    table.setRowCount(4);
    QFont header(QStringLiteral("DejaVu Sans"));
    header.setPixelSize(16);
    header.setBold(true);
    table.setHeaderFont(header);
    table.setHeaderColour(QColor(200, 220, 255));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            table.setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    table.setText(2, 3, QStringLiteral("a, \"b\"\nsecond line"));
    table.setColumnWidth(2, 120);
    table.setCellColour(2, 2, QColor(255, 255, 0));
    table.setAlignment(2, 2, TCellAlignment::Right);

    QTextDocument doc;
    // The table goes through RTF twice, first table to document and then document back to RTF and
    // into a new document, so both the table's RTF and the general writer must keep every property
    // checked below.
    QVERIFY(RtfReader::read(TTableDocument::toRtf(table), doc).ok());
    QTextDocument again;
    QVERIFY(RtfReader::read(RtfWriter::write(doc), again).ok());
    QTextTable *t = firstTable(again);
    QVERIFY(t);
    QCOMPARE(t->rows(), 4);
    QCOMPARE(t->columns(), 5);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            if (r != 2 || c != 3) QCOMPARE(cellText(t, r, c), table.text(r, c));
    QCOMPARE(cellText(t, 2, 3), QStringLiteral("a, \"b\"\u2029second line"));
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 5);
    // Column 0 keeps the default 64, and column 2 has the 120 that was set.
    QCOMPARE(widths[0].rawValue(), 64.0);
    QCOMPARE(widths[2].rawValue(), 120.0);
    QCOMPARE(t->cellAt(2, 2).format().background().color(), QColor(255, 255, 0));
    QCOMPARE(t->cellAt(0, 1).format().background().color(), QColor(200, 220, 255));
    QCOMPARE(t->cellAt(1, 1).format().background().color(), QColor(Qt::white));
    // The border colours in the document match the drawn picture: black under the header row and
    // silver between body cells.
    QCOMPARE(t->cellAt(0, 1).format().toTableCellFormat().bottomBorderBrush().color(), Black);
    QCOMPARE(t->cellAt(2, 2).format().toTableCellFormat().rightBorderBrush().color(), Silver);
    QCOMPARE(
        t->cellAt(2, 2).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignRight);
    // Header cells are centred by default, as the styleAt(0,7) check in sizeKeepsStyles also
    // showed.
    QCOMPARE(
        t->cellAt(0, 2).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);
    QTextCursor inHeader = t->cellAt(0, 2).firstCursorPosition();
    // The cursor is moved past the first character so that charFormat reports that character's
    // format.
    inHeader.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(inHeader.charFormat().fontFamilies().toStringList().value(0),
        QStringLiteral("DejaVu Sans"));
    QCOMPARE(inHeader.charFormat().fontWeight(), int(QFont::Bold));
    // 16 pixels at 96 pixels per inch gives 16 * 72 / 96 = 12 points.
    QCOMPARE(inHeader.charFormat().fontPointSize(), 12.0);
}

QTEST_MAIN(TestTRenderGrid)
#include "tst_trendergrid.moc"
