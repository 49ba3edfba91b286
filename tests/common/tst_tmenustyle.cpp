#include "tmenustyle.h"

#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A context menu as the document window builds one: captions with mnemonics and
// shortcuts, a long hint, a disabled item, a titled group, a checked item and a submenu.
struct SampleMenu {
    QMenu menu;
    QAction *cut, *paste, *hinted, *disabled, *section, *checked, *sub;
    SampleMenu()
    {
        cut = menu.addAction(QStringLiteral("Cu&t"));
        cut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
        paste = menu.addAction(QStringLiteral("&Paste"));
        paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
        menu.addSeparator();
        hinted = menu.addAction(QStringLiteral("Windows Enhanced Metafile (*.emf)"));
        hinted->setStatusTip(
            QStringLiteral("One vector picture per page, for programs that place pictures"));
        disabled = menu.addAction(QStringLiteral("Clear &All"));
        disabled->setEnabled(false);
        section = menu.addSection(QStringLiteral("Digital Image Formats"));
        checked = menu.addAction(QStringLiteral("A4"));
        checked->setCheckable(true);
        checked->setChecked(true);
        for (QAction *a : menu.actions())
            a->setShortcutVisibleInContextMenu(true);
        TMenuStyle::Apply(&menu);
        // Given after Apply(): it takes the look as well.
        QMenu *standard = menu.addMenu(QStringLiteral("Standard Formatting"));
        standard->addAction(QStringLiteral("All Caps"));
        sub = standard->menuAction();
    }
    QImage shown()
    {
        menu.popup(QPoint(10, 10));
        if (!QTest::qWaitForWindowExposed(&menu)) return {};
        return menu.grab().toImage();
    }
};

int boldWidth(const QString &caption)
{
    return QFontMetrics(TMenuStyle::CaptionFont())
        .size(Qt::TextSingleLine | Qt::TextShowMnemonic, caption)
        .width();
}
} // namespace

class TestTMenuStyle : public QObject {
    Q_OBJECT

private slots:
    void everyMenuOfTheTreeTakesTheStyle()
    {
        SampleMenu m;
        QCOMPARE(m.menu.style(), TMenuStyle::Instance());
        QCOMPARE(m.sub->menu()->style(), TMenuStyle::Instance());
        QCOMPARE(m.menu.font(), TMenuStyle::ItemFont());
    }

    // Items are as wide as their bold caption (and its shortcut) or their hint, so
    // nothing is clipped: the column, the caption and its insets, the shortcut.
    void itemsFitWhatTheyDraw()
    {
        SampleMenu m;
        m.shown();
        const QFontMetrics normal(TMenuStyle::ItemFont());
        const int shortcut = normal.horizontalAdvance(
            QKeySequence(QStringLiteral("Ctrl+X")).toString(QKeySequence::NativeText));
        const QRect cut = m.menu.actionGeometry(m.cut);
        QVERIFY2(cut.width() >= TMenuStyle::IconColumn + 4 + boldWidth("Cu&t") + 8 + shortcut + 4,
            qPrintable(QString::number(cut.width())));
        const QRect hinted = m.menu.actionGeometry(m.hinted);
        QVERIFY(hinted.width()
            >= TMenuStyle::IconColumn + 4 + normal.horizontalAdvance(m.hinted->statusTip()) + 4);
        QVERIFY(hinted.width() >= TMenuStyle::IconColumn + 4 + boldWidth(m.hinted->text()) + 4);
        // The widest item alone: measured in normal weight, its bold caption would be cut.
        QMenu single;
        QAction *jpeg
            = single.addAction(QStringLiteral("Joint Photographic Experts Group (*.jpg)"));
        TMenuStyle::Apply(&single);
        single.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&single));
        QVERIFY(single.actionGeometry(jpeg).width()
            >= TMenuStyle::IconColumn + 4 + boldWidth(jpeg->text()) + 4);
        // Two lines for an item with a hint, a title for the group.
        const QFontMetrics bold(TMenuStyle::CaptionFont());
        QCOMPARE(hinted.height(), bold.height() + normal.height() + 17);
        QCOMPARE(m.menu.actionGeometry(m.section).height(), bold.height() + 12);
        QVERIFY(m.menu.actionGeometry(m.section).width()
            >= boldWidth(QStringLiteral("Digital Image Formats")) + 18);
    }

    // Two items with one caption: the menu is wide enough for the wider of their hints,
    // whichever of them comes first.
    void sameCaptionTakesTheWiderHint()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Save"))->setStatusTip(QStringLiteral("Short"));
        QAction *longer = menu.addAction(QStringLiteral("Save"));
        longer->setStatusTip(
            QStringLiteral("A much longer hint that is wider than anything else in this menu"));
        TMenuStyle::Apply(&menu);
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const QFontMetrics normal(TMenuStyle::ItemFont());
        QVERIFY(menu.actionGeometry(longer).width()
            >= TMenuStyle::IconColumn + 4 + normal.horizontalAdvance(longer->statusTip()) + 4);
    }

    void drawing()
    {
        SampleMenu m;
        m.menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&m.menu));
        m.menu.setActiveAction(m.paste);
        const QImage image = m.menu.grab().toImage();
        const auto at = [&](QAction *a, int x, int dy) {
            const QRect r = m.menu.actionGeometry(a);
            return QColor(image.pixel(r.left() + x, r.top() + r.height() / 2 + dy));
        };
        // The grey icon column: darkest in its middle.
        QCOMPARE(at(m.cut, TMenuStyle::IconColumn / 2 - 1, 0).red(), 185);
        QCOMPARE(at(m.cut, TMenuStyle::IconColumn + 2, -8), QColor(243, 243, 243));
        // The highlighted item: white at its top, its rounded frame's grey at the middle of its
        // edge.
        const QRect paste = m.menu.actionGeometry(m.paste);
        QCOMPARE(QColor(image.pixel(paste.center().x(), paste.top() + 1)), QColor(255, 255, 255));
        QCOMPARE(QColor(image.pixel(paste.right(), paste.center().y())), QColor(181, 181, 181));
        // A group title on its own grey.
        QCOMPARE(at(m.section, 4, 0), QColor(216, 216, 216));
        // The checked item's column shows the highlight's colours, not the grey.
        QVERIFY(at(m.checked, TMenuStyle::IconColumn / 2 - 1, -6).red() > 195);
    }

    // Keys work as in any menu: arrows skip separators, titles and disabled items,
    // a mnemonic letter runs its item.
    void keyboard()
    {
        SampleMenu m;
        m.menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&m.menu));
        m.menu.setActiveAction(m.hinted);
        QTest::keyClick(&m.menu, Qt::Key_Down);
        QCOMPARE(m.menu.activeAction(), m.checked);
        m.menu.setActiveAction(m.disabled);
        QVERIFY(m.menu.activeAction() != m.disabled);
        QSignalSpy pasted(m.paste, &QAction::triggered);
        QTest::keyClick(&m.menu, Qt::Key_P);
        QCOMPARE(pasted.count(), 1);
    }
};

QTEST_MAIN(TestTMenuStyle)
#include "tst_tmenustyle.moc"
