#include "gradientfill.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

// Fills a strip `length` lines long and `breadth` pixels across inside a magenta border
// and reads the colour of every line back; a pixel painted outside the strip adds a 0.
static QList<QRgb> paint(const QList<QColor> &colours, int length, bool horizontal, int breadth = 3)
{
    const QSize size = horizontal ? QSize(length, breadth) : QSize(breadth, length);
    const QRect strip(QPoint(1, 1), size);
    QImage image(size + QSize(2, 2), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        QPainter p(&image);
        GradientFill(p, strip, colours, horizontal);
    }
    QList<QRgb> lines;
    for (int i = 0; i < length; ++i)
        lines << (horizontal ? image.pixel(1 + i, 1 + breadth / 2)
                             : image.pixel(1 + breadth / 2, 1 + i));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!strip.contains(x, y) && image.pixel(x, y) != QColor(Qt::magenta).rgb()) lines << 0;
    return lines;
}

class TestGradientFill : public QObject {
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QList<QColor>>("colours");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QList<int>>("expectedRed"); // red channel of every line

        // Two stops over 10 lines: t = r / 9, so the last line has the second colour exactly.
        QList<int> two;
        for (int r = 0; r < 10; ++r)
            two << int(std::trunc(0 + 90 * double(r) / 9));
        QTest::newRow("two stops, 10 lines")
            << QList<QColor> { QColor(0, 0, 0), QColor(90, 0, 0) } << 10 << false << two;
        QTest::newRow("two stops, horizontal")
            << QList<QColor> { QColor(0, 0, 0), QColor(90, 0, 0) } << 10 << true << two;
        // Three stops over 10: segments of 5; line 5 ends the first and starts the second.
        QTest::newRow("three stops, 10 lines")
            << QList<QColor> { QColor(0, 0, 0), QColor(100, 0, 0), QColor(0, 0, 0) } << 10 << false
            << QList<int> { 0, 20, 40, 60, 80, 100, 75, 50, 25, 0 };
        // Falling channel truncates toward zero: 100 - 100 * 1/3 = 66.67 gives 66.
        QTest::newRow("falling, truncated") << QList<QColor> { QColor(100, 0, 0), QColor(0, 0, 0) }
                                            << 4 << false << QList<int> { 100, 66, 33, 0 };
        // More stops than lines: the rounded-up segments stop at the rectangle's end.
        QTest::newRow("more stops than lines") << QList<QColor> { QColor(0, 0, 0), QColor(10, 0, 0),
            QColor(20, 0, 0), QColor(30, 0, 0), QColor(40, 0, 0) }
                                               << 3 << false << QList<int> { 0, 10, 20 };
        // One line: every segment is empty but the last, which paints its first stop.
        QTest::newRow("one line, two stops") << QList<QColor> { QColor(40, 0, 0), QColor(90, 0, 0) }
                                             << 1 << true << QList<int> { 40 };
        QTest::newRow("one line, seven stops")
            << QList<QColor> { QColor(10, 0, 0), QColor(20, 0, 0), QColor(30, 0, 0),
                   QColor(40, 0, 0), QColor(50, 0, 0), QColor(60, 0, 0), QColor(70, 0, 0) }
            << 1 << false << QList<int> { 60 };
        // Segments of round(2 / 6) = 0 lines: the last segment runs over both lines.
        QTest::newRow("two lines, seven stops")
            << QList<QColor> { QColor(10, 0, 0), QColor(20, 0, 0), QColor(30, 0, 0),
                   QColor(40, 0, 0), QColor(50, 0, 0), QColor(60, 0, 0), QColor(70, 0, 0) }
            << 2 << true << QList<int> { 60, 70 };
    }
    void lines()
    {
        QFETCH(QList<QColor>, colours);
        QFETCH(int, length);
        QFETCH(bool, horizontal);
        QFETCH(QList<int>, expectedRed);
        QList<int> red;
        for (QRgb c : paint(colours, length, horizontal))
            red << qRed(c);
        QCOMPARE(red, expectedRed);
    }

    // A rectangle one pixel across takes the whole gradient along its length, and
    // nothing lands beside it.
    void onePixelAcross_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("vertical") << false;
        QTest::newRow("horizontal") << true;
    }
    void onePixelAcross()
    {
        QFETCH(bool, horizontal);
        const QList<QColor> grey { QColor(226, 226, 226), QColor(210, 210, 210),
            QColor(194, 194, 194), QColor(185, 185, 185), QColor(194, 194, 194),
            QColor(210, 210, 210), QColor(226, 226, 226) };
        const QList<QRgb> lines = paint(grey, 38, horizontal, 1);
        QCOMPARE(lines.size(), 38);
        QCOMPARE(QColor(lines.first()), grey.first());
        QCOMPARE(QColor(lines.last()), grey.last());
        // Segments of round(38 / 6) = 6: line 18 starts the fourth stop.
        QCOMPARE(QColor(lines[18]), grey[3]);
    }

    void emptyRectangle()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QVERIFY(GradientFill(p, QRect(1, 1, 0, 3), { Qt::black, Qt::red }, true));
        QVERIFY(GradientFill(p, QRect(1, 1, 3, 0), { Qt::black, Qt::red }, false));
        p.end();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                QCOMPARE(image.pixel(x, y), QColor(Qt::white).rgb());
    }

    // The history's selected row: 35 lines, lines 0 to 18 in the first colour, then
    // 18 to 34 from the second to the third.
    void historyRow()
    {
        const QColor light(255, 245, 221), warm(255, 218, 94);
        const QList<QRgb> lines = paint({ light, light, warm }, 35, false);
        QCOMPARE(lines.size(), 35);
        for (int y = 0; y <= 18; ++y)
            QCOMPARE(QColor(lines[y]), light);
        QCOMPARE(QColor(lines[34]), warm);
        // Line 26 is r = 8 of 16 in the second segment: 245 - 27 * 8 / 16, 221 - 127 / 2.
        QCOMPARE(QColor(lines[26]), QColor(255, 231, 157));
    }

    // The highlight: the corners outside its rounded frame keep the ground, its border is the
    // outline, inside runs the gradient, once or again from the first band's end.
    void roundedHighlight_data()
    {
        QTest::addColumn<int>("firstBand");
        QTest::addColumn<int>("restartsAt"); // the line that has the first colour again
        QTest::newRow("one band") << 0 << -1;
        QTest::newRow("two bands") << 10 << 10;
        QTest::newRow("band as high as the rectangle") << 24 << -1;
    }
    void roundedHighlight()
    {
        QFETCH(int, firstBand);
        QFETCH(int, restartsAt);
        const QRect rect(2, 2, 40, 24);
        const QColor top(250, 250, 250), bottom(10, 10, 10), outline(181, 181, 181);
        QImage image(rect.size() + QSize(4, 4), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        {
            QPainter p(&image);
            RoundedGradientHighlight(p, rect, { top, bottom }, outline, 5, firstBand);
            // The painter is left as it was: unclipped, without smoothing.
            QVERIFY(!p.hasClipping());
            QVERIFY(!p.testRenderHint(QPainter::Antialiasing));
        }
        const auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!rect.contains(x, y)) QCOMPARE(at(x, y), QColor(Qt::magenta));
        QCOMPARE(at(rect.left(), rect.top()), QColor(Qt::magenta));
        QCOMPARE(at(rect.right(), rect.bottom()), QColor(Qt::magenta));
        QCOMPARE(at(rect.center().x(), rect.top()), outline);
        QCOMPARE(at(rect.left(), rect.center().y()), outline);
        // Line 1 is near the first colour, the last line inside near the second.
        QVERIFY(at(rect.center().x(), rect.top() + 1).red() > 200);
        QVERIFY(at(rect.center().x(), rect.bottom() - 1).red() < 60);
        if (restartsAt > 0) {
            QCOMPARE(at(rect.center().x(), rect.top() + restartsAt), top);
            QVERIFY(at(rect.center().x(), rect.top() + restartsAt - 1).red() < 60);
        }
    }

    void needsTwoColours()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QString error;
        QVERIFY(!GradientFill(p, image.rect(), { Qt::black }, false, &error));
        QCOMPARE(error, QStringLiteral("Es müssen mindestens zwei Farben angegeben werden."));
        p.end();
        QCOMPARE(image.pixel(0, 0), QColor(Qt::white).rgb());
    }
};

QTEST_GUILESS_MAIN(TestGradientFill)
#include "tst_gradientfill.moc"
