#include "tquietscrollbar.h"

#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QtTest>

namespace {
/// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

/// Fusion with the scroll bar's buttons and groove in another colour: the parts stay where
/// they are.
class ColouringStyle : public QProxyStyle {
public:
    ColouringStyle()
        : QProxyStyle(QStringLiteral("Fusion"))
    {
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
        QPainter *painter, const QWidget *widget) const override
    {
        QStyleOptionSlider coloured(*qstyleoption_cast<const QStyleOptionSlider *>(option));
        coloured.palette.setColor(QPalette::Button, QColor(200, 40, 40));
        coloured.palette.setColor(QPalette::Window, QColor(200, 40, 40));
        QProxyStyle::drawComplexControl(control, &coloured, painter, widget);
    }
};

QImage drawing(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

/// Whether two drawings look the same: the picture the bar keeps is composed over the
/// window's colour, which may round a shaded pixel a level or two differently.
bool sameLook(const QImage &a, const QImage &b)
{
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 4 || qAbs(qGreen(p) - qGreen(q)) > 4
                || qAbs(qBlue(p) - qBlue(q)) > 4)
                return false;
        }
    }
    return true;
}

/// A plain scroll bar beside the one tested, brought to its state for each comparison.
QImage plainDrawing(QScrollBar &plain, const QScrollBar &bar)
{
    plain.resize(bar.size());
    plain.setRange(bar.minimum(), bar.maximum());
    plain.setPageStep(bar.pageStep());
    plain.setValue(bar.value());
    return drawing(plain);
}
} // namespace

// The editor of a long document sets its scroll bar's range at nearly every key; the bar
// must look exactly like a plain one, yet repaint only when that look changes.
class TestTQuietScrollBar : public QObject {
    Q_OBJECT
private slots:
    void repaintsOnlyWhenTheLookChanges()
    {
        QWidget window;
        window.resize(100, 700);
        TQuietScrollBar bar(Qt::Vertical, &window);
        QScrollBar plain(Qt::Vertical, &window);
        // Away from the pointer, which the bar would show.
        bar.move(20, 20);
        plain.move(60, 20);
        bar.resize(14, 600);
        bar.setRange(0, 2'000'000);
        bar.setPageStep(600);
        bar.setValue(1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QVERIFY(sameLook(drawing(bar), plainDrawing(plain, bar)));

        PaintCounter counter(&bar);
        // A longer range and a step down move the handle by less than a pixel.
        bar.setRange(0, 2'000'300);
        bar.setValue(1020);
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);
        QVERIFY(sameLook(drawing(bar), plainDrawing(plain, bar)));

        // Halfway down the handle moves; at the end the arrow's state changes too.
        for (const int value : { 1'000'000, 2'000'300, 0 }) {
            counter.paints = 0;
            bar.setValue(value);
            QCoreApplication::processEvents();
            QVERIFY2(counter.paints > 0, qPrintable(QString::number(value)));
            QVERIFY(sameLook(drawing(bar), plainDrawing(plain, bar)));
        }
    }

    // What the bar shows changes while its handle stays: it is drawn anew, like a plain
    // bar in the same state.
    void aChangedLookIsDrawnAnew_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("a style that only colours") << 0;
        QTest::newRow("a new palette") << 1;
        QTest::newRow("the window no longer active") << 2;
    }

    void aChangedLookIsDrawnAnew()
    {
        QFETCH(int, change);
        QWidget window;
        window.resize(400, 120);
        QPalette inactiveGreen = window.palette();
        for (const QPalette::ColorRole role : { QPalette::Button, QPalette::Window })
            inactiveGreen.setColor(QPalette::Inactive, role, QColor(40, 160, 40));
        window.setPalette(inactiveGreen);
        TQuietScrollBar bar(Qt::Horizontal, &window);
        QScrollBar plain(Qt::Horizontal, &window);
        bar.setGeometry(20, 20, 300, 14);
        plain.move(20, 60);
        bar.setRange(0, 100);
        QWidget other;
        other.show();
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QImage before = drawing(bar);

        ColouringStyle style;
        switch (change) {
        case 0:
            bar.setStyle(&style);
            plain.setStyle(&style);
            break;
        case 1: {
            QPalette red = bar.palette();
            red.setColor(QPalette::Button, Qt::red);
            bar.setPalette(red);
            plain.setPalette(red);
            break;
        }
        default:
            QApplication::setActiveWindow(&other);
            QTRY_VERIFY(!window.isActiveWindow());
            break;
        }
        QCoreApplication::processEvents();
        const QImage after = drawing(bar);
        QVERIFY(after != before);
        QVERIFY(sameLook(after, plainDrawing(plain, bar)));
    }
};

QTEST_MAIN(TestTQuietScrollBar)
#include "tst_tquietscrollbar.moc"
