/*
 * Tests the GIF animation writer, its colour reducer and its LZW encoder by saving into memory and
 * reading the bytes back with giflib, and by running gifsicle on saved files through RUN_TOOL.
 * decode turns a saved file into a DecodedGif through a MemoryReader callback, so the checks
 * compare giflib's view of the file rather than the writer's own state. textPage builds seeded
 * pages that can be rebuilt for a pixel-exact comparison, and exportAnimation configures an
 * animation the way the page-export tests need. The reducer tests call TGifColourReducer::reduce
 * directly and check palette order and how pixels map to it.
 */
#include "tgifanimation.h"
#include "tgifcolourreducer.h"
#include "tgiflzwencoder.h"

#include "exporttools_p.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <gif_lib.h>

namespace {

// Attached to every export; onePageExport expects giflib to return them unchanged and in this
// order.
const QStringList kExportComments = {
    QStringLiteral("Created by Ondaro Tessary Pro Word Processor v1.0.0.0"),
    QStringLiteral("Application created by Brevant Software {TM}"),
    QStringLiteral("Ondaro Tessary Pro 1.0 - Professional Text Editor"),
    QStringLiteral("Company Name: Ondaro Office Software"),
    QStringLiteral("Web Site: www.ondaro-office.example"),
};

// Read position in a GIF held in memory; giflib reaches it through UserData.
struct MemoryReader {
    QByteArray data;
    qsizetype at = 0;
};

int readFromMemory(GifFileType *gif, GifByteType *to, int length)
{
    auto *reader = static_cast<MemoryReader *>(gif->UserData);
    // Clamps the request to the bytes left, so at the end of the data the callback returns a short
    // count, zero when nothing is left, instead of reading past the array.
    const int n = int(qMin<qsizetype>(length, reader->data.size() - reader->at));
    memcpy(to, reader->data.constData() + reader->at, size_t(n));
    reader->at += n;
    return n;
}

// What giflib makes of a file.
struct DecodedGif {
    // Set only once DGifSlurp has read the whole file; when false every other field keeps its
    // default.
    bool ok = false;
    QSize screen;
    int background = -1;
    bool globalTable = false;
    QList<QImage> frames; // as RGB32, through the frame's colour table
    QList<QByteArray> frameIndices; // raw indices
    QList<int> delays; // hundredths, -1 without a control extension
    QList<bool> localTables;
    int loopCount = -1; // -1 without the looping extension
    QStringList comments;
    QList<QRgb> globalColours;
};

DecodedGif decode(const QByteArray &file)
{
    DecodedGif out;
    MemoryReader reader { file };
    int error = 0;
    GifFileType *gif = DGifOpen(&reader, readFromMemory, &error);
    if (!gif) return out;
    // DGifSlurp reads all frames and extension blocks at once; on failure the handle is still
    // closed before the not-ok result is returned.
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return out;
    }
    out.ok = true;
    out.screen = QSize(gif->SWidth, gif->SHeight);
    out.background = gif->SBackGroundColor;
    out.globalTable = gif->SColorMap != nullptr;
    if (gif->SColorMap)
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType c = gif->SColorMap->Colors[i];
            out.globalColours.append(qRgb(c.Red, c.Green, c.Blue));
        }
    // Collects the loop count and the comments from a list of extension blocks; function remembers
    // the last real function code, so every continuation sub-block of a comment is appended as a
    // string of its own.
    auto readExtensions = [&out](int count, ExtensionBlock *blocks) {
        int function = 0;
        for (int e = 0; e < count; ++e) {
            const ExtensionBlock &b = blocks[e];
            // giflib keeps each further sub-block as a block of its own.
            if (b.Function != CONTINUE_EXT_FUNC_CODE) function = b.Function;
            // The application block names the looping extension in 11 bytes, and its next 3-byte
            // sub-block holds the loop count in bytes 1 and 2, low byte first; for example 0 and 0
            // give a count of 0.
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11
                && memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < count
                && blocks[e + 1].ByteCount == 3)
                out.loopCount = blocks[e + 1].Bytes[1] | (blocks[e + 1].Bytes[2] << 8);
            if (function == COMMENT_EXT_FUNC_CODE)
                out.comments.append(
                    QString::fromLatin1(reinterpret_cast<char *>(b.Bytes), b.ByteCount));
        }
    };
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage &s = gif->SavedImages[i];
        // A frame without its own colour table is read through the global one.
        const ColorMapObject *map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : gif->SColorMap;
        QImage image(s.ImageDesc.Width, s.ImageDesc.Height, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // RasterBits holds one index per pixel, row after row with no padding, so pixel
                // x,y sits at y * width + x.
                const GifColorType c = map->Colors[s.RasterBits[y * image.width() + x]];
                image.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
            }
        out.frames.append(image);
        out.frameIndices.append(QByteArray(
            reinterpret_cast<const char *>(s.RasterBits), image.width() * image.height()));
        out.localTables.append(s.ImageDesc.ColorMap != nullptr);
        GraphicsControlBlock gcb;
        // DelayTime is in hundredths of a second; -1 marks a frame with no graphics control block.
        out.delays.append(DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK ? gcb.DelayTime : -1);
        // giflib attaches the extensions met before an image to that image, so comments and the
        // looping block written ahead of the first frame are read here.
        readExtensions(s.ExtensionBlockCount, s.ExtensionBlocks);
    }
    // Extensions after the last image belong to the file rather than to a frame.
    readExtensions(gif->ExtensionBlockCount, gif->ExtensionBlocks);
    DGifCloseFile(gif, &error);
    return out;
}

QImage textPage(int seed)
{
    // Same size as the exported pages in the other tests: 40 lines of dots 22 pixels apart, each
    // pixel of a line black with a chance of one in three.
    QImage page(693, 950, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The seed makes the page repeatable, so a test can rebuild textPage(p) and compare it with
    // decoded frame p.
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int line = 0; line < 40; ++line)
        for (int x = 20; x < 673; ++x)
            if (random.bounded(3) == 0) page.setPixel(x, 20 + line * 22, qRgb(0, 0, 0));
    return page;
}

// A failed save is only logged; the test then fails on the empty or partial bytes it receives.
QByteArray save(const TGifAnimation &gif)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const TResult result = gif.saveToStream(buffer);
    if (!result) qWarning() << result.reason();
    return buffer.data();
}

// Sets a white background, no transparency and looping with repeat count 0, then adds one page per
// frame; display time is in milliseconds narrowed to quint16, so callers stay at or below 65
// seconds, and 60 seconds gives 60000.
TGifAnimation exportAnimation(int pages, int seconds)
{
    TGifAnimation gif;
    gif.Comments() = kExportComments;
    gif.setBackgroundColour(qRgb(255, 255, 255));
    gif.setTransparent(false);
    gif.setLooping(true);
    gif.setRepeatCount(0);
    for (int p = 0; p < pages; ++p) {
        const int index = gif.addFrame(textPage(p));
        gif.frame(index).setDisplayTime(quint16(seconds * 1000));
    }
    return gif;
}

} // namespace

class TestTGifAnimation : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void onePageExport();
    void threePageExport();
    void lzwRoundTrip_data();
    void lzwRoundTrip();
    void reductionPalette();
    void reductionTieGoesToFirstMetFromBottom();
    void reductionMapsLeftoverColoursToNearest();
    void reductionNarrowsMasksBeyond2049Colours();
    void commentsAreCutAndSkipped();
    void framesOfDifferentSizes();
};

void TestTGifAnimation::onePageExport()
{
    const TGifAnimation gif = exportAnimation(1, 5);
    const QByteArray file = save(gif);
    QVERIFY(file.startsWith("GIF89a"));
    // Byte 10 is the packed field of the logical screen descriptor: 0xF7 sets the global-table
    // flag, the highest colour resolution and size code 7, which means 256 entries.
    QCOMPARE(quint8(file[10]), quint8(0xF7));
    QVERIFY(file.endsWith(";"));
    // With a single frame no looping extension is written even though looping is on, which is why
    // loopCount stays -1 below.
    QVERIFY(!file.contains("NETSCAPE2.0"));

    const DecodedGif d = decode(file);
    QVERIFY(d.ok);
    QCOMPARE(d.screen, QSize(693, 950));
    QCOMPARE(d.frames.size(), 1);
    // Five seconds are 5000 ms in the frame and 500 hundredths in the file.
    QCOMPARE(d.delays, QList<int> { 500 });
    QCOMPARE(d.loopCount, -1);
    QCOMPARE(d.localTables, QList<bool> { false });
    QCOMPARE(d.comments, kExportComments);
    // value() gives 0 for an index outside the table, so this also fails when the background index
    // is out of range.
    QCOMPARE(d.globalColours.value(d.background), qRgb(255, 255, 255));
    QCOMPARE(d.frames[0], textPage(0));
    // Black and white only: the rest of the table is grey filler.
    QCOMPARE(d.globalColours.size(), 256);
    for (int i = 2; i < 256; ++i)
        QCOMPARE(d.globalColours[i], qRgb(128, 128, 128));

    const QString path = m_dir.filePath(QStringLiteral("Manual.gif"));
    QVERIFY(gif.saveToFile(path));
    RUN_TOOL(info, "gifsicle", { QStringLiteral("--info"), path });
    QVERIFY2(info.exitCode == 0 && info.err.isEmpty(), info.out + info.err);
    // gifsicle must report one image and a five-second delay.
    QVERIFY2(info.out.contains("1 image"), info.out);
    QVERIFY2(info.out.contains("delay 5.00s"), info.out);
}

void TestTGifAnimation::threePageExport()
{
    const TGifAnimation gif = exportAnimation(3, 15);
    const QByteArray file = save(gif);
    const DecodedGif d = decode(file);
    QVERIFY(d.ok);
    QCOMPARE(d.frames.size(), 3);
    QCOMPARE(d.delays, (QList<int> { 1500, 1500, 1500 }));
    // Looping with repeat count 0 is written as loop count 0, which gifsicle reports as looping
    // forever.
    QCOMPARE(d.loopCount, 0);
    // Only the first frame uses the global table; each later frame carries a local one, which
    // gifsicle lists as two 256-entry local tables.
    QCOMPARE(d.localTables, (QList<bool> { false, true, true }));
    for (int p = 0; p < 3; ++p)
        QCOMPARE(d.frames[p], textPage(p));
    // The looping extension sits between the global table and the first frame.
    QCOMPARE(file.indexOf("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"), 13 + 768);

    const QString path = m_dir.filePath(QStringLiteral("Three.gif"));
    QVERIFY(gif.saveToFile(path));
    RUN_TOOL(info, "gifsicle", { QStringLiteral("--info"), path });
    QVERIFY2(info.exitCode == 0 && info.err.isEmpty(), info.out + info.err);
    QVERIFY2(info.out.contains("3 images"), info.out);
    QVERIFY2(info.out.contains("loop forever"), info.out);
    QVERIFY2(info.out.count("delay 15.00s") == 3, info.out);
    QCOMPARE(info.out.count("local color table [256]"), 2);

    // A minute is the longest time tried: 60000 ms still fits the quint16 display time and reads
    // back as 6000 hundredths.
    TGifAnimation minute = exportAnimation(1, 60);
    QCOMPARE(decode(save(minute)).delays, QList<int> { 6000 });
}

void TestTGifAnimation::lzwRoundTrip_data()
{
    QTest::addColumn<QImage>("indexed");
    // Builds an 8-bit indexed image of any size with a full 256-entry table, taking every pixel's
    // index from the given function.
    auto make = [](int w, int h, auto index) {
        QImage image(w, h, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table.append(qRgb(i, 255 - i, (i * 7) % 256));
        image.setColorTable(table);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, uint(index(x, y)));
        return image;
    };
    QRandomGenerator random(7);
    // Random indices fill the 4096-code table again and again: clear codes.
    QTest::newRow("random, many table resets")
        << make(997, 613, [&random](int, int) { return random.bounded(256); });
    // A single repeated index makes the encoder build ever longer strings from one code.
    QTest::newRow("one colour, long strings") << make(1200, 900, [](int, int) { return 3; });
    QTest::newRow("one pixel") << make(1, 1, [](int, int) { return 255; });
    // QImage pads 7-byte rows to 8, so this row also checks that the padding never reaches the
    // file.
    QTest::newRow("odd width, stripes")
        << make(7, 301, [](int x, int y) { return (x + y / 3) % 5; });
    QTest::newRow("gradient") << make(256, 256, [](int x, int y) { return (x ^ y) & 0xFF; });
}

void TestTGifAnimation::lzwRoundTrip()
{
    QFETCH(QImage, indexed);
    TGifAnimation gif;
    // An indexed frame keeps its own indices: the decoded raster must equal them byte for byte.
    gif.addFrame(indexed);
    const DecodedGif d = decode(save(gif));
    QVERIFY(d.ok);
    QCOMPARE(d.frameIndices.size(), 1);
    QByteArray expected;
    // Copies only width bytes of each scan line, dropping QImage's row padding, to match giflib's
    // packed raster.
    for (int y = 0; y < indexed.height(); ++y)
        expected.append(reinterpret_cast<const char *>(indexed.constScanLine(y)), indexed.width());
    QCOMPARE(d.frameIndices[0], expected);
}

void TestTGifAnimation::reductionPalette()
{
    // ARGB32 input is accepted as well; the page has 1190 white pixels and 10 black ones.
    QImage page(40, 30, QImage::Format_ARGB32);
    page.fill(Qt::white);
    for (int x = 0; x < 10; ++x)
        page.setPixel(x, 5, qRgb(0, 0, 0));
    const QImage reduced = TGifColourReducer::reduce(page);
    QCOMPARE(reduced.format(), QImage::Format_Indexed8);
    QCOMPARE(reduced.colorCount(), 256);
    // Colours are ordered by how many pixels use them, most first, and the unused entries up to
    // 256 are filled with FillerGrey.
    QCOMPARE(reduced.color(0), qRgb(255, 255, 255));
    QCOMPARE(reduced.color(1), qRgb(0, 0, 0));
    QCOMPARE(reduced.color(2), TGifColourReducer::FillerGrey);
    QCOMPARE(reduced.color(255), TGifColourReducer::FillerGrey);
    QCOMPARE(reduced.pixelIndex(3, 5), 1);
    QCOMPARE(reduced.pixelIndex(3, 6), 0);
}

void TestTGifAnimation::reductionTieGoesToFirstMetFromBottom()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 255));
    image.setPixel(1, 0, qRgb(255, 0, 0));
    image.setPixel(0, 1, qRgb(255, 0, 0));
    image.setPixel(1, 1, qRgb(0, 0, 255));
    // Both colours twice; the bottom row's first pixel is red.
    const QImage reduced = TGifColourReducer::reduce(image);
    // The counts tie, and the tie is broken by scan order from the bottom row up: red at 0,1 is
    // met before blue at 1,1.
    QCOMPARE(reduced.color(0), qRgb(255, 0, 0));
    QCOMPARE(reduced.color(1), qRgb(0, 0, 255));
    QCOMPARE(reduced.pixelIndex(0, 1), 0);
    QCOMPARE(reduced.pixelIndex(0, 0), 1);
}

void TestTGifAnimation::reductionMapsLeftoverColoursToNearest()
{
    // 256 frequent greys (two pixels each) and one rare colour next to grey 100.
    QImage image(513, 1, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i) {
        image.setPixel(2 * i, 0, qRgb(i, i, i));
        image.setPixel(2 * i + 1, 0, qRgb(i, i, i));
    }
    // This is the 257th colour and gets no entry; at distances 1, 1 and 0 from grey 100 it maps to
    // that entry.
    image.setPixel(512, 0, qRgb(101, 99, 100));
    const QImage reduced = TGifColourReducer::reduce(image);
    QCOMPARE(reduced.color(reduced.pixelIndex(512, 0)), qRgb(100, 100, 100));
    // The 256 greys fill the table exactly, so each keeps its own colour.
    for (int i = 0; i < 256; ++i)
        QCOMPARE(reduced.color(reduced.pixelIndex(2 * i, 0)), qRgb(i, i, i));
}

void TestTGifAnimation::reductionNarrowsMasksBeyond2049Colours()
{
    // 4096 distinct colours: losing blue's lowest bit leaves 2048.
    QImage image(256, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgb(y * 16, 0, x));
    const QImage reduced = TGifColourReducer::reduce(image);
    for (int i = 0; i < 256; ++i) {
        // Every kept entry has blue's lowest bit cleared.
        QCOMPARE(qBlue(reduced.color(i)) & 1, 0);
        QCOMPARE(qRed(reduced.color(i)) & 0xF, 0); // red was not narrowed
    }
    // All masked colours count twice, so the first 256 met from the bottom row
    // up win: the two bottom rows, blue in steps of 2.
    QCOMPARE(reduced.color(0), qRgb(240, 0, 0));
    QCOMPARE(reduced.color(127), qRgb(240, 0, 254));
    QCOMPARE(reduced.color(128), qRgb(224, 0, 0));
    // Row 15, red 240, fills indices 0 to 127 with blue 0, 2, 4 and so on, so masked blue 4 is the
    // third entry.
    QCOMPARE(reduced.pixelIndex(5, 15), 2); // blue 5 masked to 4
    QCOMPARE(reduced.pixelIndex(0, 0), 128); // red 0 lies nearest to red 224
    // Red 16 lies nearer 224 than 240 and blue 255 masks to 254, the last of row 14's entries: 128
    // + 127 = 255.
    QCOMPARE(reduced.pixelIndex(255, 1), 255);
}

void TestTGifAnimation::commentsAreCutAndSkipped()
{
    TGifAnimation gif;
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    gif.addFrame(image);
    // The empty comment is skipped and the 300-character one is cut to 255, one sub-block, so
    // decode returns exactly two strings.
    gif.Comments() << QStringLiteral("first") << QString() << QString(300, u'x');
    const DecodedGif d = decode(save(gif));
    QCOMPARE(d.comments, (QStringList { QStringLiteral("first"), QString(255, u'x') }));
    QCOMPARE(d.delays, QList<int> { -1 }); // no display time, no control extension
}

void TestTGifAnimation::framesOfDifferentSizes()
{
    TGifAnimation gif;
    gif.setLooping(true);
    QImage big(900, 675, QImage::Format_RGB32);
    big.fill(Qt::white);
    QImage small(693, 485, QImage::Format_RGB32);
    small.fill(qRgb(0, 128, 192));
    gif.addFrame(small);
    gif.addFrame(big);
    // An empty image is refused with -1 and adds no frame.
    QCOMPARE(gif.addFrame(QImage()), -1);
    // The logical screen covers the largest frame, whatever the order in which frames were added.
    QCOMPARE(gif.logicalScreenSize(), QSize(900, 675));
    const DecodedGif d = decode(save(gif));
    QVERIFY(d.ok);
    QCOMPARE(d.screen, QSize(900, 675));
    // The smaller frame is kept at its own size, not padded to the screen.
    QCOMPARE(d.frames[0], small);
    QCOMPARE(d.frames[1], big);
    // Background white is not in the first frame's table: index 0.
    QCOMPARE(d.background, 0);
}

QTEST_GUILESS_MAIN(TestTGifAnimation)
#include "tst_tgifanimation.moc"
