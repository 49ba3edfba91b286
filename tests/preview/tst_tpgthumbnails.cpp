/*
 * Checks that the thumbnail strip mirrors a preview's pages. When bound, it builds one thumbnail
 * per page. It rebuilds once when each BeginUpdate/EndUpdate bracket closes, and it reuses the
 * thumbnail widgets it already has. Exactly one thumbnail stays selected, in step with the
 * preview's 1-based current page. The thumbnails sit in a column, a row or a grid four wide.
 * setPages resets a preview to a page count inside one bracket. PaintLog is installed as an event
 * filter on each thumbnail, so a test can see which thumbnails repainted after an edit.
 */
#include "tpgpage.h"
#include "tpgpreview.h"
#include "tpgthumbnail.h"
#include "tpgthumbnails.h"

#include <QScrollBar>
#include <QtTest>

namespace {

// The loop adds count − 1 pages to the page the cleared preview holds, since the tests expect
// count thumbnails afterwards: a count of 3 adds 2 pages. A count of 0 or 1 adds none.
void setPages(TPgPreview &preview, int count)
{
    // The bracket makes the strip rebuild once at EndUpdate rather than once for each page added.
    preview.BeginUpdate();
    preview.Clear();
    for (int i = 1; i < count; ++i)
        preview.NewPage();
    preview.EndUpdate();
}

/// Notes which of the watched widgets painted.
class PaintLog : public QObject {
public:
    QSet<QObject *> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) painted.insert(watched);
        // Returning false lets the paint go on to the thumbnail; the filter only records which
        // object received it.
        return false;
    }
};

/// How the pages change inside one update bracket, as a repagination would change them.
enum class Edit {
    None,
    PageLaidOutAgain,
    PageFreedAndMadeAgain,
    PageChangedInPlace,
    PageAdded,
    // The footer is set to show {NUMPAGES}, so adding a page changes what every shown page draws.
    PageAddedAndCounted,
    Margins,
    Header,
    Grid
};

} // namespace

// The metatype lets QTest::addColumn<Edit> and QFETCH carry the enum in data rows.
Q_DECLARE_METATYPE(Edit)

class TestTPgThumbnails : public QObject {
    Q_OBJECT

private slots:
    void followsPreviewPages();
    void rebuildKeepsThumbnails_data();
    void rebuildKeepsThumbnails();
    void captions_data();
    void captions();
    void layouts_data();
    void layouts();
    void backgroundCaptionContrast();
    void clickSelectsPageButNotDuringUpdate();
    void destroyedPreviewEmptiesStrip();
    void columnWiderThanTheStripStaysAtTheLeft();
    void onlyChangedPagesRepaint_data();
    void onlyChangedPagesRepaint();
};

void TestTPgThumbnails::followsPreviewPages()
{
    TPgThumbnails strip;
    QCOMPARE(strip.ThumbnailCount(), 0);
    TPgPreview preview;
    strip.SetPreview(&preview);
    // Binding alone builds a thumbnail for the one page a fresh preview has, and selects it.
    QCOMPARE(strip.ThumbnailCount(), 1);
    QVERIFY(strip.Thumbnail(0)->Selected());

    // Inside the bracket nothing changes; at its end the strip rebuilds once.
    preview.BeginUpdate();
    preview.NewPage();
    preview.NewPage();
    QCOMPARE(strip.ThumbnailCount(), 1);
    QVERIFY(strip.IsUpdating());
    preview.EndUpdate();
    QCOMPARE(strip.ThumbnailCount(), 3);
    // SelectedIndex is 0-based while the preview's pages are 1-based: after two NewPage calls the
    // test expects page 3 to be current, which is index 2.
    QCOMPARE(strip.SelectedIndex(), 2);
    QVERIFY(strip.Thumbnail(2)->Selected());
    QVERIFY(!strip.Thumbnail(0)->Selected());

    // Changing the current page outside a bracket moves the selection at once, without a rebuild.
    preview.SetCurrentPage(1);
    QCOMPARE(strip.SelectedIndex(), 0);
    QVERIFY(strip.Thumbnail(0)->Selected());
    QVERIFY(!strip.Thumbnail(2)->Selected());

    // The thumbnails' zoom is ThumbSize + 2 percent.
    strip.SetThumbSize(14);
    // The test expects a ThumbSize of 14 to give a zoom of 14 + 2 = 16.
    QCOMPARE(strip.Thumbnail(0)->Zoom(), 16);
    // Unbinding removes every thumbnail.
    strip.SetPreview(nullptr);
    QCOMPARE(strip.ThumbnailCount(), 0);
}

void TestTPgThumbnails::rebuildKeepsThumbnails_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("same count") << 3 << 3;
    QTest::newRow("more pages") << 3 << 5;
    QTest::newRow("fewer pages") << 5 << 2;
}

void TestTPgThumbnails::rebuildKeepsThumbnails()
{
    QFETCH(int, before);
    QFETCH(int, after);
    TPgThumbnails strip;
    TPgPreview preview;
    strip.SetPreview(&preview);
    setPages(preview, before);
    // QPointer turns a thumbnail deleted by the rebuild into null rather than a dangling pointer,
    // which the check for surplus thumbnails relies on.
    QList<QPointer<TPgThumbnail>> old;
    for (int i = 0; i < before; ++i)
        old.append(strip.Thumbnail(i));

    // A new pagination rebinds the thumbnails there instead of making them again.
    setPages(preview, after);
    QCOMPARE(strip.ThumbnailCount(), after);
    // Each thumbnail in the range both paginations share must be the very same object, now rebound
    // to a possibly new page.
    for (int i = 0; i < std::min(before, after); ++i)
        QCOMPARE(strip.Thumbnail(i), old[i].data());
    // The surplus thumbnails are deleted: going from 5 pages to 2 leaves old[2], old[3] and old[4]
    // null.
    for (int i = after; i < before; ++i)
        QVERIFY(!old[i]);
    int selected = 0;
    for (int i = 0; i < after; ++i) {
        // Thumbnail i shows page i + 1, because the preview numbers its pages from 1.
        QCOMPARE(strip.Thumbnail(i)->Page(), preview.GetPage(i + 1));
        selected += strip.Thumbnail(i)->Selected() ? 1 : 0;
    }
    QCOMPARE(selected, 1);
    // setPages leaves some page current, and only that page's thumbnail (CurrentPage − 1) may be
    // selected.
    QVERIFY(strip.Thumbnail(preview.CurrentPage() - 1)->Selected());
}

void TestTPgThumbnails::captions_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("third");
    QTest::newRow("Page: #") << "Page: #"
                             << "Page: 3";
    QTest::newRow("Page #") << "Page #"
                            << "Page 3";
    QTest::newRow("two marks") << "# of #"
                               << "3 of 3";
    // A pattern with no # mark is shown unchanged.
    QTest::newRow("no mark") << "Page"
                             << "Page";
}

void TestTPgThumbnails::captions()
{
    QFETCH(QString, pattern);
    QFETCH(QString, third);
    TPgPreview preview;
    setPages(preview, 3);
    TPgThumbnails strip;
    strip.SetPreview(&preview);
    strip.SetPageCaptions(pattern);
    // Index 2 is the third of the three pages.
    QCOMPARE(strip.Thumbnail(2)->Caption(), third);
}

void TestTPgThumbnails::layouts_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<QPoint>>("cells"); // (column, row) of each thumbnail
    QTest::newRow("vertical") << int(pgThumbVert) << 3
                              << QList<QPoint> { { 0, 0 }, { 0, 1 }, { 0, 2 } };
    QTest::newRow("horizontal") << int(pgThumbHorz) << 3
                                << QList<QPoint> { { 0, 0 }, { 1, 0 }, { 2, 0 } };
    // The grid wraps after four columns, so nine pages fill rows 0 and 1 and put the ninth at
    // column 0 of row 2.
    QTest::newRow("grid of 4, 9 pages") << int(pgThumbGrid) << 9
                                        << QList<QPoint> { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 },
                                               { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 0, 2 } };
}

void TestTPgThumbnails::layouts()
{
    QFETCH(int, layout);
    QFETCH(int, pages);
    QFETCH(QList<QPoint>, cells);
    TPgPreview preview;
    setPages(preview, pages);
    TPgThumbnails strip;
    strip.SetLayout(TPgThumbNailLayout(layout));
    QFont font;
    font.setPixelSize(13);
    strip.SetCaptionFont(font);
    strip.SetPreview(&preview);
    QCOMPARE(strip.CaptionBand(), 17);
    QCOMPARE(strip.ThumbnailCount(), pages);
    // For A4 the expected size works out as 64 × 100. Across, 96 × 8.26 × 0.06 ≈ 47.6 rounds to
    // 48, plus 16. Down, 96 × 11.69 × 0.06 ≈ 67.3 rounds to 67, plus 16 + 17.
    const QSize size = strip.Thumbnail(0)->size();
    // Paper pixels at 6 % of A4 plus the gutters: 8 around, 8 + 17 below.
    QCOMPARE(size, QSize(qRound(96 * 8.26 * 0.06) + 16, qRound(96 * 11.69 * 0.06) + 16 + 17));
    for (int i = 0; i < pages; ++i) {
        // Neighbours share one pixel column or row.
        const QPoint expected(
            cells[i].x() * (size.width() - 1), cells[i].y() * (size.height() - 1));
        // With 64-pixel-wide thumbnails the pitch is 63, so the cell at column 1 starts at x = 63
        // and overlaps its neighbour's border by one pixel.
        QCOMPARE(strip.Thumbnail(i)->pos(), expected);
    }
}

void TestTPgThumbnails::backgroundCaptionContrast()
{
    TPgPreview preview;
    TPgThumbnails strip;
    strip.SetPreview(&preview);
    strip.SetSelectedColor(QColor(0, 128, 192));
    // Under the default highlight style the caption takes the selected colour.
    QCOMPARE(strip.Thumbnail(0)->CaptionColor(), QColor(0, 128, 192));
    strip.SetHighlightStyle(pgBackground);
    // Under pgBackground the test expects the caption of the selected thumbnail to turn yellow
    // rather than use the selected colour.
    QCOMPARE(strip.Thumbnail(0)->CaptionColor(), QColor(255, 255, 0));
}

void TestTPgThumbnails::clickSelectsPageButNotDuringUpdate()
{
    TPgPreview preview;
    setPages(preview, 4);
    TPgThumbnails strip;
    strip.SetPreview(&preview);
    // setPages leaves the last page current, so page 4 is selected before the click.
    QCOMPARE(preview.CurrentPage(), 4);
    QTest::mouseClick(strip.Thumbnail(1), Qt::LeftButton);
    QCOMPARE(preview.CurrentPage(), 2);
    QCOMPARE(strip.SelectedIndex(), 1);

    preview.BeginUpdate();
    // While the preview is inside an update bracket, a click must change neither the preview's
    // page nor the selection.
    QTest::mouseClick(strip.Thumbnail(0), Qt::LeftButton);
    QCOMPARE(preview.CurrentPage(), 2);
    QCOMPARE(strip.SelectedIndex(), 1);
    preview.EndUpdate();
}

void TestTPgThumbnails::destroyedPreviewEmptiesStrip()
{
    TPgThumbnails strip;
    {
        TPgPreview preview;
        setPages(preview, 2);
        strip.SetPreview(&preview);
        QCOMPARE(strip.ThumbnailCount(), 2);
    }
    // Destroying the preview makes the strip drop its pointer and its thumbnails, with no call
    // from the test.
    QCOMPARE(strip.Preview(), nullptr);
    QCOMPARE(strip.ThumbnailCount(), 0);
}

void TestTPgThumbnails::columnWiderThanTheStripStaysAtTheLeft()
{
    TPgPreview preview;
    preview.SetOrientation(pgLandscape);
    TPgThumbnails strip;
    strip.SetLayout(pgThumbVert);
    strip.SetThumbSize(14);
    strip.resize(150, 300); // a landscape A4 page at 16 % is 180 pixels wide
    strip.SetPreview(&preview);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    // The pages are set only after the strip is shown, so the layout works with the real size of
    // the viewport.
    setPages(preview, 6);
    // The thumbnail is wider than the viewport, so the strip can scroll sideways at all.
    QVERIFY(strip.Thumbnail(0)->width() > strip.viewport()->width());
    preview.SetCurrentPage(4);
    QCOMPARE(strip.SelectedIndex(), 3);
    // Selecting page 4 scrolls down to bring it into view, while the horizontal bar stays at 0 so
    // the thumbnail's left edge stays visible.
    QVERIFY(strip.verticalScrollBar()->value() > 0);
    QCOMPARE(strip.horizontalScrollBar()->value(), 0);
}

void TestTPgThumbnails::onlyChangedPagesRepaint_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QList<int>>("repainted");
    const QList<int> all { 0, 1, 2, 3, 4 };
    QTest::newRow("nothing") << Edit::None << QList<int>();
    QTest::newRow("page laid out again") << Edit::PageLaidOutAgain << QList<int> { 2 };
    // The new page may well take the freed one's memory.
    QTest::newRow("page freed and made again") << Edit::PageFreedAndMadeAgain << QList<int> { 2 };
    QTest::newRow("page changed in place") << Edit::PageChangedInPlace << QList<int> { 3 };
    // While a long document's pages are counted, those shown stay as they are, unless a
    // header or footer shows the page count.
    QTest::newRow("page added") << Edit::PageAdded << QList<int>();
    QTest::newRow("page added, the footer counts pages") << Edit::PageAddedAndCounted << all;
    QTest::newRow("margins") << Edit::Margins << all;
    QTest::newRow("header") << Edit::Header << all;
    QTest::newRow("grid") << Edit::Grid << all;
}

void TestTPgThumbnails::onlyChangedPagesRepaint()
{
    QFETCH(Edit, edit);
    QFETCH(QList<int>, repainted);
    TPgPreview preview;
    setPages(preview, 5);
    // The selected page stays where it is, whatever the edit below does to the last one.
    preview.SetCurrentPage(1);
    if (edit == Edit::PageAddedAndCounted) {
        preview.Footer().SetVisible(true);
        preview.Footer().CaptionRight().SetCaption(QStringLiteral("{PAGE} of {NUMPAGES}"));
    }
    TPgThumbnails strip;
    // The strip is shown, and the test waits until it is exposed and settled, so the first paints
    // are over before the log is installed. Only paints caused by the edit are then recorded.
    strip.resize(800, 150);
    strip.SetPreview(&preview);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QTest::qWait(50);
    PaintLog log;
    for (int i = 0; i < strip.ThumbnailCount(); ++i)
        strip.Thumbnail(i)->installEventFilter(&log);

    preview.BeginUpdate();
    TPgPageList &list = preview.PageList();
    switch (edit) {
    case Edit::None:
        break;
    case Edit::PageLaidOutAgain:
        // The test expects only thumbnail 2 to repaint after this replacement.
        list.ReplacePages(2, 1, 1);
        break;
    case Edit::PageFreedAndMadeAgain:
        list.ReplacePages(2, 1, 0);
        list.ReplacePages(2, 0, 1);
        break;
    case Edit::PageChangedInPlace:
        // GetPage is 1-based, so page 4 is thumbnail 3, the one expected to repaint.
        preview.GetPage(4)->SetShowHeader(false);
        break;
    case Edit::PageAdded:
    case Edit::PageAddedAndCounted:
        list.ReplacePages(5, 0, 1); // as the page layout appends the pages it has counted
        break;
    case Edit::Margins:
        QVERIFY(preview.SetMarginValues(QStringLiteral("1440,1440,1440,1440")));
        break;
    case Edit::Header:
        preview.Header().SetShowLine(!preview.Header().ShowLine());
        break;
    case Edit::Grid:
        preview.PageGrid().SetGridStyle(pgLines);
        break;
    }
    // The repaints happen after EndUpdate; the short wait lets queued paint events arrive.
    preview.EndUpdate();
    QTest::qWait(50);

    QList<int> painted;
    // Only the first five thumbnails are checked, so a thumbnail made for an added sixth page does
    // not count.
    for (int i = 0; i < 5; ++i) {
        if (log.painted.contains(strip.Thumbnail(i))) painted.append(i);
    }
    // The lists are compared in order, so they must match exactly, with no extra or missing
    // repaints.
    QCOMPARE(painted, repainted);
}

QTEST_MAIN(TestTPgThumbnails)
#include "tst_tpgthumbnails.moc"
