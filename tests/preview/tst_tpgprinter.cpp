// The printer wrapper: default metrics without a printer, the slot arithmetic of pages
// per sheet, and real jobs on a CUPS queue. The queue tests need a printer (scripts/test.sh
// starts its own cupsd with a PDF queue); the no-printer tests need none (they run again
// with CUPS pointed at a server that does not exist). No call opens a message box: the
// reasons come back to the caller.
#include "printqueue.h"
#include "tpgcanvas.h"
#include "tpgpreview.h"
#include "tpgprinter.h"

#include <QDir>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

using namespace PrintQueue;

// Page pictures are recorded at 600 per inch, as the page builder records them.
class Picture600 : public QPicture {
protected:
    // Reporting 600 on every resolution query sizes fonts for 600 per inch, so a 12-point font is
    // 100 units tall and the text at 100, 200 sits a sixth and a third of an inch in.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 600;
        default:
            // Every other metric comes from QPicture unchanged.
            return QPicture::metric(m);
        }
    }
};

// A preview with @p pages pages, each holding a page picture that reads "Page n".
void fillPages(TPgPreview &preview, int pages)
{
    // Clear and the page loop run inside an update bracket, so notifications are held until
    // EndUpdate.
    preview.BeginUpdate();
    preview.Clear();
    for (int n = 1; n <= pages; ++n) {
        // NewPage is called only from page 2 on, so the first picture goes on the current page.
        if (n > 1) preview.NewPage();
        Picture600 picture;
        {
            QPainter p(&picture);
            QFont f(QStringLiteral("Liberation Sans"));
            f.setPointSize(12);
            p.setFont(f);
            p.drawText(QPointF(100, 200), QStringLiteral("Page %1 of the test").arg(n));
        }
        // 1800 by 1800 at 600 per inch is a three-inch square, the area the text is drawn in.
        picture.setBoundingRect(QRect(0, 0, 1800, 1800));
        preview.Canvas().StretchDraw(1, 1, 4, 4, TPgGraphic::FromPicture(picture), pgInches);
    }
    preview.EndUpdate();
}

/// The "print-quality" CUPS recorded for the job titled @p title in the private server's
/// spool (beside its socket): the IPP value, -1 when the job has none, -2 without a spool.
int spooledPrintQuality(const QString &title)
{
    // CUPS_SERVER holds the private server's socket path here; the spool is the directory named
    // spool beside it.
    const QDir spool(
        QFileInfo(qEnvironmentVariable("CUPS_SERVER")).dir().filePath(QStringLiteral("spool")));
    if (!spool.exists()) return -2;
    // Control files, named c followed by the job number, hold each job's attributes; the job
    // wanted is the one whose file contains the title.
    for (const QFileInfo &info : spool.entryInfoList({ QStringLiteral("c*") }, QDir::Files)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray data = file.readAll();
        if (!data.contains(title.toUtf8())) continue;
        // An IPP attribute: name, then a two-byte length (4) and the enum's four bytes.
        const QByteArray name("print-quality");
        const qsizetype at = data.indexOf(name);
        // Six bytes must follow the name: two for the length and four for the value.
        if (at < 0 || at + name.size() + 6 > data.size()) return -1;
        const auto *v = reinterpret_cast<const uchar *>(data.constData() + at + name.size());
        // A length other than 4 is not an enum value, so it counts as no quality.
        if (v[0] != 0 || v[1] != 4) return -1;
        // The four bytes are big-endian: 0, 0, 0, 5 gives 5.
        return (v[2] << 24) | (v[3] << 16) | (v[4] << 8) | v[5];
    }
    // No control file holds the title, reported like a missing spool.
    return -2;
}

} // namespace

class TestTPgPrinter : public QObject {
    Q_OBJECT

private slots:
    void defaultMetricsWithoutPrinter();
    void noPrinterRefusesJob();
    void refusedJobSaysWhy_data();
    void refusedJobSaysWhy();
    void sheetSlots_data();
    void sheetSlots();
    void twoPerSheetTurnsTheSheet();
    void printsToQueue_data();
    void printsToQueue();
    void pdfOutputHoldsText();
    void printerChangeNotifies();
    void unwritableOutputIsReported();
};

void TestTPgPrinter::defaultMetricsWithoutPrinter()
{
    // Skipped when a printer exists: the no-printer run sees defaults that a real printer would
    // replace.
    if (havePrinter()) QSKIP("a printer is installed; this runs in the no-printer test instance");
    TPgPrinter printer;
    QCOMPARE(printer.Device(), nullptr);
    // Paper size in inches compared in hundredths: 8.27 by 11.69 is A4.
    QCOMPARE(qRound(printer.PaperWidth() * 100), 827);
    QCOMPARE(qRound(printer.PaperHeight() * 100), 1169);
    // Printable area as 300-per-inch pixels converted to twips at 1440 per inch: 2358 / 300 * 1440
    // = 11318.4.
    QCOMPARE(printer.PrintableWidth(pgTwips), 2358.0 / 300 * 1440);
    QCOMPARE(printer.PrintableHeight(pgTwips), 3407.0 / 300 * 1440);
    // Margins are 300-per-inch pixels given in inches; the landscape values are the portrait four
    // shifted one place round.
    QCOMPARE(printer.Info().PrinterMargins(pgPortrait),
        (TPgRectF { 65 / 300.0, 50 / 300.0, 58 / 300.0, 50 / 300.0 }));
    QCOMPARE(printer.Info().PrinterMargins(pgLandscape),
        (TPgRectF { 50 / 300.0, 58 / 300.0, 50 / 300.0, 65 / 300.0 }));
    QCOMPARE(printer.PrintCopies(), 1);
    QCOMPARE(printer.PrintQuality(), pgMedium);
    // Without a device the copy count stays 1.
    printer.SetPrintCopies(5);
    QCOMPARE(printer.PrintCopies(), 1);
    QCOMPARE(printer.PrinterIndex(), -1);
}

void TestTPgPrinter::noPrinterRefusesJob()
{
    if (havePrinter()) QSKIP("a printer is installed; this runs in the no-printer test instance");
    TPgPreview preview;
    fillPages(preview, 2);
    int before = 0, after = 0;
    connect(&preview, &TPgPreview::BeforePrint, [&] { ++before; });
    connect(&preview, &TPgPreview::AfterPrint, [&] { ++after; });
    // Print refuses before BeforePrint is emitted and leaves no job running and no update bracket
    // open.
    TResult result = preview.Print();
    QVERIFY(!result);
    QCOMPARE(result.reason(), QStringLiteral("Unable to print... No Printer available."));
    QCOMPARE(before, 0);
    QCOMPARE(after, 0);
    QVERIFY(!preview.PgPrinter().Printing());
    QVERIFY(!preview.IsUpdating());
    // PrintCurrentPage reaches the same refusal.
    result = preview.PrintCurrentPage();
    QVERIFY(!result);
    QCOMPARE(result.reason(), QStringLiteral("Unable to print... No Printer available."));
}

void TestTPgPrinter::refusedJobSaysWhy_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("message");
    QTest::newRow("page beyond the end")
        << 7 << 7 << false << QStringLiteral("Unable to print... The document has no page 7.");
    QTest::newRow("range beyond the end")
        << 9 << 7 << false << QStringLiteral("Unable to print... The document has no page 9 to 7.");
    QTest::newRow("job already running")
        << 1 << 1 << true << QStringLiteral("Unable to print... A print job is already running.");
}

void TestTPgPrinter::refusedJobSaysWhy()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, busy);
    QFETCH(QString, message);
    // Only the busy row needs a printer, to start a real job; the range rows are refused on the
    // page numbers alone.
    if (busy && !havePrinter())
        QSKIP("no printer: scripts/test.sh starts a cupsd with the PDF queue");
    QTemporaryDir dir;
    TPgPreview preview;
    fillPages(preview, 5);
    TPgPrinter &printer = preview.PgPrinter();
    // The file lands in the temporary directory, which is removed when dir is destroyed.
    printer.SetOutputFileName(dir.filePath(QStringLiteral("busy.pdf")));
    // BeginDoc opens a job on the printer directly, so PrintRange finds one already running.
    if (busy) QVERIFY2(printer.BeginDoc(), qPrintable(printer.LastError()));
    const TResult result = preview.PrintRange(first, last);
    QVERIFY(!result);
    QCOMPARE(result.reason(), message);
    // The refusal must leave the running job alone; EndDoc closes it.
    if (busy) {
        QVERIFY(printer.Printing());
        printer.EndDoc();
    }
    QVERIFY(!preview.IsUpdating());
}

void TestTPgPrinter::sheetSlots_data()
{
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("k");
    QTest::addColumn<QRect>("slot");
    QTest::addColumn<int>("scale");
    const int w = 3507, h = 2481; // A4 landscape at 300 per inch
    // With one page per sheet any page, here 3, fills the whole portrait sheet at 100 percent.
    QTest::newRow("one") << int(pgOnePage) << int(pgPortrait) << 3
                         << QRect(QPoint(0, 0), QPoint(2481, 3507)) << 100;
    // Two per sheet on a landscape sheet: odd pages take the left half, even pages the right,
    // split at w / 2 = 1753, each scaled to 70 percent.
    QTest::newRow("two, landscape, odd left")
        << int(pgTwoPage) << int(pgLandscape) << 1 << QRect(QPoint(0, 0), QPoint(w / 2, h)) << 70;
    QTest::newRow("two, landscape, even right")
        << int(pgTwoPage) << int(pgLandscape) << 2 << QRect(QPoint(w / 2, 0), QPoint(w, h)) << 70;
    // On a portrait sheet the halves are stacked, so even pages take the lower half from 3507 / 2
    // = 1753.
    QTest::newRow("two, portrait, even bottom")
        << int(pgTwoPage) << int(pgPortrait) << 4 << QRect(QPoint(0, 3507 / 2), QPoint(2481, 3507))
        << 70;
    // Four per sheet gives quarters scaled to 49 percent; page 8 takes the fourth, bottom-right
    // slot, page 3 the third.
    QTest::newRow("four, 1 top left")
        << int(pgFourPage) << int(pgPortrait) << 1 << QRect(QPoint(0, 0), QPoint(1240, 1753)) << 49;
    QTest::newRow("four, 2 top right") << int(pgFourPage) << int(pgPortrait) << 2
                                       << QRect(QPoint(1240, 0), QPoint(2481, 1753)) << 49;
    QTest::newRow("four, 3 bottom left") << int(pgFourPage) << int(pgPortrait) << 3
                                         << QRect(QPoint(0, 1753), QPoint(1240, 3507)) << 49;
    QTest::newRow("four, 8 bottom right") << int(pgFourPage) << int(pgPortrait) << 8
                                          << QRect(QPoint(1240, 1753), QPoint(2481, 3507)) << 49;
}

void TestTPgPrinter::sheetSlots()
{
    QFETCH(int, perSheet);
    QFETCH(int, orientation);
    QFETCH(int, k);
    QFETCH(QRect, slot);
    QFETCH(int, scale);
    const bool landscape = orientation == pgLandscape;
    // SlotRect writes the scale in percent through its last argument.
    int s = 0;
    // The sheet size is passed already turned: 3507 wide for landscape, 2481 for portrait.
    const QRect r = TPgPrinter::SlotRect(TPgPagesPerSheet(perSheet), TPgOrientation(orientation),
        landscape ? 3507 : 2481, landscape ? 2481 : 3507, k, &s);
    QCOMPARE(r, slot);
    QCOMPARE(s, scale);
}

void TestTPgPrinter::twoPerSheetTurnsTheSheet()
{
    if (!havePrinter()) QSKIP("no printer: scripts/test.sh starts a cupsd with the PDF queue");
    QTemporaryDir dir;
    TPgPrinter printer;
    printer.SetOutputFileName(dir.filePath(QStringLiteral("turn.pdf")));
    // Two per sheet needs a landscape sheet: BeginDoc turns both the printer's orientation and the
    // device's page layout, and the turn outlasts EndDoc.
    printer.SetPagesPerSheet(pgTwoPage);
    QVERIFY2(printer.BeginDoc(), qPrintable(printer.LastError()));
    QCOMPARE(printer.Orientation(), pgLandscape);
    QCOMPARE(printer.Device()->pageLayout().orientation(), QPageLayout::Landscape);
    printer.EndDoc();
    QCOMPARE(printer.Orientation(), pgLandscape);
}

void TestTPgPrinter::printsToQueue_data()
{
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<bool>("currentOnly");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("ippQuality");
    // ippQuality is the IPP print-quality enum the job must carry: draft and low both give 3,
    // medium 4, high 5.
    QTest::newRow("one per sheet, draft") << int(pgOnePage) << false << 3 << int(pgDraft) << 3;
    // Three pages make three sheets at one per sheet, two at two per sheet (2 + 1) and one at four
    // per sheet.
    QTest::newRow("two per sheet, high") << int(pgTwoPage) << false << 2 << int(pgHigh) << 5;
    QTest::newRow("four per sheet, medium") << int(pgFourPage) << false << 1 << int(pgMedium) << 4;
    QTest::newRow("current page, low") << int(pgOnePage) << true << 1 << int(pgLow) << 3;
}

void TestTPgPrinter::printsToQueue()
{
    QFETCH(int, perSheet);
    QFETCH(bool, currentOnly);
    QFETCH(int, sheets);
    QFETCH(int, quality);
    QFETCH(int, ippQuality);
    if (!havePrinter()) QSKIP("no printer: scripts/test.sh starts a cupsd with the PDF queue");
    TPgPreview preview;
    fillPages(preview, 3);
    preview.PgPrinter().SetPrintQuality(TPgPrintQuality(quality));
    preview.SetPagesPerSheet(TPgPagesPerSheet(perSheet));
    // Page 2 matters only to the current-page row, which prints that page alone.
    preview.SetCurrentPage(2);
    // A unique title lets waitForQueueOutput find this job's file, and spooledPrintQuality its
    // control file, among those of earlier jobs.
    const QString title
        = QStringLiteral("tessary_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    preview.PgPrinter().SetTitle(title);
    QList<int> progress;
    // Progress counts pages printed, not sheets: three calls for the whole document even at four
    // per sheet.
    connect(&preview, &TPgPreview::OnPrintProgress, [&](int printed, int) { progress << printed; });
    const TResult result = currentOnly ? preview.PrintCurrentPage() : preview.Print();
    QVERIFY2(result, qPrintable(result.reason()));
    QCOMPARE(progress.size(), currentOnly ? 1 : 3);
    const QString pdf = waitForQueueOutput(title);
    QVERIFY2(
        !pdf.isEmpty(), qPrintable(QStringLiteral("no PDF from the queue in ") + queueOutputDir()));
    QCOMPARE(pdfPages(pdf), sheets);
    // Removed so the output directory does not collect files over repeated runs.
    QFile::remove(pdf);
    // The private server's spool keeps each job's attributes: the quality reached CUPS.
    const int received = spooledPrintQuality(title);
    // Skipped rather than failed when the spool cannot be read, since the PDF checks above have
    // already passed.
    if (received == -2) QSKIP("the job's attributes are not in a spool this test can read");
    QCOMPARE(received, ippQuality);
}

void TestTPgPrinter::pdfOutputHoldsText()
{
    if (!havePrinter()) QSKIP("no printer: scripts/test.sh starts a cupsd with the PDF queue");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.pdf"));
    TPgPreview preview;
    fillPages(preview, 3);
    preview.PgPrinter().SetOutputFileName(path);
    // A range given high to low prints page 3 and then page 2, in that order.
    QVERIFY(preview.PrintRange(3, 2));
    QCOMPARE(pdfPages(path), 2);
    const QString text = runTool(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
    // pdftotext ends each page with a form feed, so splitting on it gives the text of each page.
    const QStringList pages = text.split(QLatin1Char('\f'));
    QVERIFY2(pages.value(0).contains(QStringLiteral("Page 3 of the test")), qPrintable(text));
    QVERIFY2(pages.value(1).contains(QStringLiteral("Page 2 of the test")), qPrintable(text));
    // Page 1 is outside the range and must not appear.
    QVERIFY(!text.contains(QStringLiteral("Page 1")));
}

void TestTPgPrinter::printerChangeNotifies()
{
    if (!havePrinter()) QSKIP("no printer: scripts/test.sh starts a cupsd with the PDF queue");
    struct Recorder : TPgPreviewListener {
        QList<int> kinds;
        void PreviewNotification(TPgPreview *, TPgNotification kind) override
        {
            kinds << int(kind);
        }
    } rec;
    TPgPreview preview;
    preview.RegisterControl(&rec);
    // Selecting a printer notifies registered controls; only the presence of kind 7042 among
    // whatever arrives is checked.
    preview.PgPrinter().SetPrinterIndex(0);
    QVERIFY(rec.kinds.contains(7042));
    QCOMPARE(preview.PgPrinter().PrinterIndex(), 0);
}

void TestTPgPrinter::unwritableOutputIsReported()
{
    if (!havePrinter()) QSKIP("no printer: scripts/test.sh starts a cupsd with the PDF queue");
    TPgPreview preview;
    fillPages(preview, 2);
    // The folder does not exist, so the job cannot start.
    preview.PgPrinter().SetOutputFileName(QStringLiteral("/nonexistent-folder/job.pdf"));
    int after = 0;
    connect(&preview, &TPgPreview::AfterPrint, [&] { ++after; });
    const TResult result = preview.Print();
    QVERIFY(!result);
    // Only the start of the reason is fixed; the rest may vary.
    QVERIFY2(result.reason().startsWith(QStringLiteral("Unable to start printing")),
        qPrintable(result.reason()));
    // A failed start leaves no job running, no update bracket open and no AfterPrint emitted.
    QVERIFY(!preview.PgPrinter().Printing());
    QVERIFY(!preview.IsUpdating());
    QCOMPARE(after, 0);
}

QTEST_MAIN(TestTPgPrinter)
#include "tst_tpgprinter.moc"
