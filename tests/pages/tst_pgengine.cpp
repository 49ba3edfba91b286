/*
 * Exercises the page engine through Qt Test: unit conversion and rounding, paper sizes and content
 * rectangles, margin text parsing, page-list notifications and page deletion, token expansion,
 * grid drawing, header-relative object placement, caption alignment, advance spreading and
 * rich-text drawing on a page. Data-driven tests pair a `_data` slot that builds rows with a slot
 * that fetches them. Drawing tests paint into white `QImage` buffers and count non-white pixels.
 * Each test builds its own `TPgPageList` or `TPgMargins`, so no state is shared between slots.
 */
#include "tformatrange.h"
#include "tpgfontmapper.h"
#include "tpggraphic.h"
#include "tpgmargins.h"
#include "tpgpage.h"
#include "tpgpagegrid.h"
#include "tpgpagelist.h"
#include "tpgtokens.h"
#include "tpgvalue.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QtTest>

class TestPgEngine : public QObject {
    Q_OBJECT

private slots:
    void convertValue_data();
    void convertValue();
    void asTwipsRounding();
    void equalWriteSendsNothing();
    void paperSizes();
    void contentRectA4();
    void marginValuesText();
    void marginValuesRejectsDamage_data();
    void marginValuesRejectsDamage();
    void updateBracketHoldsBack();
    void deletePageRules();
    void orientationRoundTripLedger();
    void expandTokens_data();
    void expandTokens();
    void gridLineCounts();
    void headerLineOriginObject();
    void captionPlacement();
    void advancesCarryFractions();
    void pageRichText_data();
    void pageRichText();
};

void TestPgEngine::convertValue_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("mm->in") << int(pgMillimeters) << int(pgInches) << 25.4 << 1.0;
    QTest::newRow("in->twips") << int(pgInches) << int(pgTwips) << 0.5 << 720.0;
    QTest::newRow("cm->units") << int(pgCentimeters) << int(pgUnits) << 1.0 << 1000.0;
    QTest::newRow("px->in") << int(pgPixels) << int(pgInches) << 96.0 << 1.0;
    // An unknown unit code such as 99 converts as inches, so one unit gives 1440 twips.
    QTest::newRow("bad unit is inches") << 99 << int(pgTwips) << 1.0 << 1440.0;
}

void TestPgEngine::convertValue()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(ConvertValue(TPgMeasurement(from), TPgMeasurement(to), x), expected);
    // An exact `QCOMPARE` on 0.1 + 0.2 only passes if a same-unit conversion returns its input
    // untouched, with no trip through another unit.
    const double odd = 0.1 + 0.2;
    QCOMPARE(ConvertValue(pgMillimeters, pgMillimeters, odd), odd);
}

void TestPgEngine::asTwipsRounding()
{
    TPgValue v;
    v.SetAsInches(0.5);
    QCOMPARE(v.AsTwips(), 720);
    // 1/1024 inch is 1.40625 twips, which rounds down to 1.
    v.SetAsInches(1.0 / 1024);
    QCOMPARE(v.AsTwips(), 1);
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. `pgTrunc` cuts toward zero,
    // so -2.7 gives -2.
    QCOMPARE(pgRound(2.5), 2);
    QCOMPARE(pgRound(3.5), 4);
    QCOMPARE(pgTrunc(-2.7), -2);
}

void TestPgEngine::equalWriteSendsNothing()
{
    int changes = 0;
    TPgMargins margins(nullptr, [&] { ++changes; });
    // The default left margin is already 0.5 inch (720 twips, as `MarginValues` shows), so writing
    // the same value must not fire the change callback.
    margins.LeftMargin().SetAsInches(0.5);
    QCOMPARE(changes, 0);
    TPgMargins other;
    margins.Assign(other);
    QVERIFY(changes >= 1);
}

void TestPgEngine::paperSizes()
{
    // A4 is defined in millimetres, so the expected inches are the millimetre sizes divided by
    // 25.4. Landscape swaps width and height.
    const TPgPageSize a4 = PaperPageSize(TPgPaperSize::A4, pgPortrait);
    QCOMPARE(a4.width, 210 / 25.4);
    QCOMPARE(a4.height, 297 / 25.4);
    const TPgPageSize a4l = PaperPageSize(TPgPaperSize::A4, pgLandscape);
    QCOMPARE(a4l.width, a4.height);
    // Ledger in portrait comes back as 17 by 11.
    QCOMPARE(PaperPageSize(TPgPaperSize::Ledger, pgPortrait), (TPgPageSize { 17, 11 }));
    QCOMPARE(PaperSizeFromName("Letter"), TPgPaperSize::Letter);
    // Name lookup is case-sensitive, and an unknown name yields `Custom`.
    QCOMPARE(PaperSizeFromName("letter"), TPgPaperSize::Custom);
    QCOMPARE(PaperSizeNames().size(), 22);
}

void TestPgEngine::contentRectA4()
{
    TPgPageList list;
    list.AddPage(-1);
    list.Header().SetHeight(pgInches, 0.25);
    list.Footer().SetHeight(pgInches, 0.5);
    const TPgRectF r = list.ContentRectF();
    // With 0.5 inch default margins, top is 0.5 margin plus 0.25 header, and bottom is the page
    // height minus 0.5 margin and 0.5 footer.
    QCOMPARE(r.left, 0.5);
    QCOMPARE(r.top, 0.75);
    QCOMPARE(r.right, 210 / 25.4 - 0.5);
    QCOMPARE(r.bottom, 297 / 25.4 - (0.5 + 0.5));
    list.Header().SetHeight(pgMillimeters, 3);
    QCOMPARE(list.Header().Height(pgInches), 3 / 25.4);
    // A height of zero switches the band to an automatic, positive height.
    list.Header().SetHeight(pgMillimeters, 0);
    QVERIFY(list.Header().Height(pgInches) > 0); // automatic, even while not visible
}

void TestPgEngine::marginValuesText()
{
    TPgMargins m;
    // The text holds four twip margins followed by two quoted four-field pen groups.
    QCOMPARE(m.MarginValues(), QString("720,720,720,720,\"12632256,1,2,4\",\"12632256,1,2,4\""));
    // Four values alone are accepted and leave the pens at their defaults, which is why the style
    // stays dotted.
    QVERIFY(m.SetMarginValues("1440,1440,1440,1440"));
    QCOMPARE(m.TopMargin().AsInches(), 1.0);
    QCOMPARE(m.Pen().style(), Qt::DotLine);
    // In the pen groups, style field 0 gives a solid line, and the second group's last field
    // becomes `PrinterMarginPenMode`.
    QVERIFY(m.SetMarginValues("100,200,300,400,\"255,2,0,4\",\"0,1,1,14\""));
    QCOMPARE(m.LeftMargin().AsTwips(), 100);
    QCOMPARE(m.Pen().color(), QColor(255, 0, 0));
    QCOMPARE(m.Pen().style(), Qt::SolidLine);
    QCOMPARE(m.PrinterMarginPenMode(), 14);
    TPgMargins back;
    // Writing and reading back must reproduce the same text.
    QVERIFY(back.SetMarginValues(m.MarginValues()));
    QCOMPARE(back.MarginValues(), m.MarginValues());
}

void TestPgEngine::marginValuesRejectsDamage_data()
{
    QTest::addColumn<QString>("text");
    // Only four or six items parse. Each pen group needs four numeric fields with the style inside
    // its range.
    QTest::newRow("three items") << "1,2,3";
    QTest::newRow("five items") << "1,2,3,4,\"0,1,2,4\"";
    QTest::newRow("not a number") << "1,x,3,4";
    QTest::newRow("short pen") << "1,2,3,4,\"0,1\",\"0,1,2,4\"";
    QTest::newRow("pen style out of range") << "1,2,3,4,\"0,1,9,4\",\"0,1,2,4\"";
}

void TestPgEngine::marginValuesRejectsDamage()
{
    QFETCH(QString, text);
    TPgMargins m;
    const QString before = m.MarginValues();
    QString error;
    // A rejected string must report an error and leave every value as it was.
    QVERIFY(!m.SetMarginValues(text, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(m.MarginValues(), before);
}

void TestPgEngine::updateBracketHoldsBack()
{
    TPgPageList list;
    QStringList log;
    TPgPageList::Notifications n;
    n.newPage = [&] { log << "new"; };
    n.pagesChanged = [&] { log << "pages"; };
    n.pageCountChanged = [&] { log << "count"; };
    n.currentPageChanged = [&] { log << "current"; };
    list.SetNotifications(n);
    list.AddPage(-1);
    // Outside an update, one `AddPage` fires count, pages, current and new, in that order.
    QCOMPARE(log, QStringList({ "count", "pages", "current", "new" }));
    log.clear();
    list.BeginUpdate();
    list.AddPage(-1);
    list.AddPage(-1);
    // Inside `BeginUpdate`, current and new still fire for each page, but count and pages are held
    // back.
    QCOMPARE(log, QStringList({ "current", "new", "current", "new" }));
    log.clear();
    list.EndUpdate();
    // `EndUpdate` sends the held-back count and pages notices once, however many pages were added.
    QCOMPARE(log, QStringList({ "count", "pages" }));
    log.clear();
    list.EndUpdate(); // unmatched: nothing
    QVERIFY(log.isEmpty());
}

void TestPgEngine::deletePageRules()
{
    TPgPageList list;
    int currentChanges = 0;
    TPgPageList::Notifications n;
    n.currentPageChanged = [&] { ++currentChanges; };
    list.AddPage(-1);
    list.SetNotifications(n);
    // Deleting the only page leaves a single page, current page 1, and fires no current-page
    // notice.
    list.DeletePage(0);
    QCOMPARE(list.PageCount(), 1);
    QCOMPARE(list.CurrentPage(), 1);
    QCOMPARE(currentChanges, 0);

    for (int i = 0; i < 4; ++i)
        list.AddPage(-1);
    // `AddPage` makes the new page current, so after four additions page 5 (one-based) is current.
    QCOMPARE(list.CurrentPage(), 5);
    currentChanges = 0;
    // `DeletePage` takes a zero-based index. Removing index 4, the current last page, moves
    // current to 4 without a notice.
    list.DeletePage(4);
    QCOMPARE(list.CurrentPage(), 4);
    QCOMPARE(currentChanges, 0);
    list.DeletePage(7); // ignored
    QCOMPARE(list.PageCount(), 4);

    list.Canvas().StretchDraw(
        0, 0, 1, 1, TPgGraphic::FromImage(QImage(4, 4, QImage::Format_RGB32)), pgInches);
    // Clearing leaves one page and empties the graphics resources that `StretchDraw` added.
    list.ClearPages(false, true);
    QCOMPARE(list.PageCount(), 1);
    QCOMPARE(list.CurrentPage(), 1);
    QCOMPARE(list.Resources().Graphics().Count(), 0);
}

void TestPgEngine::orientationRoundTripLedger()
{
    TPgPageList list;
    list.SetPaperSize(TPgPaperSize::Ledger);
    list.AddPage(-1);
    QCOMPARE(list.GetPage(1)->PageSize(), (TPgPageSize { 17, 11 }));
    list.SetOrientation(pgLandscape);
    // Toggling orientation puts the taller side vertical in portrait, so Ledger ends as 11 by 17.
    list.SetOrientation(pgPortrait);
    QCOMPARE(list.GetPage(1)->PageSize(), (TPgPageSize { 11, 17 }));
    // Switching to `Custom` keeps the size the page already has.
    list.SetPaperSize(TPgPaperSize::Custom);
    QCOMPARE(list.GetPage(1)->PageSize(), (TPgPageSize { 11, 17 }));
}

void TestPgEngine::expandTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The numbers 2 and 5 passed below are the page number and the page count.
    QTest::newRow("page of") << "Page {PAGE} of {NUMPAGES}"
                             << "Page 2 of 5";
    // Tokens match only in upper case, and every occurrence is replaced.
    QTest::newRow("lower case kept") << "{page}"
                                     << "{page}";
    QTest::newRow("twice") << "{PAGE}{PAGE}"
                           << "22";
    // The separator argument '/' is written into both the date and the time output.
    QTest::newRow("date") << "{DATE}"
                          << "07/03/2026";
    QTest::newRow("time") << "{TIME}"
                          << "14/35";
}

void TestPgEngine::expandTokens()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QDateTime when(QDate(2026, 3, 7), QTime(14, 35));
    QCOMPARE(
        ExpandTokens(text, 2, 5, pgDefaultDatePattern, pgDefaultTimePattern, when, '/'), expected);
}

void TestPgEngine::gridLineCounts()
{
    TPgPageGrid grid;
    grid.SetGridStyle(pgLines);
    const TPgPageSize a4 = PaperPageSize(TPgPaperSize::A4, pgPortrait);
    // One vertical line is expected per grid step across the width, 21 in all, and 30 down the
    // height.
    QCOMPARE(TPgPageGrid::LineCount(a4.width, grid.GridSpacing().AsInches()), 21);
    QCOMPARE(TPgPageGrid::LineCount(a4.height, grid.GridSpacing().AsInches()), 30);
    const int ppi = 20;
    // Two extra pixels keep the final line inside the image at 20 pixels per inch.
    QImage image(pgRound(a4.width * ppi) + 2, pgRound(a4.height * ppi) + 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    grid.DrawGrid(p, a4, ppi);
    p.end();
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
        // Row 3 crosses every vertical line, so each non-white column counts one line; the count
        // only matches if each line is one pixel wide.
        if (image.pixel(x, 3) != qRgb(255, 255, 255)) ++columns;
    }
    QCOMPARE(columns, 21);
}

void TestPgEngine::headerLineOriginObject()
{
    TPgPageList list;
    list.AddPage(-1);
    list.Header().SetHeight(pgInches, 0.25);
    // Coordinates start at the header line, which sits at 0.75 inch (0.5 margin plus 0.25 header)
    // and at the left margin of 0.5 inch.
    list.Canvas().SetCoordsRelativeTo(pgFromHeaderLine);
    auto *obj = list.Canvas().StretchDraw(
        0, 0, 1, 1, TPgGraphic::FromImage(QImage(2, 2, QImage::Format_RGB32)), pgInches);
    QVERIFY(obj);
    // The object spans x 0.5 to 1.5 and y 0.75 to 1.75, so (0.6, 0.8) hits it and (0.4, 0.8)
    // misses.
    QCOMPARE(list.GetPage(1)->ObjectAt(pgInches, 0.6, 0.8), obj);
    QCOMPARE(list.GetPage(1)->ObjectAt(pgInches, 0.4, 0.8), nullptr);
}

void TestPgEngine::captionPlacement()
{
    const QRect band(100, 50, 200, 30); // edges 100..300
    // Alignment 0, 1 and 2 give left, centre and right placement. The scale multiplies the text
    // width, so 100 wide centres at 100 + (200 − 100)/2 = 150.
    QCOMPARE(TPgHeaderFooterCaption::AlignedX(band, 1.0, 0, 100), 100);
    QCOMPARE(TPgHeaderFooterCaption::AlignedX(band, 1.0, 1, 100), 150);
    QCOMPARE(TPgHeaderFooterCaption::AlignedX(band, 1.0, 2, 100), 200);
    // Wider than the band: centred text starts left of the band.
    QVERIFY(TPgHeaderFooterCaption::AlignedX(band, 3.0, 1, 100) < band.left());

    TPgPageList list;
    list.AddPage(-1);
    list.Header().SetHeight(pgInches, 0.25);
    list.Footer().SetHeight(pgInches, 0.5);
    const TPgPageSize s = list.GetPage(1)->PageSize();
    // At 600 dpi the header starts at the 0.5 inch margin (300) and is 0.25 × 600 = 150 pixels
    // high.
    const QRect h = list.Header().BandRect(list.Margins(), s, 600, 600);
    QCOMPARE(h, QRect(300, 300, pgRound((s.width - 0.5) * 600) - 300, 150));
    const QRect f = list.Footer().BandRect(list.Margins(), s, 600, 600);
    // The footer band runs from 1.0 inch to 0.5 inch above the bottom of the page.
    QCOMPARE(f.top(), pgRound((s.height - 1.0) * 600));
    QCOMPARE(f.top() + f.height(), pgRound((s.height - 0.5) * 600));
}

void TestPgEngine::advancesCarryFractions()
{
    const QVector<double> exact(4, 2.75);
    // Four advances of 2.75 must total exactly 11, so the rounded fractions are carried forward
    // rather than lost.
    const QVector<int> dx = TPgFontMapper::SpreadAdvances(exact);
    int sum = 0;
    for (int d : dx)
        sum += d;
    QCOMPARE(sum, 11);
    // One advance is returned per character of the string.
    const QVector<int> text = TPgFontMapper::Instance().Advances(QFont("Arial", 12), 600, "Hello");
    QCOMPARE(text.size(), 5);
    QVERIFY(text.at(0) > 0);
}

void TestPgEngine::pageRichText_data()
{
    QTest::addColumn<bool>("attached");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("inkInside");
    QTest::addColumn<bool>("inkRightOfRect");
    QTest::newRow("no control draws nothing") << false << true << false << false;
    QTest::newRow("wrapped at the right edge") << true << true << true << false;
    QTest::newRow("unwrapped lines run on") << true << false << true << true;
}

void TestPgEngine::pageRichText()
{
    QFETCH(bool, attached);
    QFETCH(bool, wrap);
    QFETCH(bool, inkInside);
    QFETCH(bool, inkRightOfRect);
    QTextDocument document;
    document.setPlainText(QStringLiteral("A line long enough to wrap inside two inches of page, "
                                         "and more words after it to fill the next line too."));
    TFormatRange range(&document);
    TPgPageList list;
    TPgPage *page = list.AddPage();
    TPgPageRtfInfo &info = page->RtfInfo();
    // Without a control the page has no text to draw, even though a range and a rectangle are set.
    if (attached) info.SetControl(&range);
    // The range end of 1000 is past the end of the document text.
    info.SetRange(0, 1000);
    info.SetWrap(wrap);
    // The rectangle spans one to three inches, which at 96 dpi covers pixels 96 to 288.
    info.Rect().SetRect({ 1, 1, 3, 3 });
    // Hiding header and footer keeps their captions from inking the checked areas.
    page->SetShowHeader(false);
    page->SetShowFooter(false);

    QImage image(8 * 96, 5 * 96, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page->DrawPage(painter, 96, 96, false);
    painter.end();
    const auto inked = [&](const QRect &r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    };
    QCOMPARE(inked(QRect(96, 96, 2 * 96, 2 * 96)), inkInside);
    // The 4-pixel gap past the right edge allows for anti-aliasing at the border; only unwrapped
    // lines should reach beyond it.
    QCOMPARE(
        inked(QRect(3 * 96 + 4, 0, image.width() - 3 * 96 - 4, image.height())), inkRightOfRect);
    QVERIFY(!inked(QRect(0, 0, 96 - 4, image.height()))); // nothing left of the rectangle
    // Nothing may appear below the rectangle either, even when lines are not wrapped.
    QVERIFY(!inked(QRect(0, 3 * 96 + 4, image.width(), image.height() - 3 * 96 - 4)));
}

QTEST_MAIN(TestPgEngine)
#include "tst_pgengine.moc"
