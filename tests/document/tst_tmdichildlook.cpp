#include "tmdichild.h"
#include "trichedit.h"

#include <QHash>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOption>
#include <QToolButton>
#include <QtTest>

namespace {
/// Notes the palette each control hands the style when it draws.
class PaletteRecorder : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
        QPainter *painter, const QWidget *widget) const override
    {
        drawn[widget] = option->palette;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    mutable QHash<const QWidget *, QPalette> drawn;
};

/// The controls of a document window whose pictures the style caches.
QList<QWidget *> cachedControls(TMDIChild &window)
{
    return { window.findChild<QSlider *>(QStringLiteral("ZoomBar")),
        window.Editor()->verticalScrollBar(), window.Editor()->horizontalScrollBar() };
}
} // namespace

// Document windows that look the same hand the style the same palettes and icons, so the
// pictures the style and Qt's icons cache for one window serve the next: closing windows
// and opening new ones all day does not fill the pixmap cache with copies.
class TestTMDIChildLook : public QObject {
    Q_OBJECT
private slots:
    void windowsShareWhatTheStyleCaches()
    {
        PaletteRecorder recorder;
        const QPalette application = QApplication::palette();
        QList<QPalette> first;
        for (int round = 0; round < 2; ++round) {
            TMDIChild window(nullptr, QStringLiteral("New Document"));
            window.resize(900, 700);
            const QList<QWidget *> controls = cachedControls(window);
            for (int i = 0; i < controls.size(); ++i) {
                QWidget *control = controls[i];
                QVERIFY(control);
                control->setStyle(&recorder);
                control->grab();
                QVERIFY2(recorder.drawn.contains(control), qPrintable(control->objectName()));
                const QPalette drawn = recorder.drawn.take(control);
                // What is drawn keeps the colours the window gives the control.
                QCOMPARE(drawn, control->palette());
                QVERIFY(drawn != application);
                if (round == 0)
                    first << drawn;
                else
                    QCOMPARE(drawn.cacheKey(), first[i].cacheKey());
                control->setStyle(nullptr);
            }
        }
        // The style's own icons are asked for once, not made anew for each window.
        TMDIChild one(nullptr, QStringLiteral("New Document"));
        TMDIChild two(nullptr, QStringLiteral("New Document"));
        QCOMPARE(one.findChild<QToolButton *>(QStringLiteral("btnClose"))->icon().cacheKey(),
            two.findChild<QToolButton *>(QStringLiteral("btnClose"))->icon().cacheKey());
    }
};

QTEST_MAIN(TestTMDIChildLook)
#include "tst_tmdichildlook.moc"
