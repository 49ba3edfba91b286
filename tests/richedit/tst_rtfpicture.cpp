/*
 * Exercises the RTF picture path from end to end: RtfReader turns \pict groups into image
 * characters of a QTextDocument, RtfPicture decodes or substitutes a placeholder and keeps the
 * source bytes, and RtfWriter writes them back. Helpers build sample PNG, JPEG, DIB and metafile
 * bytes and wrap them in \pict groups, and pictures() collects every image character with its
 * format, its decoded resource and its kept bytes. Tests go through the reader and writer, or call
 * RtfPicture::decode and fromFile directly with a PictureData and, for the pixel tests, a Work
 * budget. Sizes are checked in pixels at 96 dpi, so 15 twips make one pixel.
 */
#include "richtextproperties.h"
#include "rtfpicture.h"
#include "rtfreader.h"
#include "rtfwriter.h"
#include "temfdevice.h"

#include <QPainter>

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QtTest>

// Pictures in RTF: read, shown at their size, kept and written back.
class TestRtfPicture : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void roundTrip_data();
    void roundTrip();
    void hostileSizes();
    void emfDrawn();
    void picturesFromElsewhere();
    void wmfDrawn_data();
    void wmfDrawn();
    void metafileWorkBounded();
    void metafileText_data();
    void metafileText();
    void fallbackPictures_data();
    void fallbackPictures();
    void emfFrameOverflow();
    void pixelBudget_data();
    void pixelBudget();
    void runFormat_data();
    void runFormat();
    void insertFromFile_data();
    void insertFromFile();
};

namespace {

// Encodes the image into an in-memory buffer with Qt's image writer for the given format name; an
// unknown format leaves the array empty.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage sample()
{
    // The 30 x 20 red sample gives every decoded raster picture a known size of 600 pixels and a
    // red centre that the tests can check.
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

QByteArray png()
{
    return encoded(sample(), "PNG");
}
QByteArray jpeg()
{
    return encoded(sample(), "JPEG");
}
QByteArray dib()
{
    // Drops the 14-byte BMP file header, leaving the bare device-independent bitmap that \dibitmap
    // and the stretched-bitmap metafile record expect.
    return encoded(sample(), "BMP").mid(14);
}

// A windows metafile header and an end record: valid, nothing drawn.
QByteArray wmf()
{
    const uchar b[] = { 1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0 };
    return QByteArray(reinterpret_cast<const char *>(b), sizeof b);
}

// One picture as the document holds it: its character format, the image registered under its name,
// and the source bytes RtfPicture kept for writing back.
struct Picture {
    QTextImageFormat format;
    QImage image;
    QByteArray kept;
};

QList<Picture> pictures(const QTextDocument &doc)
{
    QList<Picture> out;
    // Walks every block and fragment in document order, so the list follows the order of the
    // pictures in the text.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            // Adjacent pictures with the same format merge into one fragment, so each of its
            // characters counts as one picture; without this loop "two pictures" of equal format
            // would count once.
            for (int i = 0; i < it.fragment().length(); ++i) {
                const QTextImageFormat img = f.toImageFormat();
                out << Picture { img,
                    doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>(),
                    RtfPicture::keptBytes(doc, img) };
            }
        }
    }
    return out;
}

QByteArray pict(const QByteArray &words, const QByteArray &bytes)
{
    // Writes the payload as hex after the control words, as RTF does outside \bin; the space ends
    // the last control word so the first hex digit is not read as its parameter.
    return "{\\pict" + words + " " + bytes.toHex() + "}";
}

} // namespace

void TestRtfPicture::read_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    // Sizes come from the goal in twips divided by 15, e.g. \picwgoal900 gives 60, or from \picw
    // and \pich in hundredths of a millimetre for metafiles, e.g. 2540 gives 96.
    QTest::addColumn<QSize>("size"); // of the first picture, in pixels at 96 dpi
    QTest::addColumn<int>("kind");
    // Checked by colour: a drawn sample has a red centre, a placeholder does not.
    QTest::addColumn<bool>("drawn"); // else a placeholder of that size

    const int Png = int(PictureKind::Png), Jpeg = int(PictureKind::Jpeg),
              Wmf = int(PictureKind::Wmf);
    QTest::newRow("png at goal") << "{\\rtf1 a"
            + pict("\\pngblip\\picw30\\pich20\\picwgoal900\\pichgoal600", png()) + "b}"
                                 << "a\uFFFCb" << 1 << QSize(60, 40) << Png << true;
    // Scaling applies to the goal: 900 twips at 50% is 450, i.e. 30 pixels; 600 at 200% is 1200,
    // i.e. 80 pixels.
    QTest::newRow("png scaled") << "{\\rtf1 "
            + pict("\\pngblip\\picw30\\pich20\\picwgoal900\\pichgoal600\\picscalex50\\picscaley200",
                png())
            + "}"
                                << "\uFFFC" << 1 << QSize(30, 80) << Png << true;
    QTest::newRow("png own size") << "{\\rtf1 " + pict("\\pngblip", png()) + "}"
                                  << "\uFFFC" << 1 << QSize(30, 20) << Png << true;
    QTest::newRow("jpeg") << "{\\rtf1 " + pict("\\jpegblip\\picw30\\pich20", jpeg()) + "}"
                          << "\uFFFC" << 1 << QSize(30, 20) << Jpeg << true;
    QTest::newRow("dibitmap") << "{\\rtf1 " + pict("\\dibitmap0\\picw30\\pich20", dib()) + "}"
                              << "\uFFFC" << 1 << QSize(30, 20) << int(PictureKind::Dib) << true;
    // One bit per pixel with two bytes a row: 16 pixels wide, two rows, so the picture is 16 x 2.
    QTest::newRow("wbitmap mono") << "{\\rtf1 "
            + pict("\\wbitmap0\\picw16\\pich2\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2",
                QByteArray::fromHex("ff00ff00"))
            + "}"
                                  << "\uFFFC" << 1 << QSize(16, 2) << int(PictureKind::Bitmap)
                                  << true;
    // This metafile draws nothing, so it stays a placeholder; its size comes from the goal, 1440
    // and 720 twips giving 96 x 48.
    QTest::newRow("wmf kept as placeholder") << "{\\rtf1 "
            + pict("\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720", wmf()) + "}"
                                             << "\uFFFC" << 1 << QSize(96, 48) << Wmf << false;
    // Without a goal the metafile size comes from \picw and \pich: 2540 and 1270 hundredths of a
    // millimetre are 1 and 0.5 inch, i.e. 96 x 48.
    QTest::newRow("metafile himetric size")
        << "{\\rtf1 " + pict("\\wmetafile8\\picw2540\\pich1270", wmf()) + "}"
        << "\uFFFC" << 1 << QSize(96, 48) << Wmf << false;
    // Bytes that are not a PNG still give one placeholder of the goal size, 300 / 15 by 150 / 15,
    // so the picture keeps its place in the text.
    QTest::newRow("broken png keeps its place")
        << "{\\rtf1 " + pict("\\pngblip\\picwgoal300\\pichgoal150", "not a png") + "}"
        << "\uFFFC" << 1 << QSize(20, 10) << Png << false;
    QTest::newRow("shppict wins over nonshppict")
        << "{\\rtf1 x{\\*\\shppict" + pict("\\pngblip", png()) + "}{\\nonshppict"
            + pict("\\wmetafile8", wmf()) + "}y}"
        << "x\uFFFCy" << 1 << QSize(30, 20) << Png << true;
    QTest::newRow("nonshppict alone is read")
        << "{\\rtf1 {\\nonshppict" + pict("\\wmetafile8\\picwgoal150\\pichgoal150", wmf()) + "}}"
        << "\uFFFC" << 1 << QSize(10, 10) << Wmf << false;
    // The picture in the shape's pib property is read and the \shprslt group, with its fallback
    // text and metafile, is skipped, so only the PNG appears.
    QTest::newRow("shape picture, result skipped")
        << "{\\rtf1 {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv "
            + pict("\\pngblip", png())
            + "}}{\\sp{\\sn fLine}{\\sv 0}}}{\\shprslt{\\*\\do\\dobxcolumn fallback}"
            + pict("\\wmetafile8", wmf()) + "}}}"
        << "\uFFFC" << 1 << QSize(30, 20) << Png << true;
    // A shape with no picture adds no image; its \shprslt text is what ends up in the document.
    QTest::newRow("shape without picture shows its result") << QByteArray(
        "{\\rtf1 {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt inside}}{\\shprslt "
        "boxed}}}") << "boxed" << 0 << QSize() << 0 << false;
    // Raw binary of exactly the given length follows \bin, so the reader must count bytes and not
    // read hex; the "z" after it must come out as text.
    QTest::newRow("bin data") << "{\\rtf1 {\\pict\\pngblip\\bin" + QByteArray::number(png().size())
            + " " + png() + "}z}"
                              << "\uFFFCz" << 1 << QSize(30, 20) << Png << true;
    QTest::newRow("two pictures") << "{\\rtf1 " + pict("\\pngblip", png())
            + pict("\\jpegblip", jpeg()) + "}"
                                  << "\uFFFC\uFFFC" << 2 << QSize(30, 20) << Png << true;
    // Header content is not part of the body text, so neither its picture nor its characters
    // appear.
    QTest::newRow("picture in header stays out")
        << "{\\rtf1 {\\header " + pict("\\pngblip", png()) + "}body}"
        << "body" << 0 << QSize() << 0 << false;
    // A \pict with no data adds no character at all, not even a placeholder.
    QTest::newRow("empty picture")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip}b}") << "ab" << 0 << QSize() << 0 << false;
}

void TestRtfPicture::read()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QSize, size);
    QFETCH(int, kind);
    QFETCH(bool, drawn);
    QTextDocument doc;
    // Reading must succeed in every row, including broken picture data.
    QVERIFY(RtfReader::read(rtf, doc).ok());
    QCOMPARE(doc.toPlainText(), text);
    const QList<Picture> pics = pictures(doc);
    QCOMPARE(pics.size(), count);
    // Rows without pictures only check the text.
    if (!count) return;
    const Picture &p = pics.first();
    QCOMPARE(QSize(qRound(p.format.width()), qRound(p.format.height())), size);
    QCOMPARE(p.format.intProperty(RichTextProperty::PictureKind), kind);
    // Every picture, drawn or placeholder, has an image resource and kept bytes.
    QVERIFY(!p.image.isNull());
    QVERIFY(!p.kept.isEmpty());
    const QColor centre = p.image.pixelColor(p.image.width() / 2, p.image.height() / 2);
    const bool red = centre.red() > 200 && centre.green() < 60 && centre.blue() < 60;
    // The mono bitmap has no red to look for, so its centre pixel is checked instead.
    if (kind == int(PictureKind::Bitmap))
        QCOMPARE(centre, QColor(Qt::black)); // its second byte of each row is black
    else
        QCOMPARE(red, drawn); // the sample is red, the placeholder grey
}

void TestRtfPicture::roundTrip_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QByteArray>("bytes");
    // Each row lists the control words up to the first \picw so the check below can find the type
    // word.
    QTest::newRow("png") << QByteArray("\\pngblip\\picw30\\pich20\\picwgoal450\\pichgoal300")
                         << png();
    QTest::newRow("jpeg") << QByteArray("\\jpegblip\\picw30\\pich20\\picwgoal900\\pichgoal600")
                          << jpeg();
    QTest::newRow("wmf as it came")
        << QByteArray("\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720") << wmf();
    // Bytes no decoder can read must still be written back unchanged with their type word.
    QTest::newRow("undecodable emf")
        << QByteArray("\\emfblip\\picw100\\pich100\\picwgoal300\\pichgoal300")
        << QByteArray("\x01\x02\x03\x04\x05", 5);
    QTest::newRow("dib") << QByteArray("\\dibitmap0\\picw30\\pich20\\picwgoal450\\pichgoal300")
                         << dib();
    QTest::newRow("os/2 metafile")
        << QByteArray("\\pmmetafile8\\picw100\\pich100\\picwgoal300\\pichgoal300") << wmf();
    QTest::newRow("mac picture") << QByteArray(
        "\\macpict\\picw100\\pich100\\picwgoal300\\pichgoal300")
                                 << wmf();
    // With no type word, indexOf("\\picw") is 0, so the expected text becomes "{\\pict\\picw":
    // nothing must be invented before the size.
    QTest::newRow("no type word") << QByteArray("\\picw100\\pich100\\picwgoal300\\pichgoal300")
                                  << wmf();
}

void TestRtfPicture::roundTrip()
{
    QFETCH(QByteArray, words);
    QFETCH(QByteArray, bytes);
    QTextDocument first;
    // Text before and after the picture shows that it keeps its place through the round trip.
    QVERIFY(RtfReader::read("{\\rtf1 one " + pict(words, bytes) + " two\\par}", first).ok());
    const QByteArray written = RtfWriter::write(first);
    // the type word is written back as it came
    QVERIFY2(written.contains("{\\pict" + words.left(words.indexOf("\\picw")) + "\\picw"),
        written.constData());
    QTextDocument second;
    QVERIFY(RtfReader::read(written, second).ok());
    QCOMPARE(second.toPlainText(), first.toPlainText());
    const QList<Picture> a = pictures(first), b = pictures(second);
    QCOMPARE(b.size(), 1);
    // The payload must come back byte for byte, whether or not it was decoded.
    QCOMPARE(b[0].kept, bytes); // byte for byte
    QCOMPARE(b[0].format.width(), a[0].format.width());
    QCOMPARE(b[0].format.height(), a[0].format.height());
    QCOMPARE(b[0].format.intProperty(RichTextProperty::PictureKind),
        a[0].format.intProperty(RichTextProperty::PictureKind));
    // and a third time gives the same RTF
    QCOMPARE(RtfWriter::write(second), written);
}

void TestRtfPicture::hostileSizes()
{
    QTextDocument doc;
    // a picture claiming a billion pixels a side and a huge \bin: bounded, no crash
    QVERIFY(RtfReader::read("{\\rtf1 "
            + pict("\\wbitmap0\\picw1000000000\\pich1000000000\\wbmbitspixel32", "00ff")
            + pict("\\pngblip\\picwgoal-5\\pichgoal2000000000\\picscalex99999", png())
            + "{\\pict\\jpegblip\\bin2000000000 xx}}",
        doc)
                .ok());
    const QList<Picture> pics = pictures(doc);
    // Only two pictures remain because the \bin length runs past the end of the input and takes
    // the third picture and the closing braces with it.
    QCOMPARE(pics.size(), 2); // the \bin ran to the end of the file with the third
    for (const Picture &p : pics) {
        // Shown sizes are clamped to at least one pixel and at most kMaxTwips converted to pixels.
        QVERIFY(p.format.width() >= 1 && p.format.width() <= RtfPicture::kMaxTwips / 15.0);
        QVERIFY(p.format.height() >= 1 && p.format.height() <= RtfPicture::kMaxTwips / 15.0);
        // Decoded images stay within kMaxPixels however large the claimed size.
        QVERIFY(qint64(p.image.width()) * p.image.height() <= RtfPicture::kMaxPixels);
    }
}

// Pictures the editor got another way (dropped images, loaded files) are
// written as PNG at the size they are shown.
void TestRtfPicture::picturesFromElsewhere()
{
    QTextDocument doc;
    // One resource is registered as a QImage and one as encoded PNG bytes, so the writer must
    // handle both kinds of resource.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("dropped")), sample());
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file.png")), png());
    QTextCursor c(&doc);
    // Inserted with no width or height, this picture is shown at its image size, 30 x 20.
    c.insertImage(QStringLiteral("dropped"));
    QTextImageFormat sized;
    sized.setName(QStringLiteral("file.png"));
    sized.setWidth(60);
    sized.setHeight(40);
    c.insertImage(sized);
    QTextDocument again;
    QVERIFY(RtfReader::read(RtfWriter::write(doc), again).ok());
    const QList<Picture> pics = pictures(again);
    QCOMPARE(pics.size(), 2);
    // The first comes back at its image size, the second at the 60 x 40 it was shown at, while
    // both decode to the 30 x 20 sample.
    QCOMPARE(QSize(qRound(pics[0].format.width()), qRound(pics[0].format.height())), QSize(30, 20));
    QCOMPARE(QSize(qRound(pics[1].format.width()), qRound(pics[1].format.height())), QSize(60, 40));
    for (const Picture &p : pics) {
        QCOMPARE(p.format.intProperty(RichTextProperty::PictureKind), int(PictureKind::Png));
        QCOMPARE(p.image.size(), QSize(30, 20));
    }
}

void TestRtfPicture::emfDrawn()
{
    // an enhanced metafile of 200 x 100 pixels: a red rectangle on white
    TEmfDevice emf(QSize(200, 100));
    {
        QPainter p(&emf);
        p.fillRect(QRect(0, 0, 200, 100), Qt::white);
        p.fillRect(QRect(50, 25, 100, 50), Qt::red);
    }
    const QByteArray bytes = emf.data();
    QTextDocument doc;
    QVERIFY(RtfReader::read("{\\rtf1 "
            + pict("\\emfblip\\picw" + QByteArray::number(emf.frameSize().width()) + "\\pich"
                    + QByteArray::number(emf.frameSize().height()),
                bytes)
            + "}",
        doc)
                .ok());
    const QList<Picture> pics = pictures(doc);
    QCOMPARE(pics.size(), 1);
    QCOMPARE(qRound(pics[0].format.width()), 200);
    QCOMPARE(qRound(pics[0].format.height()), 100);
    const QImage &image = pics[0].image;
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    // A point a tenth of the way in lies outside the red rectangle, which spans the middle half,
    // so it must be white.
    const QColor corner = image.pixelColor(image.width() / 10, image.height() / 10);
    QVERIFY2(centre.red() > 200 && centre.green() < 60, qPrintable(centre.name()));
    QVERIFY2(corner.red() > 200 && corner.green() > 200, qPrintable(corner.name()));
    QCOMPARE(pics[0].kept, bytes);
    // a damaged record chain is not handed to the drawing library: a placeholder
    QByteArray damaged = bytes;
    // The byte overwritten here and the last 20 bytes cut off below leave a record chain that
    // cannot be followed to its end.
    damaged[damaged.size() - 16] = char(0x7F);
    QTextDocument other;
    QVERIFY(RtfReader::read(
        "{\\rtf1 " + pict("\\emfblip", damaged.left(damaged.size() - 20)) + "}", other)
                .ok());
    // A damaged metafile still gives exactly one picture in its place.
    QCOMPARE(pictures(other).size(), 1);
}

// A windows metafile of the given records (function, 16-bit parameters).
static QByteArray metafile(
    const QList<QPair<int, QList<int>>> &records, const QByteArray &tail = {})
{
    QByteArray body;
    // Writes a 16-bit value low byte first, as metafile records are laid out.
    const auto put16 = [](QByteArray &b, int v) {
        b += char(v & 0xFF);
        b += char((v >> 8) & 0xFF);
    };
    for (const auto &[function, params] : records) {
        // Record size in 16-bit words: three for the size and function fields, one per parameter,
        // plus half the tail bytes for records of function 0x0F43, the only ones that carry the
        // tail.
        const int words = 3 + int(params.size()) + int(function == 0x0F43 ? tail.size() / 2 : 0);
        // The 32-bit word count is written as two 16-bit halves, low half first.
        put16(body, words & 0xFFFF);
        put16(body, words >> 16);
        put16(body, function);
        for (int v : params)
            put16(body, v);
        if (function == 0x0F43) body += tail;
    }
    body += QByteArray::fromHex("030000000000"); // end of file
    QByteArray out;
    // The header is nine 16-bit values, 18 bytes; its size field is the whole file in words, (18 +
    // body) / 2, again split into a low and a high half.
    for (int v : { 1, 9, 0x300, int((18 + body.size()) / 2) & 0xFFFF,
             int((18 + body.size()) / 2) >> 16, 4, 0, 0, 0 })
        put16(out, v);
    return out + body;
}

void TestRtfPicture::wmfDrawn_data()
{
    QTest::addColumn<QByteArray>("wmf");
    // window 0,0 - 1000 x 500; a red brush; a rectangle over the middle
    QTest::newRow("rectangle") << metafile(
        { { 0x020B, { 0, 0 } }, { 0x020C, { 500, 1000 } }, { 0x02FC, { 0, 0x00FF, 0x0000, 0 } },
            { 0x012D, { 0 } }, { 0x041B, { 400, 800, 100, 200 } } });
    QTest::newRow("polygon") << metafile(
        { { 0x020C, { 500, 1000 } }, { 0x02FC, { 0, 0x00FF, 0x0000, 0 } }, { 0x012D, { 0 } },
            { 0x0324, { 4, 100, 50, 900, 50, 900, 450, 100, 450 } } });
    // a red bitmap stretched over the whole window
    QTest::newRow("bitmap") << metafile(
        { { 0x020C, { 500, 1000 } },
            { 0x0F43, { 0x0020, 0x00CC, 0, 20, 30, 0, 0, 500, 1000, 0, 0 } } },
        dib());
}

void TestRtfPicture::wmfDrawn()
{
    QFETCH(QByteArray, wmf);
    QTextDocument doc;
    QVERIFY(RtfReader::read(
        "{\\rtf1 " + pict("\\wmetafile8\\picwgoal1500\\pichgoal750", wmf) + "}", doc)
                .ok());
    const QList<Picture> pics = pictures(doc);
    QCOMPARE(pics.size(), 1);
    // The image size follows the goal: 1500 and 750 twips divided by 15.
    QCOMPARE(pics[0].image.size(), QSize(100, 50));
    const QColor centre = pics[0].image.pixelColor(50, 25);
    // Full alpha shows that the drawn colour covers the centre and is not blended with a
    // transparent background.
    QVERIFY2(centre.red() > 200 && centre.green() < 60 && centre.alpha() == 255,
        qPrintable(centre.name(QColor::HexArgb)));
    QCOMPARE(pics[0].kept, wmf);
}

void TestRtfPicture::metafileText_data()
{
    QTest::addColumn<QByteArray>("wmf");
    QTest::addColumn<bool>("drawn");
    // String length 2 with both characters packed into one 16-bit word, so the whole text lies
    // inside the record.
    QTest::newRow("text inside the record")
        << metafile({ { 0x020C, { 500, 1000 } }, { 0x0A32, { 100, 100, 2, 0, 'A' | 'B' << 8 } } })
        << true;
    // the text would start past the record (after the clipping rectangle that is not there)
    QTest::newRow("text start past the record")
        << metafile({ { 0x020C, { 500, 1000 } }, { 0x0A32, { 100, 100, 200, 0x0006 } } }) << false;
    QTest::newRow("text longer than the record")
        << metafile({ { 0x020C, { 500, 1000 } }, { 0x0A32, { 100, 100, 200, 0, 'A' | 'B' << 8 } } })
        << false;
}

// Text of a metafile is read only from inside its record.
void TestRtfPicture::metafileText()
{
    QFETCH(QByteArray, wmf);
    QFETCH(bool, drawn);
    PictureData d;
    d.kind = PictureKind::Wmf;
    d.bytes = wmf;
    d.goalw = 1500;
    d.goalh = 750;
    bool wasDrawn = false;
    // Only the drawn flag is checked; the image returned is not used.
    RtfPicture::decode(d, &wasDrawn);
    QCOMPARE(wasDrawn, drawn);
}

void TestRtfPicture::fallbackPictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("count");
    const QByteArray a = pict("\\pngblip", png()), b = pict("\\wmetafile8", wmf());
    QTest::newRow("fallback of the picture before")
        << "{\\rtf1 {\\*\\shppict" + a + "}{\\nonshppict" + b + "}}" << 1;
    QTest::newRow("fallback in the next paragraph")
        << "{\\rtf1 " + a + "\\par {\\nonshppict" + b + "}}" << 2;
    // an empty \shppict: its fallback is the only picture it has
    QTest::newRow("fallback of an empty picture")
        << "{\\rtf1 " + a + "{\\*\\shppict{\\pict\\pngblip}}{\\nonshppict" + b + "}}" << 2;
}

void TestRtfPicture::fallbackPictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, count);
    QTextDocument doc;
    QVERIFY(RtfReader::read(rtf, doc).ok());
    QCOMPARE(pictures(doc).size(), count);
}

// An enhanced metafile whose frame spans more than an int: sized, not wrapped
void TestRtfPicture::emfFrameOverflow()
{
    // An 88-byte header record followed by a 20-byte record is enough for fromFile to accept the
    // file as an enhanced metafile.
    QByteArray emf(88, '\0');
    // Stores a 32-bit value little-endian at the given offset.
    const auto set32 = [&emf](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            emf[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    set32(0, 1); // header record
    set32(4, 88);
    // Right minus left is 0x7FFFFFFF - (-0x80000000) = 4294967295, which overflows an int; the
    // reader must clamp it to INT_MAX and not let it wrap.
    set32(24, 0x80000000u); // frame left, top: the smallest int
    set32(28, 0x80000000u);
    set32(32, 0x7FFFFFFFu); // right, bottom: the largest
    set32(36, 0x7FFFFFFFu);
    set32(40, 0x464D4520);
    QByteArray eof(20, '\0');
    // The second record's own size field, 20, matches the bytes appended, so the chain ends
    // exactly at the end of the file.
    eof[0] = 14;
    eof[4] = 20;
    emf += eof;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("wide.emf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(emf);
    file.close();
    PictureData d;
    const TResult read = RtfPicture::fromFile(file.fileName(), &d);
    QVERIFY2(read, qPrintable(read.reason()));
    QCOMPARE(d.kind, PictureKind::Emf);
    // Width and height are clamped to INT_MAX and not wrapped to a negative value.
    QCOMPARE(d.picw, INT_MAX);
    QCOMPARE(d.pich, INT_MAX);
}

void TestRtfPicture::metafileWorkBounded()
{
    // six small pictures of 60,000 lines each: the read draws some and shows
    // the rest as placeholders that keep their bytes
    QList<QPair<int, QList<int>>> records { { 0x020C, { 100, 100 } } };
    for (int i = 0; i < 60'000; ++i)
        records.append({ 0x0213, { i % 100, (i * 7) % 100 } });
    const QByteArray wmf = metafile(records);
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 6; ++i)
        rtf += pict("\\wmetafile8\\picwgoal240\\pichgoal240", wmf);
    rtf += "}";
    QTextDocument doc;
    const TResult r = RtfReader::read(rtf, doc);
    QVERIFY(r.ok());
    // The pictures left undrawn are reported as warnings, and the read still succeeds.
    QVERIFY(!r.warnings().isEmpty());
    const QList<Picture> pics = pictures(doc);
    QCOMPARE(pics.size(), 6);
    // The first picture is drawn at its goal: 240 twips / 15 = 16 pixels a side.
    QCOMPARE(pics[0].image.size(), QSize(16, 16));
    // The last picture is a placeholder, so it does not come out at the 16 x 16 goal size.
    QVERIFY(pics[5].image.size() != QSize(16, 16));
    for (const Picture &p : pics)
        QCOMPARE(p.kept, wmf);
}

void TestRtfPicture::pixelBudget_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("maxPixels");
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<qint64>("left");
    const int Png = int(PictureKind::Png), Jpeg = int(PictureKind::Jpeg),
              Dib = int(PictureKind::Dib);
    // the samples are 30 x 20 = 600 pixels
    QTest::newRow("fits") << Png << png() << RtfPicture::kMaxPixels << qint64(1000) << true
                          << qint64(400);
    QTest::newRow("budget used up")
        << Png << png() << RtfPicture::kMaxPixels << qint64(0) << false << qint64(0);
    // 599 is one pixel short of the 600 the source needs, so nothing is decoded and the budget
    // stays at 599.
    QTest::newRow("budget too small")
        << Png << png() << RtfPicture::kMaxPixels << qint64(599) << false << qint64(599);
    // With a cap of 100 pixels the PNG is scaled down while decoding, but the budget still pays
    // the full 600 source pixels, leaving 400.
    QTest::newRow("png scaled, pays its source")
        << Png << png() << qint64(100) << qint64(1000) << true << qint64(400);
    // This DIB cannot be scaled while decoding, so at a cap of 100 it is not drawn and its budget
    // stays untouched at 1000.
    QTest::newRow("bmp cannot scale")
        << Dib << dib() << qint64(100) << qint64(1000) << false << qint64(1000);
    QTest::newRow("jpeg scaled, pays its source")
        << Jpeg << jpeg() << qint64(150) << qint64(1000) << true << qint64(400);
}

void TestRtfPicture::pixelBudget()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, maxPixels);
    QFETCH(qint64, budget);
    QFETCH(bool, drawn);
    QFETCH(qint64, left);
    PictureData d;
    d.kind = PictureKind(kind);
    d.bytes = bytes;
    RtfPicture::Work work;
    // Work carries the remaining pixel budget; decode deducts from it what it decodes.
    work.pixels = budget;
    bool wasDrawn = false;
    const QImage image = RtfPicture::decode(d, &wasDrawn, maxPixels, &work);
    QCOMPARE(wasDrawn, drawn);
    QCOMPARE(work.pixels, left);
    // Anything drawn must fit the cap, whether or not scaling was needed.
    if (drawn) QVERIFY(qint64(image.width()) * image.height() <= maxPixels);
}

void TestRtfPicture::runFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("hidden");
    const QByteArray p = pict("\\pngblip", png());
    // The picture is the whole visible result of a HYPERLINK field, so it must carry the link
    // target.
    QTest::newRow("in a link") << "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt{"
            + p + "}}}}" << QStringLiteral("http://x")
                               << false;
    // \v marks the picture hidden between visible text.
    QTest::newRow("hidden") << "{\\rtf1 a{\\v " + p + "}b}" << QString() << true;
    QTest::newRow("plain") << "{\\rtf1 a" + p + "b}" << QString() << false;
}

// A picture takes the format of the text it stands in: a link stays a link
// and hidden stays hidden, also after saving and reading again.
void TestRtfPicture::runFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, href);
    QFETCH(bool, hidden);
    QTextDocument doc;
    QVERIFY(RtfReader::read(rtf, doc).ok());
    QTextDocument again;
    QVERIFY(RtfReader::read(RtfWriter::write(doc), again).ok());
    // Both documents are checked, so the format survives writing as well as reading.
    for (const QTextDocument *d : { &doc, &again }) {
        const QList<Picture> pics = pictures(*d);
        QCOMPARE(pics.size(), 1);
        QCOMPARE(pics[0].format.isAnchor(), !href.isEmpty());
        QCOMPARE(pics[0].format.anchorHref(), href);
        QCOMPARE(pics[0].format.boolProperty(RichTextProperty::Hidden), hidden);
        QCOMPARE(pics[0].kept, png());
    }
}

void TestRtfPicture::insertFromFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("keptAsItCame");
    QTest::newRow("jpg") << "p.jpg" << jpeg() << int(PictureKind::Jpeg) << true;
    // BMP and GIF files are stored as PNG, so their bytes are not kept as they came.
    QTest::newRow("bmp") << "p.bmp" << encoded(sample(), "BMP") << int(PictureKind::Png) << false;
    QTest::newRow("gif") << "p.gif"
                         << QByteArray::fromBase64("R0lGODlhHgAUAPAAAP8AAAAAACH5BAAAAAAALAAAAAAeABQ"
                                                   "AAAIXhI+py+0Po5y02ouz3rz7D4biSJZmUgAAOw==")
                         << int(PictureKind::Png) << false;
    // A placeable header ahead of the plain metafile gives the size used below; the placeable
    // header is not part of the kept bytes.
    QTest::newRow("placeable wmf")
        << "p.wmf" << QByteArray::fromHex("d7cdc69a0000000000003c001e00a005000000000000") + wmf()
        << int(PictureKind::Wmf) << false;
}

void TestRtfPicture::insertFromFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(bool, keptAsItCame);
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    PictureData data;
    const TResult read = RtfPicture::fromFile(file.fileName(), &data);
    QVERIFY2(read, qPrintable(read.reason()));
    QCOMPARE(int(data.kind), kind);
    // Only JPEG keeps the file's bytes unchanged; the converted kinds are not compared.
    if (keptAsItCame) QCOMPARE(data.bytes, bytes);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // insert takes the kept data and the decoded image separately, so a placeholder from decode is
    // inserted the same way as a drawn picture.
    RtfPicture::insert(cursor, data, RtfPicture::decode(data));
    const QList<Picture> pics = pictures(doc);
    QCOMPARE(pics.size(), 1);
    // bitmaps at their pixel size; the placeable metafile at its 60 x 30 units of 1440 an inch
    const QSize expected = kind == int(PictureKind::Wmf) ? QSize(4, 2) : QSize(30, 20);
    QCOMPARE(QSize(qRound(pics[0].format.width()), qRound(pics[0].format.height())), expected);

    const TResult missing
        = RtfPicture::fromFile(dir.filePath(QStringLiteral("missing.gif")), &data);
    // A missing file fails with a reason that can be shown.
    QVERIFY(!missing);
    QVERIFY(!missing.reason().isEmpty());
    QFile junk(dir.filePath(QStringLiteral("junk.bmp")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    // A .bmp extension does not make junk bytes readable; the content decides.
    QVERIFY(!RtfPicture::fromFile(junk.fileName(), &data));
}

QTEST_MAIN(TestRtfPicture)
#include "tst_rtfpicture.moc"
