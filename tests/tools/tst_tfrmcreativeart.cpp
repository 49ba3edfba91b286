#include "tfrmcreativeart.h"

#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QtTest>

class TestTfrmCreativeArt : public QObject {
    Q_OBJECT

    template <typename T> static T *control(TfrmCreativeArt &dialog, const char *name)
    {
        T *c = dialog.findChild<T *>(QString::fromLatin1(name));
        if (!c) qFatal("no control %s", name);
        return c;
    }

private slots:
    // The first showing: "Place Your Text Here", all of it selected, embossed in the
    // serif face at 36 points, and Copy enabled by the rendering.
    void firstShowing()
    {
        TfrmCreativeArt dialog;
        QVERIFY(!control<QPushButton>(dialog, "btnCopy")->isEnabled());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *memo = control<QTextEdit>(dialog, "memo1");
        QCOMPARE(memo->toPlainText(), QStringLiteral("Place Your Text Here"));
        QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("Place Your Text Here"));
        QCOMPARE(dialog.ArtFont().family(),
            QFontInfo(QFont(QStringLiteral("Times New Roman"))).family());
        QCOMPARE(memo->font().pointSize(), 36);
        QVERIFY(control<QPushButton>(dialog, "btnCopy")->isEnabled());
        QCOMPARE(dialog.Style().kind, TArtStyle::Kind::Embossed);
        QCOMPARE(dialog.Picture().size(),
            TCharacterArt::PictureSize({ "Place Your Text Here" }, dialog.ArtFont()));
        // Twice as fine for the document, the same size there at 96 dpi.
        QCOMPARE(dialog.RenderPicture(2).size(), dialog.Picture().size() * 2);
    }

    // The picture follows the text box, the font controls and the style lists.
    void followsTheControls()
    {
        TfrmCreativeArt dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QSize one = dialog.Picture().size();
        control<QTextEdit>(dialog, "memo1")->setPlainText(QStringLiteral("Place Your Text Here\n"));
        const int lineHeight = TCharacterArt::LineHeight(dialog.ArtFont());
        QCOMPARE(dialog.Picture().height(), one.height() + lineHeight + 1);
        control<QSpinBox>(dialog, "NumSpinEdit1")->setValue(50);
        QCOMPARE(control<QTextEdit>(dialog, "memo1")->font().pointSize(), 50);
        QVERIFY(dialog.Picture().width() > one.width());
        control<QComboBox>(dialog, "ComboBox1")->setEditText(QStringLiteral("Dots"));
        QCOMPARE(dialog.Style().fillStyle, Qt::SolidPattern);
        control<QComboBox>(dialog, "ComboBox2")->setEditText(QStringLiteral("Dash"));
        QCOMPARE(dialog.Style().penStyle, Qt::DashLine);
    }

    // Copy then Close inserts nothing and leaves the picture on the clipboard;
    // Insert reports the picture and closes.
    void buttons()
    {
        TfrmCreativeArt dialog;
        QSignalSpy inserted(&dialog, &TfrmCreativeArt::Inserted);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(control<QPushButton>(dialog, "btnCopy"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->image().size(), dialog.Picture().size());
        QTest::mouseClick(control<QPushButton>(dialog, "btnClose"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(QGuiApplication::clipboard()->image().size(), dialog.Picture().size());

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(control<QPushButton>(dialog, "btnInsert"), Qt::LeftButton);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!control<QPushButton>(dialog, "btnCopy")->isEnabled());
        // The text stays for the next showing.
        QCOMPARE(control<QTextEdit>(dialog, "memo1")->toPlainText(),
            QStringLiteral("Place Your Text Here"));
    }

    // The wheel over the dialog moves a tall picture by 10 pixels, and is left alone
    // while the picture fits.
    void wheel()
    {
        TfrmCreativeArt dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *bar = control<QScrollArea>(dialog, "ScrollBox1")->verticalScrollBar();
        const auto turn = [&](int delta) {
            QWheelEvent event(QPointF(5, 5), dialog.mapToGlobal(QPointF(5, 5)), QPoint(),
                QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&dialog, &event);
            return event.isAccepted();
        };
        QCOMPARE(bar->maximum(), 0);
        QVERIFY(!turn(-120));
        control<QTextEdit>(dialog, "memo1")->setPlainText(QStringLiteral("a\nb\nc\nd\ne\nf"));
        QTRY_VERIFY(bar->maximum() > 10);
        QVERIFY(turn(-120));
        QCOMPARE(bar->value(), 10);
        QVERIFY(turn(120));
        QVERIFY(turn(120));
        QCOMPARE(bar->value(), 0);
    }
};

QTEST_MAIN(TestTfrmCreativeArt)
#include "tst_tfrmcreativeart.moc"
