/*
 * Checks the emoticon picker through its static picture data and a live form. Each picture index
 * has a widget, a width of 20 to 54 pixels, a name no other picture shares, and a rendering that
 * is not blank at its centre. Clicking a picture or a divider hides the form and records a single
 * choice. Each test builds its own form, so nothing carries over between tests. Inserted stays set
 * until ClearInserted is called, and the last test relies on that before it reopens the form.
 */
#include "tfrmemoticons.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestTfrmEmoticons : public QObject {
    Q_OBJECT
private slots:
    void contents()
    {
        TfrmEmoticons form;
        QCOMPARE(form.size(), QSize(427, 439));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QSet<QString> names;
        for (int i = 0; i < TfrmEmoticons::PictureCount; ++i) {
            // Widget names count from 1 and indices count from 0, so index i is imgEmoticon(i+1).
            // Index 15 is therefore the imgEmoticon16 used in the hover test.
            auto *image = form.findChild<QWidget *>(QStringLiteral("imgEmoticon%1").arg(i + 1));
            QVERIFY2(image, qPrintable(QString::number(i)));
            const QSize size = TfrmEmoticons::PictureSize(i);
            QVERIFY(size.width() >= 20 && size.width() <= 54);
            names.insert(TfrmEmoticons::PictureName(i));
            // Rendered pictures are not blank.
            const QImage image2x = TfrmEmoticons::RenderPicture(i, 2);
            // The second argument scales the picture, so a 30x30 picture rendered at 2 must come
            // back as 60x60.
            QCOMPARE(image2x.size(), size * 2);
            // Only the centre pixel is sampled, and it must not be fully transparent.
            QVERIFY(image2x.pixelColor(image2x.rect().center()).alpha() > 0);
        }
        // The set has as many names as there are pictures only if no two pictures share a name.
        QCOMPARE(names.size(), TfrmEmoticons::PictureCount);
        QVERIFY(names.contains(QStringLiteral("Smiley   :)")));
        QVERIFY(names.contains(QStringLiteral("Truce or Surrender")));
        QVERIFY(!form.findChild<QWidget *>(QStringLiteral("imgEmoticon30")));
        for (int i = 0; i < TfrmEmoticons::DividerCount; ++i)
            QVERIFY(form.findChild<QLabel *>(QStringLiteral("lblDivider%1").arg(i + 1)));
    }

    void dividers_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // Each row gives the 0-based divider index, clicked as lblDivider(index+1), and the exact
        // text it inserts. The "bars" row, for example, is 67 characters: a bar, 65 dashes and a
        // bar.
        QTest::newRow("asterisks") << 0 << QString(54, QLatin1Char('*'));
        QTest::newRow("bars") << 1
                              << QLatin1Char('|') + QString(65, QLatin1Char('-'))
                + QLatin1Char('|');
        QTest::newRow("angles") << 2
                                << QString(25, QLatin1Char('<')) + QLatin1Char(' ')
                + QString(25, QLatin1Char('>'));
        QTest::newRow("tildes") << 3 << QString(50, QLatin1Char('~'));
        QTest::newRow("bullets") << 4 << QString(65, QChar(0x2022));
        QTest::newRow("equals") << 5 << QString(49, QLatin1Char('='));
    }
    void dividers()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        TfrmEmoticons form;
        form.show();
        auto *label = form.findChild<QLabel *>(QStringLiteral("lblDivider%1").arg(index + 1));
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QVERIFY(form.Inserted());
        // A divider choice carries text only, so the picture index reads -1.
        QCOMPARE(form.ChosenPicture(), -1);
        QCOMPARE(form.ChosenText(), text);
    }

    void pictureClickHoverAndClose()
    {
        TfrmEmoticons form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *name = form.findChild<QLabel *>(QStringLiteral("lblName"));
        auto *wink = form.findChild<QWidget *>(QStringLiteral("imgEmoticon16"));
        QTest::mouseMove(wink, QPoint(5, 5));
        // The name label changes through hover events, so QTRY waits for them to run.
        QTRY_COMPARE(name->text(), QStringLiteral("Wink   ;)"));

        QTest::mouseClick(wink, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QVERIFY(form.Inserted());
        // A picture choice carries the index and no text.
        QCOMPARE(form.ChosenPicture(), 15);
        QVERIFY(form.ChosenText().isEmpty());

        // The caller clears the flag; Close then chooses nothing.
        form.ClearInserted();
        form.show();
        form.findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        QVERIFY(!form.isVisible());
        QVERIFY(!form.Inserted());
        QCOMPARE(form.ChosenPicture(), -1);
        // Closing without a choice rejects the dialog.
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestTfrmEmoticons)
#include "tst_tfrmemoticons.moc"
