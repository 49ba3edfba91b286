#include "tcharacterart.h"

#include <QFontInfo>
#include <QTextDocument>
#include <QtTest>

namespace {
// The art's default face at the size of the dialog's first showing (36 points at 96 dpi).
QFont artFont(int pixels = 48, bool bold = false)
{
    QFont font(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family());
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QStringList linesOf(const QString &plainText)
{
    QTextDocument document;
    document.setPlainText(plainText);
    return TCharacterArt::Lines(document);
}

// The pixels of image that are exactly colour and opaque.
QRect extentOf(const QImage &image, const QColor &colour)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour.rgba()) extent |= QRect(x, y, 1, 1);
    return extent;
}

// Where a bold "I" is solid: the pixels its solid fill covers completely.
QList<QPoint> stemOf(const QStringList &lines, const QFont &font)
{
    TArtStyle solid;
    solid.kind = TArtStyle::Kind::StrokeFill;
    solid.penStyle = Qt::NoPen;
    solid.fillStyle = Qt::SolidPattern;
    solid.fillColour = Qt::black;
    const QImage image = TCharacterArt::Render(lines, font, solid);
    QList<QPoint> inside;
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (qAlpha(image.pixel(x, y)) == 255 && qAlpha(image.pixel(x - 1, y)) == 255
                && qAlpha(image.pixel(x + 1, y)) == 255 && qAlpha(image.pixel(x, y - 1)) == 255
                && qAlpha(image.pixel(x, y + 1)) == 255)
                inside << QPoint(x, y);
    return inside;
}
} // namespace

class TestTCharacterArt : public QObject {
    Q_OBJECT

private slots:
    // Lines are the text box's own paragraphs: a break typed as CR LF is one break,
    // a soft break inside a paragraph starts a line too.
    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line") << "Place Your Text Here"
                                  << QStringList { "Place Your Text Here" };
        QTest::newRow("two lines") << "ab\ncd" << QStringList { "ab", "cd" };
        QTest::newRow("CR LF") << "ab\r\ncd" << QStringList { "ab", "cd" };
        QTest::newRow("ends with a break") << "ab\n" << QStringList { "ab", "" };
        QTest::newRow("empty") << "" << QStringList { "" };
        QTest::newRow("soft break") << QStringLiteral("ab\u2028cd") << QStringList { "ab", "cd" };
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(linesOf(text), lines);
    }

    void pictureSize()
    {
        const QFont font = artFont();
        const int h = TCharacterArt::LineHeight(font);
        const int w = QFontMetrics(font).horizontalAdvance(QStringLiteral("Place Your Text Here"));
        QCOMPARE(
            TCharacterArt::PictureSize({ "Place Your Text Here" }, font), QSize(w + 15, h + 1));
        QCOMPARE(TCharacterArt::PictureSize({ "ab", "Place Your Text Here" }, font),
            QSize(w + 15, 2 * (h + 1)));
        QCOMPARE(TCharacterArt::PictureSize(linesOf("Place Your Text Here\n"), font),
            QSize(w + 15, 2 * (h + 1)));
        QCOMPARE(TCharacterArt::PictureSize(linesOf(""), font), QSize(15, h + 1));
        // The second line starts one pixel closer than a line's height.
        QCOMPARE(TCharacterArt::LineTop(1, font), h - 1);
    }

    // Style texts select by their exact names; one typed into a list that names nothing
    // (a misspelt case as well) draws solid.
    void styleTexts_data()
    {
        QTest::addColumn<bool>("fill"); // the fill list, else the pen list
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // a Qt::PenStyle or Qt::BrushStyle
        QTest::newRow("pen Dash") << false << "Dash" << int(Qt::DashLine);
        QTest::newRow("pen Clear") << false << "Clear" << int(Qt::NoPen);
        QTest::newRow("pen unknown") << false << "Wavy" << int(Qt::SolidLine);
        QTest::newRow("pen in other case") << false << "clear" << int(Qt::SolidLine);
        QTest::newRow("fill Back Diagonal rises")
            << true << "Back Diagonal" << int(Qt::BDiagPattern);
        QTest::newRow("fill Forward Diagonal falls")
            << true << "Forward Diagonal" << int(Qt::FDiagPattern);
        QTest::newRow("fill Clear") << true << "Clear" << int(Qt::NoBrush);
        QTest::newRow("fill unknown") << true << "Dots" << int(Qt::SolidPattern);
    }
    void styleTexts()
    {
        QFETCH(bool, fill);
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(fill ? int(TCharacterArt::FillStyle(text)) : int(TCharacterArt::PenStyle(text)),
            expected);
    }

    // Every name the lists offer selects a style of its own.
    void listedNamesSelect()
    {
        for (const QString &name : TCharacterArt::FillStyleNames())
            QVERIFY2(name == "Solid" || TCharacterArt::FillStyle(name) != Qt::SolidPattern,
                qPrintable(name));
        for (const QString &name : TCharacterArt::PenStyleNames())
            QVERIFY2(name == "Solid" || TCharacterArt::PenStyle(name) != Qt::SolidLine,
                qPrintable(name));
    }

    // Silver text over its shadow in RGB (0, 128, 192), two pixels right and down.
    void embossed()
    {
        const QStringList lines { "Place Your Text Here" };
        const QImage image = TCharacterArt::Render(lines, artFont(), TArtStyle());
        QCOMPARE(image.size(), TCharacterArt::PictureSize(lines, artFont()));
        const QRect text = extentOf(image, QColor(192, 192, 192));
        const QRect shadow = extentOf(image, QColor(0, 128, 192));
        QVERIFY(!text.isEmpty());
        QCOMPARE(shadow.right(), text.right() + 2);
        QCOMPARE(shadow.bottom(), text.bottom() + 2);
        QVERIFY(text.left() >= 5);
    }

    // "Clear" leaves out the interior or the outline.
    void strokeAndFill()
    {
        const QStringList lines { "I" };
        const QFont font = artFont(120, true);
        const QList<QPoint> stem = stemOf(lines, font);
        QVERIFY(stem.size() > 200);
        TArtStyle style;
        style.kind = TArtStyle::Kind::StrokeFill;
        style.penColour = QColor(255, 0, 0);
        style.fillColour = QColor(0, 0, 255);

        style.fillStyle = Qt::NoBrush;
        QImage image = TCharacterArt::Render(lines, font, style);
        int empty = 0;
        for (const QPoint &p : stem)
            empty += qAlpha(image.pixel(p)) == 0;
        QVERIFY2(empty > stem.size() / 2, "outlines only");

        style.fillStyle = Qt::HorPattern;
        style.penStyle = Qt::NoPen;
        image = TCharacterArt::Render(lines, font, style);
        int hatch = 0, gaps = 0;
        for (const QPoint &p : stem) {
            hatch += image.pixel(p) == qRgb(0, 0, 255);
            gaps += qAlpha(image.pixel(p)) == 0;
        }
        QVERIFY(hatch > 0 && gaps > hatch);
        QVERIFY(extentOf(image, QColor(255, 0, 0)).isEmpty());
    }

    // The glyphs of the grey string are a chequer of the fill colour; a rendering at
    // twice the size has chequers twice as large.
    void grayStringChequer_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("screen") << qreal(1);
        QTest::newRow("twice") << qreal(2);
    }
    void grayStringChequer()
    {
        QFETCH(qreal, scale);
        const QStringList lines { "I" };
        const QFont font = artFont(120, true);
        TArtStyle style;
        style.kind = TArtStyle::Kind::GrayString;
        style.penStyle = Qt::NoPen;
        style.fillColour = QColor(0, 128, 0);
        const QImage image = TCharacterArt::Render(lines, font, style, scale);
        QCOMPARE(image.size(), TCharacterArt::PictureSize(lines, font) * scale);
        const int cell = int(scale);
        int checked = 0;
        for (const QPoint &p : stemOf(lines, font)) {
            const QPoint at = p * cell;
            const bool filled = image.pixel(at) == qRgb(0, 128, 0);
            QCOMPARE(qAlpha(image.pixel(at)) == 0, !filled);
            // The next cell across and down is the other colour; inside a cell, the same.
            QCOMPARE(image.pixel(at + QPoint(cell, 0)) == qRgb(0, 128, 0), !filled);
            QCOMPARE(image.pixel(at + QPoint(0, cell)) == qRgb(0, 128, 0), !filled);
            QCOMPARE(image.pixel(at + QPoint(cell - 1, cell - 1)), image.pixel(at));
            if (++checked == 50) break;
        }
        QCOMPARE(checked, 50);
    }

    void screenDpi_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("millimetres");
        QTest::addColumn<QSizeF>("dpi");
        QTest::newRow("no physical size") << QSize(1920, 1080) << QSizeF(0, 0) << QSizeF(96, 96);
        QTest::newRow("96 dpi") << QSize(1920, 1080) << QSizeF(508, 285.75) << QSizeF(96, 96);
        QTest::newRow("each axis its own")
            << QSize(1000, 1000) << QSizeF(254, 127) << QSizeF(100, 200);
        QTest::newRow("nonsense size") << QSize(1920, 1080) << QSizeF(1, 1) << QSizeF(96, 96);
    }
    void screenDpi()
    {
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, millimetres);
        QFETCH(QSizeF, dpi);
        const QSizeF got = TCharacterArt::ScreenDpi(pixels, millimetres);
        QVERIFY2(qAbs(got.width() - dpi.width()) < 1e-9 && qAbs(got.height() - dpi.height()) < 1e-9,
            qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
        QCOMPARE(TCharacterArt::ScreenDpi(nullptr), QSizeF(96, 96));
    }
};

QTEST_MAIN(TestTCharacterArt)
#include "tst_tcharacterart.moc"
