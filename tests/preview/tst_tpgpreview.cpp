/*
 * Drives TPgPreview through its public calls and checks what a user would meet: page count and
 * current page, zoom steps and limits, keyboard scrolling, the painted paper, cursors, mouse, pan
 * and drag events. Listeners registered with RegisterControl receive numbered notification kinds,
 * which Recorder keeps in arrival order so a test can compare whole sequences, while Qt signals
 * are counted or logged through lambdas. Tests that read scroll bars, grab pixels or send mouse
 * and drag events show the widget and wait until it is exposed first. Data-driven tests pair each
 * slot with a _data table of rows.
 */
#include "tpgpaperimage.h"
#include "tpgpreview.h"

#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QScrollBar>
#include <QtTest>

namespace {

// Keeps every notification kind a preview sends it, as plain ints in arrival order, so a test can
// compare the whole sequence at once.
struct Recorder : TPgPreviewListener {
    QList<int> kinds;
    void PreviewNotification(TPgPreview *, TPgNotification kind) override { kinds << int(kind); }
};

} // namespace

class TestTPgPreview : public QObject {
    Q_OBJECT

private slots:
    void startsWithOnePage();
    void updateBracketSilencesControls();
    void destroyedListenerIsForgotten();
    void zoomSteps_data();
    void zoomSteps();
    void zoomLimits();
    void fitWholePage();
    void scrollPercentageKeptAcrossZoom();
    void rendersPaperMarginsGridShadow();
    void keys_data();
    void keys();
    void zoomCursors_data();
    void zoomCursors();
    void paperMouseEvents();
    void panEnds_data();
    void panEnds();
    void dragOverPaper_data();
    void dragOverPaper();
};

void TestTPgPreview::startsWithOnePage()
{
    TPgPreview preview;
    QCOMPARE(preview.PageCount(), 1);
    QCOMPARE(preview.CurrentPage(), 1);
    QCOMPARE(preview.Zoom(), 20);
}

void TestTPgPreview::updateBracketSilencesControls()
{
    TPgPreview preview;
    Recorder rec;
    preview.RegisterControl(&rec);
    // Registering the same listener twice must not double its notifications: each expected kind
    // below appears once.
    preview.RegisterControl(&rec);
    int newPages = 0, pageChanges = 0;
    connect(&preview, &TPgPreview::OnNewPage, [&] { ++newPages; });
    connect(&preview, &TPgPreview::OnPageChanged, [&] { ++pageChanges; });
    // Between BeginUpdate and EndUpdate only the first kind reaches the listener; the rest are
    // held until EndUpdate, which then sends three more in a fixed order.
    preview.BeginUpdate();
    preview.NewPage();
    preview.NewPage();
    QCOMPARE(rec.kinds, QList<int>({ 7043 }));
    preview.EndUpdate();
    QCOMPARE(rec.kinds, QList<int>({ 7043, 7039, 7038, 7044 }));
    // The Qt signals count each call: two NewPage calls give two of each, checked once the bracket
    // is closed.
    QCOMPARE(newPages, 2);
    QCOMPARE(pageChanges, 2);
    rec.kinds.clear();
    // Outside a bracket a single page change sends exactly one notification.
    preview.PrevPage();
    QCOMPARE(rec.kinds, QList<int>({ 7047 }));
}

void TestTPgPreview::destroyedListenerIsForgotten()
{
    TPgPreview preview;
    {
        Recorder rec;
        // The recorder goes out of scope here while still registered; since NewPage notifies
        // listeners, this passes only if the registration does not outlive the recorder.
        preview.RegisterControl(&rec);
    }
    preview.NewPage(); // must not reach the destroyed recorder
    QCOMPARE(preview.PageCount(), 2);
}

void TestTPgPreview::zoomSteps_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("in");
    QTest::addColumn<int>("expected");
    // Rows with increment 15 on the variable scale: results are not start plus or minus 15 (25
    // steps in to 30 and out to 20), 7 does not go lower, and 800 is the ceiling set by
    // SetMaxZoom.
    QTest::newRow("in at 25") << int(pgVariableZoom) << 25 << true << 30;
    QTest::newRow("out at 25") << int(pgVariableZoom) << 25 << false << 20;
    QTest::newRow("out at 7") << int(pgVariableZoom) << 7 << false << 7;
    QTest::newRow("in at 800") << int(pgVariableZoom) << 800 << true << 800;
    // On the fixed scale the step in from 35 lands on 50.
    QTest::newRow("fixed in at 35") << int(pgFixedZoom) << 35 << true << 50;
}

void TestTPgPreview::zoomSteps()
{
    QFETCH(int, style);
    QFETCH(int, start);
    QFETCH(bool, in);
    QFETCH(int, expected);
    TPgPreview preview;
    // Set before SetZoom so the start of 800 survives; with the default limit checked in
    // zoomLimits it would be clamped to 400.
    preview.SetMaxZoom(800);
    preview.SetZoomIncrement(15);
    preview.SetZoomStyle(TPgZoomStyle(style));
    preview.SetZoom(start);
    in ? preview.ZoomIn() : preview.ZoomOut();
    QCOMPARE(preview.Zoom(), expected);
}

void TestTPgPreview::zoomLimits()
{
    TPgPreview preview;
    // With the default limit, 1000 is clamped to 400.
    preview.SetZoom(1000);
    QCOMPARE(preview.Zoom(), 400);
    // A limit below 5 is raised to 5, and lowering the limit pulls the current zoom of 400 down
    // with it.
    preview.SetMaxZoom(3);
    QCOMPARE(preview.MaxZoom(), 5);
    QCOMPARE(preview.Zoom(), 5);
}

void TestTPgPreview::fitWholePage()
{
    TPgPreview preview;
    preview.resize(600, 500);
    preview.SetGutter(20);
    // Picks the zoom at which the whole page, with a gutter of 20, fits the 600 by 500 widget; the
    // result is pinned at 39 percent.
    preview.FitWholePage();
    QCOMPARE(preview.Zoom(), 39);
}

void TestTPgPreview::scrollPercentageKeptAcrossZoom()
{
    TPgPreview preview;
    preview.resize(300, 300);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.SetZoom(100);
    QScrollBar *bar = preview.verticalScrollBar();
    // At 100 percent in a 300-pixel window the page overflows, so the vertical bar has a range to
    // work with.
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    // After zooming, the bar must sit at the same fraction of its new range, within 1 for
    // rounding.
    preview.SetZoom(200);
    QVERIFY(qAbs(bar->value() - bar->maximum() / 2) <= 1);
}

void TestTPgPreview::rendersPaperMarginsGridShadow()
{
    TPgPreview preview;
    preview.resize(400, 500);
    preview.SetGutter(20);
    // Margins in red and the grid as lines, so each feature has a colour the pixel checks below
    // can find.
    preview.Margins().SetVisible(true);
    QPen red(Qt::red);
    preview.Margins().SetPen(red);
    preview.PageGrid().SetGridStyle(pgLines);
    // Two pages, each with a picture filling the content area with blue.
    for (int i = 0; i < 2; ++i) {
        if (i) preview.NewPage();
        QPicture pic;
        QPainter p(&pic);
        p.fillRect(QRect(0, 0, 100, 100), Qt::blue);
        p.end();
        pic.setBoundingRect(QRect(0, 0, 100, 100));
        // The 100 by 100 picture is stretched over the inch rectangle given by 1, 1, 3, 3, which
        // covers the two-inch point that at(2, 2) samples.
        preview.Canvas().StretchDraw(1, 1, 3, 3, TPgGraphic::FromPicture(pic), pgInches);
    }
    preview.SetZoom(40);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QImage image = preview.grab().toImage();
    // Saved beside the test binary so a failing pixel check can be inspected by eye.
    image.save(QStringLiteral(TESSARY_BINARY_DIR "/tst_tpgpreview.png"));

    const QRect page = preview.PaperImage()->PageRect();
    // PageRect is in the paper widget's coordinates; mapTo turns its corner into the preview's,
    // which are the grabbed image's.
    const QPoint origin = preview.PaperImage()->mapTo(&preview, page.topLeft());
    // Maps inches on the page to image pixels at 40 percent with 96 pixels per inch at full size:
    // 2 inches gives pgRound(76.8) = 77 pixels from the page corner.
    const auto at = [&](double xin, double yin) {
        return image.pixelColor(
            origin.x() + pgRound(xin * 96 * 0.4), origin.y() + pgRound(yin * 96 * 0.4));
    };
    QCOMPARE(image.pixelColor(origin + QPoint(7, 3)), QColor(Qt::white)); // between grid lines
    // One pixel left of the page is gutter colour while the page's own left column is black, so
    // the page has a one-pixel black edge.
    QCOMPARE(image.pixelColor(origin + QPoint(-1, page.height() / 3)), UnpackColor(12632256));
    QCOMPARE(image.pixelColor(origin + QPoint(0, page.height() / 3)), QColor(Qt::black));
    // Two pixels right of the page, half way down, is black, but near the top it is gutter colour:
    // the shadow starts below the top edge.
    QCOMPARE(
        image.pixelColor(origin + QPoint(page.width() + 2, page.height() / 2)), QColor(Qt::black));
    QCOMPARE(image.pixelColor(origin + QPoint(page.width() + 2, 2)), UnpackColor(12632256));
    QCOMPARE(at(2, 2), QColor(Qt::blue));
    // The left margin line at half an inch: pgRound(19.2) = 19 pixels in.
    const int marginX = origin.x() + pgRound(0.5 * 96 * 0.4);
    bool redFound = false;
    // Three columns and a 20-row band allow a pixel of rounding either side of the margin line.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int y = origin.y() + 60; y < origin.y() + 80; ++y)
            redFound |= image.pixelColor(marginX + dx, y) == QColor(Qt::red);
    }
    QVERIFY(redFound);
}

void TestTPgPreview::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("hDelta");
    QTest::addColumn<int>("vDelta");
    QTest::addColumn<int>("toEnd"); // -1 both bars to the start, 1 both to the end

    // Line increment 8: a page key moves 10 lines on the vertical bar when it shows.
    QTest::newRow("page down") << int(Qt::Key_PageDown) << false << 100 << 0 << 80 << 0;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << false << 100 << 0 << -80 << 0;
    // Arrow keys move one line step of 8, up and down on the vertical bar, left and right on the
    // horizontal.
    QTest::newRow("down") << int(Qt::Key_Down) << false << 100 << 0 << 8 << 0;
    QTest::newRow("up") << int(Qt::Key_Up) << false << 100 << 0 << -8 << 0;
    QTest::newRow("right") << int(Qt::Key_Right) << false << 100 << 8 << 0 << 0;
    QTest::newRow("left") << int(Qt::Key_Left) << false << 100 << -8 << 0 << 0;
    // Home and End send both bars to their ends, checked through toEnd rather than deltas.
    QTest::newRow("home") << int(Qt::Key_Home) << false << 100 << 0 << 0 << -1;
    QTest::newRow("end") << int(Qt::Key_End) << false << 100 << 0 << 0 << 1;
    // A short landscape page: only the horizontal bar shows and takes the page keys.
    QTest::newRow("page down, horizontal only")
        << int(Qt::Key_PageDown) << true << 25 << 80 << 0 << 0;
    QTest::newRow("page up, horizontal only") << int(Qt::Key_PageUp) << true << 25 << -80 << 0 << 0;
    // Nothing to scroll: the keys do nothing.
    QTest::newRow("page down, no bars") << int(Qt::Key_PageDown) << false << 5 << 0 << 0 << 0;
}

void TestTPgPreview::keys()
{
    QFETCH(int, key);
    QFETCH(bool, landscape);
    QFETCH(int, zoom);
    QFETCH(int, hDelta);
    QFETCH(int, vDelta);
    QFETCH(int, toEnd);
    TPgPreview preview;
    // 300 by 300 at zoom 100 leaves both bars with a range for the portrait rows.
    preview.resize(300, 300);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    if (landscape) preview.SetOrientation(pgLandscape);
    preview.SetZoom(zoom);
    QScrollBar *h = preview.horizontalScrollBar();
    QScrollBar *v = preview.verticalScrollBar();
    // Guards the landscape rows: only the horizontal bar may have a range, or the page keys would
    // be checked on the wrong bar.
    if (landscape) {
        QVERIFY(h->maximum() > 0);
        QCOMPARE(v->maximum(), 0);
    }
    // Starting at mid range leaves room both ways, so a move in the wrong direction shows.
    h->setValue(h->maximum() / 2);
    v->setValue(v->maximum() / 2);
    const int h0 = h->value(), v0 = v->value();
    QTest::keyClick(&preview, Qt::Key(key));
    if (toEnd != 0) {
        QCOMPARE(h->value(), toEnd < 0 ? 0 : h->maximum());
        QCOMPARE(v->value(), toEnd < 0 ? 0 : v->maximum());
    } else {
        // qBound keeps the expectation inside the range, which makes the no-bars row expect 0 on
        // both bars.
        QCOMPARE(h->value(), qBound(0, h0 + hDelta, h->maximum()));
        QCOMPARE(v->value(), qBound(0, v0 + vDelta, v->maximum()));
    }
}

void TestTPgPreview::zoomCursors_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("plus");
    // Slots 101 and 102 give the zoom-in and zoom-out cursors; slot 0, checked below, gives the
    // plain arrow.
    QTest::newRow("zoom in, slot 101") << 101 << true;
    QTest::newRow("zoom out, slot 102") << 102 << false;
}

void TestTPgPreview::zoomCursors()
{
    QFETCH(int, slot);
    QFETCH(bool, plus);
    const QCursor cursor = TPgPreview::ScreenCursor(slot);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    // Both are 32 by 32 bitmaps with the hot spot at 12, 12, where the sign's bar and upright
    // cross.
    QCOMPARE(cursor.hotSpot(), QPoint(12, 12));
    const QImage image = cursor.pixmap().toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    // The bar of the sign is black in both; its upright only in the plus.
    QCOMPARE(image.pixelColor(9, 12), QColor(Qt::black));
    QCOMPARE(image.pixelColor(12, 9) == QColor(Qt::black), plus);
    // The bottom-left corner is transparent, so the cursor is not a filled square.
    QCOMPARE(image.pixelColor(0, 31).alpha(), 0);
    QCOMPARE(TPgPreview::ScreenCursor(0).shape(), Qt::ArrowCursor);
}

void TestTPgPreview::paperMouseEvents()
{
    TPgPreview preview;
    preview.resize(400, 500);
    preview.SetGutter(20);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    TPgPaperImage *paper = preview.PaperImage();
    QStringList order;
    connect(&preview, &TPgPreview::OnMouseDown,
        [&](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
            order << QStringLiteral("down %1,%2").arg(x).arg(y);
        });
    connect(&preview, &TPgPreview::OnPageMouseDown,
        [&](Qt::MouseButton, Qt::KeyboardModifiers, double x, double) {
            order << QStringLiteral("page down %1").arg(x);
        });
    connect(&preview, &TPgPreview::OnMouseUp, [&] { order << "up"; });
    connect(&preview, &TPgPreview::OnPageMouseUp, [&] { order << "page up"; });
    // Pressing exactly on the page corner makes both coordinate systems easy to check: widget
    // pixels in OnMouseDown and page position 0 in OnPageMouseDown.
    const QPoint corner = paper->PageRect().topLeft();
    QTest::mousePress(paper, Qt::LeftButton, {}, corner);
    QTest::mouseRelease(paper, Qt::LeftButton, {}, corner);
    // For press and for release, the plain event comes before the page event.
    QCOMPARE(order,
        (QStringList { QStringLiteral("down %1,%2").arg(corner.x()).arg(corner.y()), "page down 0",
            "up", "page up" }));
    // A click on the paper also gives the preview keyboard focus.
    QVERIFY(preview.hasFocus());
}

void TestTPgPreview::panEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button released on the paper") << "release";
    QTest::newRow("mouse leaves the paper") << "leave paper";
    QTest::newRow("mouse leaves the preview") << "leave preview";
}

void TestTPgPreview::panEnds()
{
    QFETCH(QString, how);
    TPgPreview preview;
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    int leaves = 0;
    connect(&preview, &TPgPreview::OnMouseLeave, [&] { ++leaves; });
    // BeginPan sets a pointing-hand override cursor; each way of ending must remove it, leaving no
    // override at all.
    preview.BeginPan();
    QVERIFY(preview.IsPanning());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    if (how == "release")
        QTest::mouseRelease(preview.PaperImage(), Qt::LeftButton, {}, QPoint(50, 50));
    else if (how == "leave paper")
        QCoreApplication::sendEvent(preview.PaperImage(), &leave);
    else
        QCoreApplication::sendEvent(&preview, &leave);
    QVERIFY(!preview.IsPanning());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // OnMouseLeave is emitted only when the paper is left; leaving the preview itself ends the pan
    // without it.
    QCOMPARE(leaves, how == "leave paper" ? 1 : 0);
}

void TestTPgPreview::dragOverPaper_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("nobody listens: refused") << false << false << false;
    QTest::newRow("listener accepts") << true << false << true;
    QTest::newRow("listener refuses") << true << true << false;
}

void TestTPgPreview::dragOverPaper()
{
    QFETCH(bool, listening);
    QFETCH(bool, refuse);
    QFETCH(bool, accepted);
    TPgPreview preview;
    preview.resize(400, 500);
    preview.SetGutter(20);
    // At 50 percent one inch is 48 pixels, the scale the listener's values are checked against.
    preview.SetZoom(50);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QList<double> seen;
    if (listening)
        connect(&preview, &TPgPreview::OnPageDragOver,
            [&](QObject *, double x, double y, TPgDragState state, bool *accept) {
                seen << x << y << state;
                if (refuse) *accept = false;
            });
    // One inch right and two down from the page corner: 48 and 96 pixels at 50 %.
    const QPoint at = preview.PaperImage()->PageRect().topLeft() + QPoint(48, 96);
    QMimeData data;
    data.setText(QStringLiteral("x"));
    // Qt delivers moves only within a real drag; the enter carries the same answer.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    // Cleared before sending so the value read afterwards is the paper's own answer.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(preview.PaperImage(), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (listening) {
        // Three values: x and y in inches, 1 and 2 here, then the drag state.
        QCOMPARE(seen.size(), 3);
        QVERIFY(qAbs(seen[0] - 1.0) < 1e-9);
        QVERIFY(qAbs(seen[1] - 2.0) < 1e-9);
        QCOMPARE(int(seen[2]), int(pgDragEnter));
    }
}

QTEST_MAIN(TestTPgPreview)
#include "tst_tpgpreview.moc"
