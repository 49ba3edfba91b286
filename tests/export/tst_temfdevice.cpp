/*
 * Tests the EMF paint device by decoding the little-endian records it produces. The header, record
 * sizes and counts, and description string are each checked. Drawing must produce text, font,
 * shape, path and bitmap records. The saved file must convert to SVG with an external converter.
 * Saving must be refused while a painter is active.
 */
#include "temfdevice.h"

#include "exporttools_p.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// EMF fields are little-endian, so every 32-bit read goes through this.
quint32 u32At(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

struct EmfRecord {
    quint32 type;
    QByteArray bytes; // the whole record
};

// Walks the records by their sizes, as a reader does.
QList<EmfRecord> records(const QByteArray &emf, bool *wellFormed)
{
    QList<EmfRecord> list;
    *wellFormed = true;
    qsizetype at = 0;
    // Each record starts with type and size; walking by size stops at the first size below 8, not
    // a multiple of 4, or past the end. Bytes left over also mark the data as malformed. For
    // example, 100 bytes holding records of 88 and 12 end at 100 and pass.
    while (at + 8 <= emf.size()) {
        const quint32 size = u32At(emf, at + 4);
        if (size < 8 || size % 4 || at + size > emf.size()) {
            *wellFormed = false;
            break;
        }
        list.append({ u32At(emf, at), emf.mid(at, size) });
        at += size;
    }
    if (at != emf.size()) *wellFormed = false;
    return list;
}

// Reads chars UTF-16LE code units starting at byte offset at.
QString utf16At(const QByteArray &b, qsizetype at, int chars)
{
    QString s;
    for (int i = 0; i < chars; ++i)
        s += QChar(qFromLittleEndian<quint16>(b.constData() + at + 2 * i));
    return s;
}

void drawSamplePage(TEmfDevice &device)
{
    QPainter painter(&device);
    painter.fillRect(QRect(0, 0, 693, 950), Qt::white);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(200, 0, 0));
    painter.drawText(QPointF(20, 60), QStringLiteral("Hello EMF page"));
    painter.setPen(QPen(Qt::blue, 3));
    painter.drawLine(20, 80, 673, 80);
    painter.setBrush(QColor(0, 128, 192));
    painter.drawRect(20, 100, 200, 50);
    QPainterPath path;
    path.moveTo(300, 100);
    path.cubicTo(350, 50, 400, 150, 450, 100);
    path.closeSubpath();
    painter.drawPath(path);
    // The 4 x 2 picture is stretched to 40 x 20; its one distinct pixel at (0, 0) lets the record
    // test find the top row.
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(0, 0, qRgb(1, 2, 3));
    painter.drawImage(QRect(20, 200, 40, 20), picture);
}

} // namespace

class TestTEmfDevice : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void headerOfAPage_data();
    void headerOfAPage();
    void drawingBecomesVectorRecords();
    void otherProgramsOpenIt();
    void savingWhilePaintingIsRefused();
};

void TestTEmfDevice::headerOfAPage_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("frameRight");
    QTest::addColumn<int>("frameBottom"); // inclusive, in 0.01 mm
    // The expected values equal floor(pixels * 2540 / dpi) - 1. For example, 693 * 2540 / 96 =
    // 18335.6, giving 18334, and 950 * 2540 / 120 = 20108.3, giving 20107.
    QTest::newRow("96 dpi") << 96 << 18334 << 25134;
    QTest::newRow("120 dpi") << 120 << 14667 << 20107;
}

void TestTEmfDevice::headerOfAPage()
{
    QFETCH(int, dpi);
    QFETCH(int, frameRight);
    QFETCH(int, frameBottom);
    TEmfDevice device(QSize(693, 950), dpi, dpi);
    device.setDescription(QStringLiteral("Ondaro Tessary Editor"), QStringLiteral("Made by us"));
    QCOMPARE(device.width(), 693);
    QCOMPARE(device.logicalDpiX(), dpi);
    const QByteArray emf = device.data(); // a page with nothing drawn is still a metafile

    // Header layout: type 1 at 0, inclusive pixel bounds right and bottom at 16 and 20, frame
    // right and bottom at 32 and 36. The " EMF" signature is at 40, total bytes at 48, record
    // count at 52, description length and offset at 60 and 64.
    QCOMPARE(u32At(emf, 0), 1u);
    QCOMPARE(u32At(emf, 40), 0x464D4520u);
    QCOMPARE(u32At(emf, 48), quint32(emf.size()));
    QCOMPARE(u32At(emf, 16), 692u);
    QCOMPARE(u32At(emf, 20), 949u);
    QCOMPARE(int(u32At(emf, 32)), frameRight);
    QCOMPARE(int(u32At(emf, 36)), frameBottom);
    // The description is the two strings each NUL-terminated plus a final NUL, counted in
    // characters.
    const QString expected = QStringLiteral("Ondaro Tessary Editor") + QChar(0)
        + QStringLiteral("Made by us") + QChar(0) + QChar(0);
    QCOMPARE(int(u32At(emf, 60)), expected.size());
    QCOMPARE(utf16At(emf, u32At(emf, 64), expected.size()), expected);

    bool wellFormed = false;
    const QList<EmfRecord> list = records(emf, &wellFormed);
    QVERIFY(wellFormed);
    QCOMPARE(u32At(emf, 52), quint32(list.size()));
    QCOMPARE(list.last().type, 14u); // EMR_EOF
}

void TestTEmfDevice::drawingBecomesVectorRecords()
{
    TEmfDevice device(QSize(693, 950));
    drawSamplePage(device);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(device.save(buffer));
    bool wellFormed = false;
    const QList<EmfRecord> list = records(buffer.data(), &wellFormed);
    QVERIFY(wellFormed);

    QString text;
    QString face;
    QList<quint32> types;
    for (const EmfRecord &r : list) {
        types.append(r.type);
        if (r.type == 84) { // EMR_EXTTEXTOUTW
            // In EMR_EXTTEXTOUTW the embedded text block starts at 36: reference point x and y,
            // character count at 44, string offset from record start at 48.
            const quint32 chars = u32At(r.bytes, 44);
            text += utf16At(r.bytes, u32At(r.bytes, 48), int(chars));
            QCOMPARE(qint32(u32At(r.bytes, 36)), 20);
            QCOMPARE(qint32(u32At(r.bytes, 40)), 60);
        }
        if (r.type == 82) { // EMR_EXTCREATEFONTINDIRECTW
            // LOGFONTW begins at 12: height first (negative means character height of 24 px),
            // weight at +16 (700 is bold), 32-character face name at +28.
            face = utf16At(r.bytes, 12 + 28, 32).section(QChar(0), 0, 0);
            QCOMPARE(qint32(u32At(r.bytes, 12)), -24);
            QCOMPARE(u32At(r.bytes, 12 + 16), 700u);
        }
        if (r.type == 81) { // EMR_STRETCHDIBITS: 4 x 2 source onto 40 x 20
            // Source width and height at 40 and 44, destination width at 72. The 80-byte record
            // header and 40-byte bitmap info put pixels at 120. Rows are stored bottom-up, 16
            // bytes per row, so the second stored row, at 136, is the picture's top row; pixel (0,
            // 0) appears as blue 3, green 2, red 1.
            QCOMPARE(u32At(r.bytes, 40), 4u);
            QCOMPARE(u32At(r.bytes, 44), 2u);
            QCOMPARE(u32At(r.bytes, 72), 40u);
            QCOMPARE(
                r.bytes.mid(120 + 16, 3), QByteArray("\x03\x02\x01")); // top row is stored last
        }
    }
    QCOMPARE(text, QStringLiteral("Hello EMF page"));
    QCOMPARE(face, QStringLiteral("Liberation Serif"));
    QVERIFY(types.contains(43)); // EMR_RECTANGLE
    QVERIFY(types.contains(54)); // EMR_LINETO
    QVERIFY(types.contains(5)); // EMR_POLYBEZIERTO
    QVERIFY(types.contains(63)); // EMR_STROKEANDFILLPATH
    QVERIFY(types.contains(81));
}

void TestTEmfDevice::otherProgramsOpenIt()
{
    TEmfDevice device(QSize(693, 950));
    drawSamplePage(device);
    const QString path = m_dir.filePath(QStringLiteral("Report - Page 1.emf"));
    QVERIFY(device.saveToFile(path));
    const QString svg = m_dir.filePath(QStringLiteral("page.svg"));
    RUN_TOOL(run, "emf2svg-conv", { QStringLiteral("-i"), path, QStringLiteral("-o"), svg });
    QVERIFY2(run.exitCode == 0, run.out + run.err);
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray out = file.readAll();
    QVERIFY2(out.contains("Hello EMF page"), out.left(3000));
    QVERIFY2(out.contains("Liberation Serif"), out.left(3000));
    QVERIFY2(out.contains("<image") || out.contains(":image"), out.left(3000));
    // The brush RGB(0, 128, 192) is #0080C0; either case is accepted.
    QVERIFY2(out.contains("#0080C0") || out.contains("#0080c0"), out.left(3000));
    QVERIFY2(out.contains("stroke-width=\"3"), out.left(3000)); // the pen keeps its width
}

void TestTEmfDevice::savingWhilePaintingIsRefused()
{
    TEmfDevice device(QSize(10, 10));
    QPainter painter(&device);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // With a painter active on the device, save returns a failure; after end() the same buffer
    // accepts the data.
    QVERIFY(!device.save(buffer).ok());
    painter.end();
    QVERIFY(device.save(buffer));
}

QTEST_MAIN(TestTEmfDevice)
#include "tst_temfdevice.moc"
