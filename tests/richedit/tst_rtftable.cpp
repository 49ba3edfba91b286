/*
 * Tests that RTF tables read into Qt text tables with the right shape, widths, shading and
 * borders, and survive a write and a second read unchanged. The helpers in the anonymous namespace
 * flatten a document into a short shape string, so each test compares one string instead of
 * walking cells by hand. Most tests read RTF into a QTextDocument, check it, write it back with
 * RtfWriter, read that output into a second document and check the same things again. The corpus
 * test needs TESSARY_CORPUS_DIR to be defined at build time.
 */
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

// Tables in RTF: rows, cells, merges and nesting read into text tables and
// written back as RTF rows.
class TestRtfTable : public QObject {
    Q_OBJECT
private slots:
    // Supplies rows of raw RTF and the shape string that both the first read and the re-read must
    // produce.
    void shapes_data();
    void shapes();
    void widthsShadingBorders();
    void hostile();
    void tooManyTables();
    void widthsFromTheWidestRow();
    void rangeInsideACell();
    void mergedByWidth();
    void borderColours();
};

namespace {

// Declared ahead because describeTable and describe call each other when tables nest.
QString describe(QTextFrame::iterator it);

// "T<rows>x<columns>(cell|cell;cell|cell)"; a cell spanning columns is marked
// "*n", spanning rows "^n"; paragraphs of a cell are joined with "/".
QString describeTable(QTextTable *t)
{
    // A header such as "T2x3(" comes from rows() and columns(), which already count the columns
    // covered by spans.
    QString out = QStringLiteral("T%1x%2(").arg(t->rows()).arg(t->columns());
    for (int r = 0; r < t->rows(); ++r) {
        if (r) out += QLatin1Char(';');
        bool firstCell = true;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            // cellAt on a position covered by a span returns the spanning cell, whose own row or
            // column differs, so each merged cell is printed once, at its top-left position; in
            // "T2x3(ab*2|c;d|e|f)" the position (0,1) is skipped.
            if (cell.row() != r || cell.column() != c) continue;
            if (!firstCell) out += QLatin1Char('|');
            firstCell = false;
            // Recursing through the cell's own frame iterator puts nested tables inside the parent
            // cell's text, as in "T1x2(a|T2x2(x|y;z|w)/tail)".
            out += describe(cell.begin());
            if (cell.columnSpan() > 1) out += QStringLiteral("*%1").arg(cell.columnSpan());
            if (cell.rowSpan() > 1) out += QStringLiteral("^%1").arg(cell.rowSpan());
        }
    }
    return out + QLatin1Char(')');
}

QString describe(QTextFrame::iterator it)
{
    QStringList parts;
    for (; !it.atEnd(); ++it) {
        // Empty blocks are left out, including the empty block that Qt keeps after every table. So
        // an empty cell shows as nothing ("c|") and an empty paragraph before a table does not
        // appear in the string.
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame()))
            parts << describeTable(t);
        else if (it.currentBlock().isValid() && !it.currentBlock().text().isEmpty())
            parts << it.currentBlock().text();
    }
    return parts.join(QLatin1Char('/'));
}

QString describe(const QTextDocument &doc)
{
    return describe(doc.rootFrame()->begin());
}

// Only direct children of the root frame are collected, so nested tables are not counted or
// returned here.
QList<QTextTable *> tables(const QTextDocument &doc)
{
    QList<QTextTable *> out;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f)) out << t;
    return out;
}

} // namespace

// In each shape string, "/" separates paragraphs or frames, ";" separates rows and "|" separates
// cells.
void TestRtfTable::shapes_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("shape");
    QTest::newRow("two by two") << QByteArray(
        "{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
        "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard after\\par}")
                                << "before/T2x2(a|b;c|d)/after";
    // A row of \intbl cells with no \trowd still forms a table, taking its column count from the
    // three cells.
    QTest::newRow("no row definition")
        << QByteArray("{\\rtf1 \\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard z}")
        << "T1x3(a|b|c)/z";
    // \intbl is not reset by \row, so the paragraph after the row starts a second row, holding "c"
    // and one empty cell.
    QTest::newRow("intbl persists to the next row")
        << QByteArray("{\\rtf1 \\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row c}")
        << "T2x2(a|b;c|)";
    QTest::newRow("cells without intbl inside a row")
        << QByteArray("{\\rtf1 \\trowd\\cellx100\\cellx200 a\\cell b\\cell\\row\\pard c}")
        << "T1x2(a|b)/c";
    // One \cellx but two cells: the extra cell widens the table to two columns instead of being
    // dropped.
    QTest::newRow("more cells than defined")
        << QByteArray("{\\rtf1 \\trowd\\cellx100\\pard\\intbl a\\cell b\\cell\\row\\pard}")
        << "T1x2(a|b)";
    QTest::newRow("paragraphs in a cell")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\pard\\intbl one\\par two\\cell\\row\\pard}")
        << "T1x1(one/two)";
    // The section break inside a cell only splits the cell's text into two paragraphs and leaves
    // the table intact.
    QTest::newRow("stray section break in a cell") << QByteArray(
        "{\\rtf1 \\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\sectd\\sect b\\cell "
        "c\\cell\\row\\pard d}") << "T1x2(a/b|c)/d";
    // \clmgf begins a horizontal merge and \clmrg continues it, so the second \cell is absorbed
    // and "ab" spans two columns.
    QTest::newRow("horizontal merge") << QByteArray(
        "{\\rtf1 \\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl "
        "ab\\cell\\cell c\\cell\\row"
        "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl d\\cell e\\cell f\\cell\\row\\pard}")
                                      << "T2x3(ab*2|c;d|e|f)";
    // \clvmgf starts a vertical merge and each \clvmrg below extends it, so "v" spans three rows
    // and the merged-away cells add no text.
    QTest::newRow("vertical merge") << QByteArray(
        "{\\rtf1 \\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl v\\cell a\\cell\\row"
        "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell b\\cell\\row"
        "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell c\\cell\\row"
        "\\trowd\\cellx1000\\cellx2000\\pard\\intbl x\\cell d\\cell\\row\\pard}")
                                    << "T4x2(v^3|a;b;c;x|d)";
    // \itap2 with \nestcell and \nestrow builds a table inside the outer cell. The
    // {\nonesttables\par} groups do not add paragraphs, and \itap1 returns to the outer cell for
    // "tail".
    QTest::newRow("nested") << QByteArray(
        "{\\rtf1 \\trowd\\cellx3000\\cellx6000\\pard\\intbl a\\cell"
        "\\pard\\intbl\\itap2 x\\nestcell "
        "y\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{"
        "\\nonesttables\\par}"
        "\\pard\\intbl\\itap2 z\\nestcell "
        "w\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{"
        "\\nonesttables\\par}"
        "\\pard\\intbl\\itap1 tail\\cell\\row\\pard end}")
                            << "T1x2(a|T2x2(x|y;z|w)/tail)/end";
    QTest::newRow("two nested tables in one cell")
        << QByteArray("{\\rtf1 \\trowd\\cellx3000\\pard\\intbl\\itap2 "
                      "x\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
                      "{\\nonesttables\\par}\\pard\\intbl\\itap1 mid\\par"
                      "\\pard\\intbl\\itap2 p\\nestcell "
                      "q\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\cellx1000\\nestrow}"
                      "{\\nonesttables\\par}\\pard\\intbl\\itap1 \\cell\\row\\pard}")
        << "T1x1(T1x1(x)/mid/T1x2(p|q))";
    // \itap3 opens two levels at once: the innermost row closes, then the \itap2 row wraps it,
    // then the outer cell wraps both.
    QTest::newRow("three levels") << QByteArray(
        "{\\rtf1 \\trowd\\cellx5000\\pard\\intbl\\itap3 "
        "deep\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
        "\\pard\\intbl\\itap2 "
        "\\nestcell{\\*\\nesttableprops\\trowd\\cellx3000\\nestrow}\\pard\\intbl\\itap1 "
        "\\cell\\row\\pard}") << "T1x1(T1x1(T1x1(deep)))";
    QTest::newRow("empty paragraph before a table stays")
        << QByteArray("{\\rtf1 a\\par\\par\\trowd\\cellx1000\\pard\\intbl b\\cell\\row\\pard}")
        << "a/T1x1(b)";
    QTest::newRow("table first") << QByteArray(
        "{\\rtf1\\trowd\\cellx1000\\pard\\intbl b\\cell\\row\\pard c\\par}")
                                 << "T1x1(b)/c";
    // A row definition repeated inside a group just before \row does not add a second row.
    QTest::newRow("row definition repeated at the end") << QByteArray(
        "{\\rtf1 \\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell"
        "{\\trowd\\cellx1000\\cellx2000\\row}\\pard z}") << "T1x2(a|b)/z";
    QTest::newRow("nested cells without a row end")
        << QByteArray("{\\rtf1 \\pard\\intbl\\itap2 a\\nestcell b\\nestcell}") << "T1x1(T1x2(a|b))";
    // Right edges 2000 and 3000 in the second row cover the first row's columns 0-1 and 2, so "d"
    // spans two columns.
    QTest::newRow("a middle cell over two columns") << QByteArray(
        "{\\rtf1 \\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell b\\cell c\\cell\\row"
        "\\trowd\\cellx2000\\cellx3000\\pard\\intbl d\\cell e\\cell\\row\\pard}")
                                                    << "T2x3(a|b|c;d*2|e)";
    // The later row adds an edge at 2000, so the first row's cell "b", which ends at 3000, is
    // widened to span two of the three columns.
    QTest::newRow("a later row splits a column") << QByteArray(
        "{\\rtf1 \\trowd\\cellx1000\\cellx3000\\pard\\intbl a\\cell b\\cell\\row"
        "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl c\\cell d\\cell e\\cell\\row\\pard}")
                                                 << "T2x3(a|b*2;c|d|e)";
    // A cell is merged by both width and \clvmgf, so "b" spans two columns and two rows; the empty
    // continuation cell adds no text.
    QTest::newRow("merged down over two columns") << QByteArray(
        "{\\rtf1 \\trowd\\cellx1000\\clvmgf\\cellx3000\\pard\\intbl a\\cell b\\cell\\row"
        "\\trowd\\cellx1000\\clvmrg\\cellx3000\\pard\\intbl c\\cell\\cell\\row"
        "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl d\\cell e\\cell f\\cell\\row\\pard}")
                                                  << "T3x3(a|b*2^2;c;d|e|f)";
    // Without \intbl, \cell is read as a tab inside an ordinary paragraph.
    QTest::newRow("cell outside a table") << QByteArray("{\\rtf1 a\\cell b}") << "a\tb";
}

// The final comparison checks that writing the re-read document gives exactly the same bytes, so a
// round trip reaches a fixed point.
void TestRtfTable::shapes()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shape);
    QTextDocument doc;
    QVERIFY(RtfReader::read(rtf, doc).ok());
    QCOMPARE(describe(doc), shape);
    // written back as RTF tables of the same shape
    const QByteArray written = RtfWriter::write(doc);
    QTextDocument again;
    QVERIFY(RtfReader::read(written, again).ok());
    QCOMPARE(describe(again), shape);
    QCOMPARE(again.toPlainText(), doc.toPlainText());
    QCOMPARE(RtfWriter::write(again), written);
}

// Widths are twips divided by 15 (1440 twips per inch at 96 pixels per inch). The first cell ends
// at 1440, giving 96, and the second spans 4320 - 1440 = 2880, giving 192.
void TestRtfTable::widthsShadingBorders()
{
    const QByteArray rtf = "{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}"
                           "\\trowd\\trgaph108\\clcbpat1\\clbrdrt\\brdrs\\cellx1440\\cellx4320"
                           "\\pard\\intbl a\\cell b\\cell\\row\\pard}";
    QTextDocument first, second;
    QVERIFY(RtfReader::read(rtf, first).ok());
    QVERIFY(RtfReader::read(RtfWriter::write(first), second).ok());
    for (const QTextDocument *doc : { &first, &second }) {
        const QList<QTextTable *> ts = tables(*doc);
        QCOMPARE(ts.size(), 1);
        const QTextTableFormat f = ts[0]->format();
        const QList<QTextLength> widths = f.columnWidthConstraints();
        QCOMPARE(widths.size(), 2);
        QCOMPARE(widths[0].rawValue(), 1440 / 15.0);
        QCOMPARE(widths[1].rawValue(), 2880 / 15.0);
        QVERIFY(f.border() > 0);
        // \clcbpat1 picks colour-table entry 1 (yellow); entry 0 is the empty default slot. The
        // second cell has no pattern, so it keeps NoBrush.
        QCOMPARE(ts[0]->cellAt(0, 0).format().background().color(), QColor(255, 255, 0));
        QCOMPARE(ts[0]->cellAt(0, 1).format().background().style(), Qt::NoBrush);
    }
}

// The heading row has one edge at 4500 and the second row has edges at 1500, 3000 and 4500. The
// widest row sets the three columns at 1500 / 15 = 100 each.
void TestRtfTable::widthsFromTheWidestRow()
{
    // a heading row of one cell over a row of three: the widths come from the row of three
    QTextDocument doc;
    QVERIFY(RtfReader::read(
        "{\\rtf1 \\trowd\\cellx4500\\pard\\intbl head\\cell\\row"
        "\\trowd\\cellx1500\\cellx3000\\cellx4500\\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard}",
        doc)
                .ok());
    const QList<QTextTable *> ts = tables(doc);
    QCOMPARE(ts.size(), 1);
    QCOMPARE(ts[0]->columns(), 3);
    const QList<QTextLength> widths = ts[0]->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    for (const QTextLength &w : widths)
        QCOMPARE(w.rawValue(), 100.0);
    // and the heading spans them
    QCOMPARE(describe(doc), QStringLiteral("T2x3(head*3;a|b|c)"));
}

// Checks only that the read succeeds, that top-level tables keep at most 64 columns, and that the
// deeply nested "x" still reaches the text.
void TestRtfTable::hostile()
{
    // deep \itap, thousands of empty rows and cells, more cells than a row may have
    QByteArray rtf = "{\\rtf1 \\pard\\intbl\\itap100000 x\\nestcell";
    for (int i = 0; i < 5000; ++i)
        rtf += "\\pard\\intbl\\cell\\cell\\row";
    rtf += "\\trowd";
    for (int i = 0; i < 500; ++i)
        rtf += "\\cellx" + QByteArray::number(i * 10 + 10);
    for (int i = 0; i < 500; ++i)
        rtf += "\\pard\\intbl c\\cell";
    rtf += "\\row}";
    QTextDocument doc;
    QVERIFY(RtfReader::read(rtf, doc).ok());
    for (QTextTable *t : tables(doc))
        QVERIFY(t->columns() <= 64);
    QVERIFY(doc.toPlainText().contains(QLatin1Char('x')));
}

// Beyond a count of tables the reader stops building tables and reads plain text with a warning.
// Fewer tables than repeats shows the limit was reached, and an exact count of "x" shows no text
// was lost.
void TestRtfTable::tooManyTables()
{
    // every repeat makes a new table of 64 cells: past the read's limit the
    // paragraphs are read as plain text, with a warning
    QByteArray rtf = "{\\rtf1 \\trowd";
    for (int i = 0; i < 64; ++i)
        rtf += "\\cellx" + QByteArray::number(i * 10 + 10);
    rtf += "\\pard\\intbl a\\cell\\row";
    const int repeats = 2500;
    for (int i = 0; i < repeats; ++i)
        rtf += "\\pard\\intbl x\\par\\pard y\\par";
    rtf += "\\pard\\intbl last\\cell\\row\\pard end}";
    QTextDocument doc;
    const TResult r = RtfReader::read(rtf, doc);
    QVERIFY(r.ok());
    QVERIFY(!r.warnings().isEmpty());
    const QList<QTextTable *> made = tables(doc);
    QVERIFY(made.size() > 1);
    QVERIFY(made.size() < repeats);
    const QString text = doc.toPlainText();
    QCOMPARE(text.count(QLatin1Char('x')), repeats);
    QVERIFY(text.contains(QStringLiteral("last")));
    QVERIFY(text.endsWith(QStringLiteral("end")));
}

// Checks partial writes: a range wholly inside one cell is written as plain paragraph text, while
// a range that starts outside and ends inside the table writes the whole table.
void TestRtfTable::rangeInsideACell()
{
    QTextDocument doc;
    QVERIFY(RtfReader::read("{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl alpha\\cell "
                            "{\\b beta} gamma\\cell\\row\\pard y}",
        doc)
                .ok());
    // The index is taken from plain text, where a table's cells are separated by block breaks, so
    // it matches document positions that the range write uses.
    const int at = doc.toPlainText().indexOf(QLatin1String("beta"));
    QVERIFY(at > 0);
    // a copied word of a cell is that word, not the table around it
    QTextDocument part;
    QVERIFY(RtfReader::read(RtfWriter::write(doc, at, at + 4), part).ok());
    QCOMPARE(describe(part), QStringLiteral("beta"));
    QTextCursor c(&part);
    // charFormat reports the format of the character before the cursor, so position 1 reads the
    // "b" of "beta".
    c.setPosition(1);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    // a range from the text before into the table takes the whole table
    QTextDocument whole;
    // at + 2 ends midway through "beta", yet the output holds the whole table and its full cell
    // text.
    QVERIFY(RtfReader::read(RtfWriter::write(doc, 0, at + 2), whole).ok());
    QCOMPARE(describe(whole), QStringLiteral("x/T1x2(alpha|beta gamma)"));
}

QTEST_MAIN(TestRtfTable)
#include "tst_rtftable.moc"

void TestRtfTable::mergedByWidth()
{
    // cells of any place in a row span the columns of the other rows they
    // cover, and a save writes one right edge for each of them
    QFile file(QStringLiteral(TESSARY_CORPUS_DIR "/rtf/rtfpipe__merged_cells.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument doc;
    QVERIFY(RtfReader::read(file.readAll(), doc).ok());
    const QString nbsp(QChar(0xA0));
    const QString shape
        = QStringLiteral("T5x5(Vertical merged cells.^3|~|Horizontal merged cells*3;~|~|~|~;"
                         "~|Horizontal and vertical merged cells*3^3;~|~;~|~)")
              .replace(QLatin1Char('~'), nbsp);
    QCOMPARE(describe(doc), shape);
    const QByteArray written = RtfWriter::write(doc);
    // One right edge per written cell, counting continuations of vertical merges: row 0 writes 3,
    // row 1 writes the covered cell plus four (5), and rows 2-4 write 3 each, for 17.
    QCOMPARE(written.count("\\cellx"), 3 + 5 + 3 + 3 + 3);
    QTextDocument again;
    QVERIFY(RtfReader::read(written, again).ok());
    QCOMPARE(describe(again), shape);
    const QList<QTextLength> widths = tables(again).first()->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 5);
    // The first and last columns are both 1701 twips wide (8505 - 6804), so each is 1701 / 15 =
    // 113.4.
    QCOMPARE(widths[0].rawValue(), 1701 / 15.0);
    QCOMPARE(widths[4].rawValue(), (8505 - 6804) / 15.0);
}

// Border widths and colours are set only for the sides a cell names. Here cell a gets left and
// bottom borders, and cell b gets only a top border.
void TestRtfTable::borderColours()
{
    const QByteArray rtf
        = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
          "\\trowd\\clbrdrl\\brdrs\\brdrw20\\brdrcf1\\clbrdrb\\brdrs\\brdrcf2\\cellx1440"
          "\\clbrdrt\\brdrs\\cellx2880\\pard\\intbl a\\cell b\\cell\\row\\pard}";
    QTextDocument first, second;
    QVERIFY(RtfReader::read(rtf, first).ok());
    QVERIFY(RtfReader::read(RtfWriter::write(first), second).ok());
    for (const QTextDocument *doc : { &first, &second }) {
        QTextTable *t = tables(*doc).value(0);
        QVERIFY(t);
        const QTextTableCellFormat a = t->cellAt(0, 0).format().toTableCellFormat();
        QCOMPARE(a.leftBorderBrush().color(), QColor(Qt::red));
        // \brdrw20 is in twips and becomes 20 / 15 pixels, the same conversion used for column
        // widths.
        QCOMPARE(a.leftBorder(), 20 / 15.0);
        QCOMPARE(a.bottomBorderBrush().color(), QColor(Qt::blue));
        QVERIFY(!a.hasProperty(QTextFormat::TableCellTopBorderBrush));
        const QTextTableCellFormat b = t->cellAt(0, 1).format().toTableCellFormat();
        QVERIFY(!b.hasProperty(QTextFormat::TableCellLeftBorderBrush));
    }
}
