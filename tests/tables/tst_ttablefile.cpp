/*
 * Tests TTableFile's two formats: a text file holding the column count, the row count and then one
 * cell per line, column by column, and CSV, written row by row. Writing is compared byte for byte,
 * and CSV reading is checked against quoting, short rows, encodings and a byte-order mark. Both
 * readers are checked against malformed input, where they must fail with a reason that names the
 * problem and leave the target contents as they were. load and save choose the format from the
 * file extension.
 */
#include "ttabledata.h"
#include "ttablefile.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Cells are listed row by row, which is why the 2x2 text file writes a, c, b, d.
TTableContents table(int columns, int rows, const QStringList &cells)
{
    return TTableContents { columns, rows, cells };
}
} // namespace

namespace QTest {
// QTest calls this to print a TTableContents when a QCOMPARE fails, for example 2x1 ["a", "b"].
// qstrdup returns a new[] copy, which QTest frees.
template <> char *toString(const TTableContents &t)
{
    QStringList quoted;
    for (const QString &c : t.cells)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    return qstrdup(
        QStringLiteral("%1x%2 [%3]").arg(t.columns).arg(t.rows).arg(quoted.join(u", ")).toUtf8());
}
} // namespace QTest

// The table editor's files: the table text file and CSV, written, read back
// and refused when they do not hold a table of 1 to 100 columns and rows.
class TestTTableFile : public QObject {
    Q_OBJECT
private slots:
    void written_data();
    void written();
    void csvRead_data();
    void csvRead();
    void refused_data();
    void refused();
    void roundTrip();
    void importTouchesNothingUntilTheFileReads();
    void unknownExtensionIsSaidSo();
};

void TestTTableFile::written_data()
{
    QTest::addColumn<TTableContents>("contents");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("csv");
    // The text file writes column by column, so a, c come before b, d, and every line ends in CR
    // LF, the last one included.
    QTest::newRow("2x2 column by column")
        << table(2, 2, { "a", "b", "c", "d" }) << QByteArray("2\r\n2\r\na\r\nc\r\nb\r\nd\r\n")
        << QByteArray("a,b\r\nc,d\r\n");
    QTest::newRow("comma and space quoted")
        << table(2, 1, { "Hello, World", "x" }) << QByteArray("2\r\n1\r\nHello, World\r\nx\r\n")
        << QByteArray("\"Hello, World\",x\r\n");
    QTest::newRow("quotes doubled")
        << table(1, 1, { "say \"hi\"" }) << QByteArray("1\r\n1\r\nsay \"hi\"\r\n")
        << QByteArray("\"say \"\"hi\"\"\"\r\n");
    // The text format has no quoting, so a line break inside a cell is written as a space; CSV
    // quotes the field and keeps the break.
    QTest::newRow("line break quoted in CSV, a space in text")
        << table(2, 1, { "two\nlines", "" }) << QByteArray("2\r\n1\r\ntwo lines\r\n\r\n")
        << QByteArray("\"two\nlines\",\r\n");
    // In CSV a lone empty cell is written quoted, so its row is not a blank line.
    QTest::newRow("lone empty cell of a row")
        << table(1, 2, { "", "x" }) << QByteArray("1\r\n2\r\n\r\nx\r\n")
        << QByteArray("\"\"\r\nx\r\n");
    QTest::newRow("UTF-8") << table(1, 1, { QStringLiteral("caf\u00e9") })
                           << QByteArray("1\r\n1\r\ncaf\xc3\xa9\r\n")
                           << QByteArray("caf\xc3\xa9\r\n");
}

void TestTTableFile::written()
{
    QFETCH(TTableContents, contents);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, csv);
    QCOMPARE(TTableFile::writeText(contents), text);
    QCOMPARE(TTableFile::writeCsv(contents), csv);
}

void TestTTableFile::csvRead_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<TTableContents>("contents");
    // A quoted field keeps its CR LF as part of the cell.
    QTest::newRow("RFC 4180 example")
        << QByteArray("aaa,\"b\r\nbb\",ccc\r\nzzz,yyy,xxx\r\n")
        << table(3, 2, { "aaa", "b\r\nbb", "ccc", "zzz", "yyy", "xxx" });
    QTest::newRow("embedded comma and doubled quotes") << QByteArray(
        "\"Hello, World\",\"a \"\"b\"\"\"") << table(2, 1, { "Hello, World", "a \"b\"" });
    // A row shorter than the widest one is padded with empty cells, and bare LF line ends are
    // accepted.
    QTest::newRow("short records filled, LF line ends")
        << QByteArray("a,b,c\nd\n") << table(3, 2, { "a", "b", "c", "d", "", "" });
    // The empty line becomes a row of empty cells: 3 rows, 2 columns wide because of the widest
    // row.
    QTest::newRow("empty fields and an empty line")
        << QByteArray(",\r\n\r\nx,") << table(2, 3, { "", "", "", "", "x", "" });
    QTest::newRow("spaces kept") << QByteArray(" a , b ") << table(2, 1, { " a ", " b " });
    // Bytes that are not valid UTF-8 are read as Windows-1252.
    QTest::newRow("Windows-1252 when not UTF-8") << QByteArray(
        "caf\xe9,\x80") << table(2, 1, { QStringLiteral("caf\u00e9"), QStringLiteral("\u20ac") });
    QTest::newRow("byte-order mark dropped")
        << QByteArray("\xef\xbb\xbfx,y") << table(2, 1, { "x", "y" });
}

void TestTTableFile::csvRead()
{
    QFETCH(QByteArray, csv);
    QFETCH(TTableContents, contents);
    TTableContents read;
    const TResult r = TTableFile::readCsv(csv, &read);
    QVERIFY2(r.ok(), qPrintable(r.reason()));
    QCOMPARE(read, contents);
}

void TestTTableFile::refused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text: no counts")
        << QByteArray("a\r\nb\r\n") << false << QStringLiteral("first two lines");
    QTest::newRow("text: no columns")
        << QByteArray("0\r\n2\r\n") << false << QStringLiteral("0 columns");
    QTest::newRow("text: 101 rows")
        << QByteArray("1\r\n101\r\n") << false << QStringLiteral("101 rows");
    // A 3 by 2 table needs 6 cells, but only 2 follow the counts.
    QTest::newRow("text: cells missing")
        << QByteArray("3\r\n2\r\na\r\nb\r\n") << false << QStringLiteral("after 2 of its 6 cells");
    QTest::newRow("text: lines left over")
        << QByteArray("1\r\n1\r\na\r\nb\r\n") << false << QStringLiteral("more lines");
    QTest::newRow("text: empty") << QByteArray() << false << QStringLiteral("counts");
    QTest::newRow("csv: empty") << QByteArray() << true << QStringLiteral("no table");
    QTest::newRow("csv: open quote")
        << QByteArray("a\r\n\"b,c\r\n") << true << QStringLiteral("starts on line 2 is not closed");
    // 100 commas make 101 fields.
    QTest::newRow("csv: 101 columns")
        << QByteArray(100, ',') << true << QStringLiteral("more than 100 columns");
    QByteArray rows;
    for (int i = 0; i < 101; ++i)
        rows += "x\r\n";
    QTest::newRow("csv: 101 rows") << rows << true << QStringLiteral("more than 100 rows");
}

void TestTTableFile::refused()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, csv);
    QFETCH(QString, reason);
    // The target is filled first, so the final compare shows that a refused read leaves it
    // untouched.
    TTableContents read = table(1, 1, { "kept" });
    const TResult r = csv ? TTableFile::readCsv(data, &read) : TTableFile::readText(data, &read);
    QVERIFY(!r.ok());
    QVERIFY2(r.reason().contains(reason), qPrintable(r.reason()));
    QCOMPARE(read, table(1, 1, { "kept" }));
}

void TestTTableFile::roundTrip()
{
    TTableContents contents;
    contents.columns = 100;
    contents.rows = 100;
    // Every seventh cell, where i % 7 == 0, is empty; each of the others holds a comma, quotes and
    // a line break, so CSV has to quote the field and double its quotes.
    for (int i = 0; i < 100 * 100; ++i)
        contents.cells << (i % 7 == 0 ? QString()
                                      : QStringLiteral("c%1, \"q\"\n%2").arg(i).arg(i % 3));
    TTableContents read;
    QVERIFY(TTableFile::readCsv(TTableFile::writeCsv(contents), &read).ok());
    QCOMPARE(read, contents);
    int replaced = 0;
    QVERIFY(TTableFile::readText(TTableFile::writeText(contents, &replaced), &read).ok());
    // Cell 1 was "c1, \"q\"\n1"; through the text format its line break comes back as a space.
    QCOMPARE(read.cell(0, 1), QStringLiteral("c1, \"q\" 1"));
    // The empty cells are 0, 7, ..., 9996, which is 1429, the result of (10000 + 6) / 7 rounding
    // up. The other 8571 cells each had one line break replaced.
    QCOMPARE(replaced, 100 * 100 - (100 * 100 + 6) / 7);
}

void TestTTableFile::importTouchesNothingUntilTheFileReads()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("three.txt"));
    const QString bad = dir.filePath(QStringLiteral("bad.csv"));
    QFile f(good);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("3\r\n2\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    f.close();
    QFile b(bad);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write("x,y\r\n\"unclosed");
    b.close();

    TTableContents read;
    QVERIFY(TTableFile::load(good, &read).ok());
    // The file lists a, b as column 0, c, d as column 1 and e, f as column 2, which row by row
    // reads a, c, e, b, d, f.
    QCOMPARE(read, table(3, 2, { "a", "c", "e", "b", "d", "f" }));
    const TTableContents before = read;
    // The unclosed quote makes the CSV load fail, and the earlier contents stay as they were.
    QVERIFY(!TTableFile::load(bad, &read).ok());
    QCOMPARE(read, before);
}

void TestTTableFile::unknownExtensionIsSaidSo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.doc"));
    // An unknown extension is refused with a message that names the file, and no file is created.
    const TResult r = TTableFile::save(path, table(1, 1, { "x" }));
    QVERIFY(!r.ok());
    QVERIFY2(r.reason().contains(QStringLiteral("\"table.doc\" was not written")),
        qPrintable(r.reason()));
    QVERIFY(!QFile::exists(path));

    const QString csv = dir.filePath(QStringLiteral("TABLE.CSV"));
    // The extension is matched regardless of case, so TABLE.CSV is written as CSV.
    QVERIFY(TTableFile::save(csv, table(1, 1, { "x" })).ok());
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("x\r\n"));
}

QTEST_GUILESS_MAIN(TestTTableFile)
#include "tst_ttablefile.moc"
