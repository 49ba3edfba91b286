/*
 * Drives the table editor dialog with its message boxes and file dialogs replaced. Message texts
 * are collected and answered Yes, and each file dialog returns whatever path the test put in
 * m_nextFile beforehand. The tests cover which insert button was used and what picture or RTF it
 * leaves, and the full-width metafile against the visible bitmap. They also cover text import with
 * its size header, CSV export, clearing, the column-width label, and a dragged column carrying its
 * cells.
 */
#include "rtfpicture.h"
#include "tdllforms.h"
#include "tfiledialog.h"
#include "tmessagebox.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// The table editor: what its buttons insert, import and export through its
// file dialogs, and the messages it answers faults with.
class TestTDllForms : public QObject {
    Q_OBJECT

    QStringList m_messages;
    // Path the replaced file dialog returns; set it before clicking a button that opens one.
    QString m_nextFile;

    // Finds a button by object name and clicks it; a missing button records a failure naming it.
    void click(TDllForms &dialog, const char *name)
    {
        auto *b = dialog.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(b, name);
        b->click();
    }

private slots:
    // Runs before every test, so each starts with no collected messages and with both dialogs
    // answering without user input.
    void init()
    {
        m_messages.clear();
        TMessageBox::setHandler([this](TMessageBox::Kind, const QString &text, auto) {
            m_messages << text;
            return QMessageBox::Yes;
        });
        TFileDialog::setHandler([this](TFileDialog::Request &) { return m_nextFile; });
    }
    // Puts back the default handlers so the lambdas, which capture this, are not called after the
    // test object is gone.
    void cleanup()
    {
        TMessageBox::setHandler({});
        TFileDialog::setHandler({});
    }

    void insertsAndCloses();
    void wholeTableOnlyInTheMetafile();
    void importAndExport();
    void clearKeepsTheFonts();
    void columnWidthLine();
    void draggedColumnTakesItsCells();
};

void TestTDllForms::insertsAndCloses()
{
    TDllForms dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.SetCurrentCell(1, 1);
    dialog.SetCellText(QStringLiteral("cell"));
    click(dialog, "btnBitmap");
    QCOMPARE(dialog.Inserted(), TDllForms::InsertKind::Bitmap);
    QVERIFY(!dialog.isVisible());
    const QImage bitmap = QImage::fromData(dialog.InsertedPicture(), "PNG");
    QCOMPARE(bitmap.size(), QSize(320, 120));
    QCOMPARE(dialog.InsertedPictureSize(), QSize(320, 120));
    QCOMPARE(bitmap.pixelColor(0, 0), QColor(Qt::black));

    // Shown again and closed by the window's close button: nothing goes in.
    dialog.show();
    // Showing the dialog again resets the insert kind, so a close that inserts nothing reads None
    // rather than the earlier Bitmap.
    QCOMPARE(dialog.Inserted(), TDllForms::InsertKind::None);
    dialog.close();
    QCOMPARE(dialog.Inserted(), TDllForms::InsertKind::None);
    QVERIFY(dialog.InsertedPicture().isEmpty());

    dialog.show();
    click(dialog, "btnTable");
    QCOMPARE(dialog.Inserted(), TDllForms::InsertKind::Table);
    QVERIFY(dialog.InsertedRtf().contains("cell}\\cell"));
    dialog.show();
    click(dialog, "btnClose");
    QCOMPARE(dialog.Inserted(), TDllForms::InsertKind::None);
}

void TestTDllForms::wholeTableOnlyInTheMetafile()
{
    TDllForms dialog;
    dialog.resize(740, 594);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QSpinBox *>(QStringLiteral("SpinColumns"))->setValue(30);
    QCOMPARE(dialog.Table().columnCount(), 30);
    dialog.SetCurrentCell(0, 1);
    dialog.SetHeaderColour(QColor(255, 0, 0));

    // The visible bitmap stops short of the 740-pixel window, while the metafile below covers all
    // 30 columns.
    const QImage visible = dialog.VisibleBitmap();
    QVERIFY(!visible.isNull());
    QVERIFY(visible.width() < 740);
    QCOMPARE(visible.height(), 120);

    click(dialog, "btnMetafile");
    QCOMPARE(dialog.Inserted(), TDllForms::InsertKind::Metafile);
    QCOMPARE(dialog.InsertedPictureSize(), QSize(1920, 120));
    PictureData emf;
    emf.kind = PictureKind::Emf;
    emf.bytes = dialog.InsertedPicture();
    // The picture size goes in hundredths of a millimetre at 96 pixels per inch: 1920 × 2540 / 96
    // = 50800 and 120 × 2540 / 96 = 3175.
    emf.picw = 1920 * 2540 / 96;
    emf.pich = 120 * 2540 / 96;
    bool drawn = false;
    const QImage shown = RtfPicture::decode(emf, &drawn);
    QVERIFY(drawn);
    QCOMPARE(shown.size(), QSize(1920, 120));
    // The header row reaches the last of the 30 columns.
    QCOMPARE(shown.pixelColor(1910, 10), QColor(255, 0, 0));
    // Below the red header just checked, y 60 in the same last column is white body.
    QCOMPARE(shown.pixelColor(1910, 60), QColor(Qt::white));
}

void TestTDllForms::importAndExport()
{
    QTemporaryDir dir;
    TDllForms dialog;
    const QString three = dir.filePath(QStringLiteral("three.txt"));
    QFile f(three);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first two lines give 3 columns and 2 rows, and the cells follow column by column, so a
    // and b fill column 0 and row 1 of column 0 reads b.
    f.write("3\r\n2\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    f.close();
    m_nextFile = three;
    click(dialog, "btnImport");
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("SpinColumns"))->value(), 3);
    QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("SpinRows"))->value(), 2);
    QCOMPARE(dialog.Table().text(1, 0), QStringLiteral("b"));
    QCOMPARE(
        dialog.findChild<QTableView *>(QStringLiteral("StringGrid1"))->model()->columnCount(), 3);

    // A file with a line too many changes nothing and says why.
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    QFile b(bad);
    QVERIFY(b.open(QIODevice::WriteOnly));
    // One column by one row needs one cell line, but two follow, so the import is refused and the
    // table keeps its 3 columns.
    b.write("1\r\n1\r\nx\r\ny\r\n");
    b.close();
    m_nextFile = bad;
    click(dialog, "btnImport");
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].contains(QStringLiteral("more lines")));
    QCOMPARE(dialog.Table().columnCount(), 3);
    QCOMPARE(dialog.Table().text(1, 0), QStringLiteral("b"));

    m_nextFile = dir.filePath(QStringLiteral("out.csv"));
    click(dialog, "btnExport");
    QFile csv(m_nextFile);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The export writes row by row, so the column-ordered import comes back as a,c,e over b,d,f,
    // each line ended with CR LF.
    QCOMPARE(csv.readAll(), QByteArray("a,c,e\r\nb,d,f\r\n"));

    m_messages.clear();
    // An .xls name is refused with a message quoting the file name, and no file is created.
    m_nextFile = dir.filePath(QStringLiteral("out.xls"));
    click(dialog, "btnExport");
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].contains(QStringLiteral("\"out.xls\" was not written")));
    QVERIFY(!QFile::exists(m_nextFile));
}

void TestTDllForms::clearKeepsTheFonts()
{
    TDllForms dialog;
    QFont header(QStringLiteral("DejaVu Serif"));
    header.setPixelSize(15);
    header.setBold(true);
    const QFont body = dialog.Table().bodyFont();
    dialog.SetHeaderFont(header);
    QCOMPARE(dialog.Table().bodyFont(), body);
    dialog.SetCurrentCell(2, 2);
    dialog.SetCellText(QStringLiteral("text"));
    dialog.findChild<QSpinBox *>(QStringLiteral("SpinRows"))->setValue(9);
    // The handler answers Yes to the confirmation, so the table goes back to 5 rows and empty
    // cells, while the header font set above is kept.
    click(dialog, "btnClearTable");
    QCOMPARE(m_messages, QStringList { QStringLiteral("Clear Table and Reset Cell Sizes?") });
    QCOMPARE(dialog.Table().rowCount(), 5);
    QCOMPARE(dialog.Table().text(2, 2), QString());
    QCOMPARE(dialog.Table().headerFont(), header);
    QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("SpinRows"))->value(), 5);
}

void TestTDllForms::columnWidthLine()
{
    // The width is in pixels at 96 per inch: 64 / 96 × 25.4 = 16.933 mm and 64 / 96 = 0.667
    // inches.
    QCOMPARE(TDllForms::ColumnWidthText(64), QStringLiteral("Col Width: 16.933 mm - 0.667 inches"));
    QCOMPARE(TDllForms::ColumnWidthText(96), QStringLiteral("Col Width: 25.400 mm - 1.000 inches"));
    TDllForms dialog;
    dialog.SetCurrentCell(1, 2);
    dialog.findChild<QSpinBox *>(QStringLiteral("SpinWidth"))->setValue(600);
    QCOMPARE(dialog.Table().columnWidth(2), 600);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblColWidth"))->text(),
        TDllForms::ColumnWidthText(600));
}

void TestTDllForms::draggedColumnTakesItsCells()
{
    TDllForms dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.SetCurrentCell(1, 3);
    dialog.SetCellText(QStringLiteral("moving"));
    dialog.SetCellColour(Qt::green);
    auto *grid = dialog.findChild<QTableView *>(QStringLiteral("StringGrid1"));
    // Moving the header section from visual 3 to 1 is folded into the table itself. Text and
    // colour move to column 1 and column 3 is left empty, checked with a retrying compare so the
    // event loop can run first.
    grid->horizontalHeader()->moveSection(3, 1);
    QTRY_COMPARE(dialog.Table().text(1, 1), QStringLiteral("moving"));
    QCOMPARE(dialog.Table().styleAt(1, 1).colour, QColor(Qt::green));
    QCOMPARE(dialog.Table().text(1, 3), QString());
    // The grid numbers its columns in order again and shows the moved cell.
    for (int visual = 0; visual < 5; ++visual)
        QCOMPARE(grid->horizontalHeader()->logicalIndex(visual), visual);
    QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("moving"));
    QCOMPARE(dialog.CurrentColumn(), 1);

    // Typing over a cell starts its text in the text box; Enter writes it.
    grid->setFocus();
    // The first key typed on the grid moves focus into the text box holding that character, so the
    // rest is typed into whatever now has the focus.
    QTest::keyClicks(grid, QStringLiteral("x"));
    QTest::keyClicks(dialog.focusWidget(), QStringLiteral("yz"));
    // Return writes the box's text to the current cell and gives the focus back to the grid, where
    // Delete then empties the cell.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.Table().text(1, 1), QStringLiteral("xyz"));
    QCOMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(dialog.Table().text(1, 1), QString());
}

QTEST_MAIN(TestTDllForms)
#include "tst_tdllforms.moc"
