// SVG pictures are drawn from what the document holds: what they name outside it
// is never read, compressed ones inflate under a budget, and costly ones are drawn
// smaller or not at all.

#include "rtfpicture.h"
#include "svgpicture.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

namespace {

QByteArray gzip(const QByteArray &data)
{
    z_stream zs {};
    deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

QByteArray png(const QColor &colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A white 40 x 40 picture whose top half is an image at where, on a white ground.
QByteArray svgNaming(const QString &where, const QByteArray &before = {})
{
    return before
        + QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" height=\"40\">"
                         "<rect width=\"40\" height=\"40\" fill=\"white\"/>"
                         "<image width=\"40\" height=\"20\" xlink:href=\"%1\"/></svg>")
              .arg(where.toHtmlEscaped())
              .toUtf8();
}

} // namespace

class TestSvgPicture : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_canary; // a red picture where hostile pictures point

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_canary = m_dir.filePath(QStringLiteral("canary.png"));
        QFile file(m_canary);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png(Qt::red));
        QFile css(m_dir.filePath(QStringLiteral("canary.css")));
        QVERIFY(css.open(QIODevice::WriteOnly));
        css.write("rect { fill: red }");
        QDir::setCurrent(m_dir.path()); // for the names relative to the working directory
    }

    // Nothing the picture names outside itself is drawn, whichever way it names it
    // and whichever way the picture comes in; the picture itself still is.
    void outsideIsNeverRead_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<bool>("compressed");
        const QString canary = m_dir.filePath(QStringLiteral("canary.png"));
        const QString css = m_dir.filePath(QStringLiteral("canary.css"));
        QTest::newRow("absolute path") << svgNaming(canary) << false;
        QTest::newRow("relative to the working folder") << svgNaming("canary.png") << false;
        QTest::newRow("file URL") << svgNaming(QUrl::fromLocalFile(canary).toString()) << false;
        QTest::newRow("compressed") << svgNaming(canary) << true;
        QTest::newRow("style sheet instruction") << svgNaming("#none",
            QStringLiteral("<?xml-stylesheet type=\"text/css\" href=\"%1\"?>").arg(css).toUtf8())
                                                 << false;
        QTest::newRow("style sheet import") << QStringLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
            "<style>@import url(%1);</style><rect width=\"40\" height=\"40\" "
            "fill=\"white\"/></svg>")
                                                   .arg(css)
                                                   .toUtf8()
                                            << false;
        // an SVG inside a data: URI would name the file in turn
        QTest::newRow("SVG in a data URI") << svgNaming(QStringLiteral("data:image/svg+xml;base64,")
            + QString::fromLatin1(svgNaming(canary).toBase64()))
                                           << false;
    }
    void outsideIsNeverRead()
    {
        QFETCH(QByteArray, svg);
        QFETCH(bool, compressed);
        const QByteArray bytes = compressed ? gzip(svg) : svg;

        SvgPicture::Report report;
        const QByteArray clean = SvgPicture::sanitize(bytes, &report);
        QVERIFY2(report.refusal.isEmpty(), qPrintable(report.refusal));
        QVERIFY(report.droppedReferences > 0);
        QVERIFY(!clean.contains("canary"));

        // As a package document's picture file is read, and as the clipboard's.
        PictureData data;
        const TResult r = RtfPicture::fromBytes(bytes, &data, QStringLiteral("picture"));
        QVERIFY2(r, qPrintable(r.reason()));
        QCOMPARE(r.warnings().size(), 1);
        QVERIFY(r.warnings().first().contains(QLatin1String("outside the document")));
        for (const QImage &image : { RtfPicture::decode(data), RtfPicture::readImage(bytes) }) {
            QCOMPARE(image.size(), QSize(40, 40));
            QCOMPARE(image.pixelColor(20, 10), QColor(Qt::white));
        }
    }

    // What stays inside the picture is kept: fragments and bitmaps in data: URIs.
    void insideIsKept()
    {
        const QByteArray svg = svgNaming(QStringLiteral("data:image/png;base64,")
            + QString::fromLatin1(png(Qt::blue).toBase64()));
        SvgPicture::Report report;
        QVERIFY(!SvgPicture::sanitize(svg, &report).isEmpty());
        QCOMPARE(report.droppedReferences, 0);
        const QImage image = RtfPicture::readImage(svg);
        QCOMPARE(image.pixelColor(20, 10), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(20, 30), QColor(Qt::white));
    }

    // A named bitmap format is read as that format only: SVG bytes under a PNG's
    // name (an RTF \pngblip) are no picture.
    void namedFormatIsNotSniffed()
    {
        PictureData data;
        data.kind = PictureKind::Png;
        data.bytes = svgNaming(m_canary);
        bool drawn = true;
        RtfPicture::decode(data, &drawn);
        QVERIFY(!drawn);
    }

    // Pictures that would cost without end are refused or drawn smaller, quickly.
    void costIsBounded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<int>("maxSide");
        QByteArray bomb = "<svg xmlns=\"http://www.w3.org/2000/svg\"><!--";
        bomb += QByteArray(SvgPicture::kMaxBytes, ' ');
        bomb += "--></svg>";
        QTest::newRow("compressed beyond the budget") << gzip(bomb) << false << 0;
        QTest::newRow("damaged compression") << gzip(svgNaming("#x")).left(20) << false << 0;
        QByteArray many = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">";
        for (int i = 0; i <= SvgPicture::kMaxElements; ++i)
            many += "<g/>";
        many += "</svg>";
        QTest::newRow("too many elements") << many << false << 0;
        // Each level draws the one below ten times: 10^9 rectangles in 2 KB.
        QByteArray fan = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" "
                         "height=\"2000\"><defs><g id=\"l0\"><rect width=\"2000\" "
                         "height=\"2000\"/></g>";
        for (int level = 1; level <= 9; ++level) {
            fan += "<g id=\"l" + QByteArray::number(level) + "\">";
            for (int i = 0; i < 10; ++i)
                fan += "<use href=\"#l" + QByteArray::number(level - 1) + "\"/>";
            fan += "</g>";
        }
        fan += "</defs><use href=\"#l9\"/></svg>";
        QTest::newRow("uses that multiply") << fan << false << 0;
        QByteArray big = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" "
                         "height=\"20000\">";
        for (int i = 0; i < 1000; ++i)
            big += "<rect width=\"20000\" height=\"20000\"/>";
        big += "</svg>";
        QTest::newRow("large and busy: drawn smaller") << big << true << 2000;
    }
    void costIsBounded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, drawn);
        QFETCH(int, maxSide);
        QElapsedTimer timer;
        timer.start();
        const QImage image = RtfPicture::readImage(bytes);
        QCOMPARE(!image.isNull(), drawn);
        if (drawn) QVERIFY(qMax(image.width(), image.height()) <= maxSide);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }
};

QTEST_MAIN(TestSvgPicture)
#include "tst_svgpicture.moc"
