#include "tquietscrollbar.h"

#include <QProxyStyle>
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

    void aNewStyleIsDrawnAnew()
    {
        QWidget window;
        TQuietScrollBar bar(Qt::Horizontal, &window);
        QScrollBar plain(Qt::Horizontal, &window);
        bar.resize(300, 14);
        bar.setRange(0, 100);
        const QImage before = drawing(bar);
        QProxyStyle style(QStringLiteral("Windows"));
        bar.setStyle(&style);
        const QImage after = drawing(bar);
        QVERIFY(after != before);
        plain.setStyle(&style);
        QVERIFY(sameLook(after, plainDrawing(plain, bar)));
    }
};

QTEST_MAIN(TestTQuietScrollBar)
#include "tst_tquietscrollbar.moc"
