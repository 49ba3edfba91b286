/*
 * Turns picture bytes into images a QTextDocument shows, and back into RTF \pict groups.
 * fromBytes() sorts a file's bytes into a PictureData: PNG, JPEG, EMF, placeable or plain WMF, or
 * anything else QImageReader or SvgPicture can draw, which is re-encoded as PNG. decode() draws a
 * PictureData within a Work budget of pixels, records and drawn area, through readBitmap, readDib,
 * readDdb, drawEmf (libemf2svg) or the WmfReader player, and shows a shared placeholder when
 * nothing is drawn. insert() stores the image, and any kept original bytes, as two document
 * resources under one generated name. toRtf() and keptBytes() read them back by that name.
 */
#include "rtfpicture.h"

#include "svgpicture.h"

#include <QAtomicInteger>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <emf2svg.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <queue>
#include <vector>

namespace {

// An inch is 2540 hundredths of a millimetre or 1440 twips; at 96 dots per inch one pixel is 1440
// / 96 = 15 twips.
constexpr int kHiMetricPerInch = 2540;
constexpr int kTwipsPerInch = 1440;
constexpr int kTwipsPerPixel = 15; // at 96 dots per inch
// Metafiles are drawn at most 2048 by 2048 pixels, whatever size they ask for.
constexpr int kMaxMetafileSide = 2048; // pixels a drawn metafile takes at most

// Returns 0 for any offset whose bytes fall outside the array, so header parsers can probe fields
// without length checks of their own.
quint32 le32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size()) return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size()) return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// Appends v as four little-endian bytes, lowest byte first.
void put32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

// One shared placeholder: a grey frame with a cross, scaled to each picture's size.
QImage placeholder()
{
    // Built once, on the first call. Each returned QImage shares its data until someone paints on
    // it.
    static const QImage image = [] {
        QImage im(64, 48, QImage::Format_RGB32);
        im.fill(QColor(236, 236, 236));
        QPainter p(&im);
        p.setPen(QColor(150, 150, 150));
        p.drawRect(0, 0, im.width() - 1, im.height() - 1);
        p.drawLine(0, 0, im.width() - 1, im.height() - 1);
        p.drawLine(0, im.height() - 1, im.width() - 1, 0);
        return im;
    }();
    return image;
}

// The formats QImageReader may decode by content: those that read nothing but
// their own bytes. SVG goes through SvgPicture, which takes its references out.
bool isPlainFormat(const QByteArray &format)
{
    // Formats are compared in lower case, because QImageReader may report either case.
    static const QList<QByteArray> plain = { "png", "jpeg", "jpg", "gif", "bmp", "dib", "ico",
        "cur", "pbm", "pgm", "ppm", "xbm", "xpm", "tif", "tiff", "webp", "tga", "wbmp" };
    return plain.contains(format.toLower());
}

// Decodes at most maxPixels pixels and charges the pixels of the source to
// budget: nothing when the budget cannot pay for them, and a picture larger
// than maxPixels only when its reader can scale it while decoding. With a
// format, only that format is read; without one the content decides, and SVG
// (plain or gzip'd) is drawn from its sanitized form within work, what it
// left out noted in svg.
QImage readBitmap(const QByteArray &bytes, const char *format, qint64 maxPixels, qint64 &budget,
    SvgPicture::Report *svg = nullptr, qint64 *work = nullptr)
{
    // The budget caps what may be decoded: with maxPixels 4,000,000 and budget 1,000,000, at most
    // 1,000,000 pixels are produced.
    maxPixels = qMin(maxPixels, budget);
    if (maxPixels <= 0) return {};
    // SVG is taken only when no format is named; a named format never reaches SvgPicture.
    if (!format && SvgPicture::isSvg(bytes)) {
        SvgPicture::Report own;
        return SvgPicture::render(bytes, maxPixels, budget, svg ? svg : &own, QSize(), work);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // A named format is read as that format only: QImageReader would otherwise try
    // every format on content its own reader refuses, SVG among them.
    reader.setAutoDetectImageFormat(!format);
    // Refuses any format the reader detected that is not in the plain list, so other image plugins
    // never run on these bytes.
    if (!isPlainFormat(reader.format())) return {};
    const QSize size = reader.size();
    if (size.isValid()) {
        const qint64 source = qint64(size.width()) * size.height();
        // The whole source is charged, even when it is scaled down, because the reader still has
        // to walk all of it.
        if (source <= 0 || source > budget) return {};
        if (source > maxPixels) {
            if (!reader.supportsOption(QImageIOHandler::ScaledSize)) return {};
            // Scales both sides by the square root of the pixel ratio: a 4000×3000 source (12 M)
            // with maxPixels 3 M gives f = 0.5 and decodes at 2000×1500.
            const double f = std::sqrt(double(maxPixels) / double(source));
            reader.setScaledSize(
                QSize(qMax(1, int(size.width() * f)), qMax(1, int(size.height() * f))));
        }
        budget -= source;
    }
    QImage image = reader.read();
    // When the header gave no size, the image is decoded first and its pixels are charged
    // afterwards. An image larger than maxPixels is then dropped, but its pixels stay charged.
    if (!size.isValid() && !image.isNull()) {
        const qint64 decoded = qint64(image.width()) * image.height();
        budget -= decoded;
        if (decoded > maxPixels) return {};
    }
    return image;
}

// The size a picture file's bytes say they have, read as readBitmap() would read them.
QSize probeSize(const QByteArray &bytes)
{
    if (SvgPicture::isSvg(bytes)) return SvgPicture::size(bytes);
    // QBuffer needs a non-const QByteArray; the implicit sharing means no bytes are duplicated.
    QByteArray copy = bytes; // shared, not copied
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!isPlainFormat(reader.format())) return {};
    return reader.size();
}

// A \dibitmap is a BMP file without its file header: put one in front.
QImage readDib(const QByteArray &dib, qint64 maxPixels, qint64 &budget)
{
    // A DIB's first dword is its header size: 12 is the small core header, and anything larger
    // uses the info-header layout read below.
    const quint32 headerSize = le32(dib, 0);
    if (headerSize < 12 || headerSize > quint32(dib.size())) return {};
    quint32 colours = 0;
    quint32 bitCount = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        bitCount = le16(dib, 10);
        // Core headers have 3-byte palette entries: 8 bits per pixel gives 256 × 3 = 768 bytes.
        colours = bitCount <= 8 ? (1u << bitCount) * 3 : 0;
    } else {
        bitCount = le16(dib, 14);
        compression = le32(dib, 16);
        quint32 used = le32(dib, 32);
        // A zero colour count means the full palette for 8 bits or fewer. Entries are 4 bytes
        // each, capped at 256, and a 40-byte header with compression 3 or 6 is followed by 12 or
        // 16 more bytes.
        if (used == 0 && bitCount <= 8) used = 1u << bitCount;
        colours = qMin<quint32>(used, 256) * 4;
        if (headerSize == 40 && (compression == 3 || compression == 6))
            colours += compression == 3 ? 12 : 16;
    }
    // Builds the 14-byte file header: "BM", the file size, a zero reserved dword, and the pixel
    // offset. A 40-byte header with 8 bits per pixel and no count gives 14 + 40 + 1024 = 1078.
    QByteArray bmp("BM");
    put32(bmp, quint32(14 + dib.size()));
    put32(bmp, 0);
    put32(bmp, 14 + headerSize + colours);
    bmp += dib;
    // Read as BMP only, so the picture is charged to the same budget as every other bitmap.
    return readBitmap(bmp, "BMP", maxPixels, budget);
}

// A \wbitmap: rows of a device-dependent bitmap, top row first.
QImage readDdb(const PictureData &d, qint64 maxPixels, qint64 &budget)
{
    const int w = d.picw, h = d.pich, bpp = d.bitsPerPixel;
    // The whole picture is checked against the budget before any image is allocated.
    if (w <= 0 || h <= 0 || qint64(w) * h > qMin(maxPixels, budget)) return {};
    QImage::Format format;
    switch (bpp) {
    case 1:
        format = QImage::Format_Mono;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    case 32:
        format = QImage::Format_RGB32;
        break;
    default:
        return {};
    }
    // Each row is rounded to whole bytes, and the default stride to an even byte count. For
    // example, width 3 at 24 bits gives rowBytes 9 and stride 10, and width 10 at 1 bit gives 2
    // and 2.
    const qint64 rowBytes = (qint64(w) * bpp + 7) / 8;
    const qint64 stride = d.widthBytes > 0 ? d.widthBytes : ((rowBytes + 1) / 2) * 2;
    // Every row, stride apart, must lie inside the data before any copying starts.
    if (stride < rowBytes || stride * h > d.bytes.size()) return {};
    QImage image(w, h, format);
    if (image.isNull()) return {};
    // For 1-bit pictures, bit 0 is drawn black and bit 1 white.
    if (bpp == 1) image.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), d.bytes.constData() + stride * y, size_t(rowBytes));
    budget -= qint64(w) * h;
    return image;
}

// Checks that every record of an enhanced metafile lies inside it, so the
// drawing library only ever walks well-formed record chains.
bool wellFormedEmf(const QByteArray &b, int *count = nullptr)
{
    // Requires at least 88 bytes, a first record of type 1, and the signature dword at offset 40.
    if (b.size() < 88 || le32(b, 0) != 1 || le32(b, 40) != 0x464D4520) return false;
    qsizetype at = 0;
    int records = 0;
    while (at + 8 <= b.size()) {
        const quint32 type = le32(b, at), size = le32(b, at + 4);
        // Each record must be at least 8 bytes, a multiple of 4, inside the remaining data, and of
        // type 1..122. There may be at most a million records, and a chain that ends without type
        // 14 fails.
        if (size < 8 || size % 4 != 0 || size > quint32(b.size() - at) || type < 1 || type > 122
            || ++records > 1'000'000)
            return false;
        if (type == 14) { // EMR_EOF
            if (count) *count = records;
            return true;
        }
        at += size;
    }
    return false;
}

} // namespace

// libemf2svg ends every text it draws by glyph index with FcFini(), which finalizes the
// process's fontconfig under Qt's font database: the configuration Qt goes on using is
// destroyed, and while patterns of the font caches are in use fontconfig aborts the
// program (an assertion). This definition takes the place of fontconfig's own for the
// whole program, which never finalizes fontconfig (Qt does not either): it does nothing.
extern "C" void FcFini(void) { }

namespace {

// Draws an enhanced metafile at pixels, or smaller where drawing it costs too
// much (see SvgPicture::kMaxWork); its records are taken from work.records and
// the pixels drawn from work.pixels.
QImage drawEmf(const QByteArray &bytes, QSize pixels, RtfPicture::Work &work)
{
    int records = 0;
    if (!wellFormedEmf(bytes, &records)) return {};
    // The records counted by wellFormedEmf() are charged before drawing, so a metafile too long
    // for the budget is never handed to the library.
    work.records -= records;
    if (work.records < 0) return {};
    generatorOptions options {};
    char ns[] = "";
    options.nameSpace = ns;
    options.verbose = false;
    options.emfplus = false; // EMF+ records are not drawn: left unparsed
    options.svgDelimiter = true;
    options.imgWidth = pixels.width();
    options.imgHeight = pixels.height();
    QByteArray copy = bytes; // the library takes a writable buffer
    char *out = nullptr;
    size_t length = 0;
    // The library allocates out with malloc. Its status is nonzero on success, and out is freed in
    // both cases.
    const int status = emf2svg(copy.data(), size_t(copy.size()), &out, &length, &options);
    QByteArray svg;
    if (out) {
        if (status) svg = QByteArray(out, qsizetype(length));
        std::free(out);
    }
    if (svg.isEmpty()) return {};
    // The library's SVG is drawn as any other: what it costs bounds its resolution.
    return SvgPicture::render(
        svg, qint64(pixels.width()) * pixels.height(), work.pixels, nullptr, pixels, &work.area);
}

// A player for the records of Windows metafiles that word processors write:
// the window, pens, brushes and fonts, lines, rectangles, ellipses,
// polygons, text and device-independent bitmaps. Every record is checked to
// lie inside the data; unknown records are passed over.
class WmfReader {
public:
    // Views one record from m_at to m_end. Parameter words start after the 6-byte record header (a
    // 4-byte size, then a 2-byte function) and are indexed in 16-bit words. Callers check has()
    // before reading a word.
    WmfReader(const QByteArray &b, qsizetype at, qsizetype end)
        : m_b(b)
        , m_at(at)
        , m_end(end)
    {
    }
    int u16(int i) const { return le16(m_b, m_at + 6 + 2 * i); }
    int s16(int i) const { return qint16(le16(m_b, m_at + 6 + 2 * i)); }
    quint32 u32(int i) const { return le32(m_b, m_at + 6 + 2 * i); }
    // True when the first `words` parameter words lie inside the record.
    bool has(int words) const { return m_at + 6 + 2 * qsizetype(words) <= m_end; }
    // Everything from parameter word i to the record's end, or empty when i is already past it.
    QByteArray from(int i) const
    {
        const qsizetype start = m_at + 6 + 2 * qsizetype(i);
        return start < m_end ? m_b.mid(start, m_end - start) : QByteArray();
    }
    // The low byte is red, then green, then blue; the top byte is ignored.
    QColor colour(int i) const
    {
        const quint32 c = u32(i);
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }

private:
    // A reference: a reader must not outlive the bytes it views.
    const QByteArray &m_b;
    qsizetype m_at, m_end;
};

bool wellFormedWmf(const QByteArray &b)
{
    // Checks for a header of type 1 or 2 whose header size is 9 words.
    return b.size() >= 18 && (le16(b, 0) == 1 || le16(b, 0) == 2) && le16(b, 2) == 9;
}

// Plays the records onto a transparent ARGB image of the given pixels, mapping the metafile's
// window onto it. Returns a null image when nothing was drawn or any budget ran out, so decode()
// shows the placeholder.
QImage drawWmf(const QByteArray &b, QSize pixels, qint64 maxPixels, RtfPicture::Work &work)
{
    if (!wellFormedWmf(b)) return {};
    struct Object {
        int kind = 0; // 0 none, 1 pen, 2 brush, 3 font, 4 other
        QPen pen;
        QBrush brush;
        QFont font;
    };
    // The object table's size comes from the header word at offset 10, bounded to 1..4096 slots.
    QList<Object> objects(qBound(1, int(le16(b, 10)), 4096));
    // the free slots, lowest first: a new object takes the lowest
    std::priority_queue<int, std::vector<int>, std::greater<int>> freeSlots;
    for (int i = 0; i < objects.size(); ++i)
        freeSlots.push(i);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::white);
    QPoint org(0, 0);
    QSize ext = pixels;
    QPoint current;
    QColor textColour = Qt::black;
    QFont font;
    Qt::FillRule fill = Qt::OddEvenFill;
    bool drew = false;
    bool outOfWork = false;
    int saved = 0;
    // The window is applied only when both extents are nonzero. For example, org (0,0), ext
    // (1000,500) and pixels 200×100 make one logical unit 0.2 pixels.
    const auto setWindow = [&] {
        if (ext.width() != 0 && ext.height() != 0) {
            p.setWindow(QRect(org, ext));
            p.setViewport(QRect(QPoint(0, 0), pixels));
        }
    };
    // What each shape costs to draw: the pixels it covers (a line: its length
    // times its width), taken from work.area; past it the picture is not drawn.
    const QRectF canvas(QPointF(0, 0), QSizeF(pixels));
    const auto charge = [&](const QRectF &logical, bool outline) {
        const QRectF r = p.combinedTransform().mapRect(logical).intersected(canvas);
        // The pen counts at least one pixel wide, scaled by the horizontal factor of the
        // transform.
        const qreal width = qMax<qreal>(1, p.pen().widthF() * p.combinedTransform().m11());
        const qreal cost = outline ? (r.width() + r.height()) * width : r.width() * r.height();
        work.area -= 1 + qint64(qMin<qreal>(cost, 1e12));
        if (work.area < 0) outOfWork = true;
        return !outOfWork;
    };
    // Stops at the record's end: a count larger than the points the record holds yields only the
    // points present.
    const auto points = [](const WmfReader &r, int first, int count) {
        QPolygon poly;
        for (int i = 0; i < count && r.has(first + 2 * i + 2); ++i)
            poly << QPoint(r.s16(first + 2 * i), r.s16(first + 2 * i + 1));
        return poly;
    };
    // Source width or height 0 means the whole DIB. The DIB's pixels are charged to work.dibPixels
    // and its drawn area to work.area.
    const auto bitmap = [&](const WmfReader &r, int dibAt, int dx, int dy, int dw, int dh, int sx,
                            int sy, int sw, int sh) {
        // Once the DIB budget is spent, the whole picture is abandoned, not just this bitmap.
        if (work.dibPixels <= 0) {
            outOfWork = true;
            return;
        }
        const QImage dib = readDib(r.from(dibAt), maxPixels, work.dibPixels);
        if (dib.isNull()) return;
        if (!charge(QRectF(dx, dy, dw, dh).normalized(), false)) return;
        // DIB rows run bottom up but the source rectangle counts from the top
        p.drawImage(QRect(dx, dy, dw, dh), dib,
            QRect(sx, sy, sw ? sw : dib.width(), sh ? sh : dib.height()));
        drew = true;
    };
    // The first record follows the header, whose size in words is at offset 2: 9 words puts it at
    // byte 18.
    qsizetype at = qsizetype(le16(b, 2)) * 2;
    for (int records = 0; at + 6 <= b.size() && records < 1'000'000 && !outOfWork; ++records) {
        // Record sizes are in words. Function 0 ends the chain, and a bad size stops play while
        // keeping what was already drawn.
        const qsizetype size = qsizetype(le32(b, at)) * 2;
        const int function = le16(b, at + 4);
        if (size < 6 || at + size > b.size() || function == 0) break;
        // Every record, known or not, costs one from work.records.
        if (--work.records < 0) {
            outOfWork = true;
            break;
        }
        const WmfReader r(b, at, at + size);
        switch (function) {
        case 0x020B:
            if (r.has(2)) {
                // Parameters come in reverse order, so word 1 is x and word 0 is y; the same holds
                // for the extent and MoveTo below.
                org = QPoint(r.s16(1), r.s16(0));
                setWindow();
            }
            break; // SetWindowOrg
        case 0x020C:
            if (r.has(2)) {
                ext = QSize(r.s16(1), r.s16(0));
                setWindow();
            }
            break; // SetWindowExt
        case 0x001E: // SaveDC
            // At most 64 nested saves are kept. RestoreDC sets the window again from the current
            // org and ext, which SaveDC does not record.
            if (saved < 64) {
                p.save();
                ++saved;
            }
            break;
        case 0x0127: // RestoreDC
            if (saved > 0) {
                p.restore();
                --saved;
                setWindow();
            }
            break;
        case 0x0209:
            if (r.has(2)) textColour = r.colour(0);
            break; // SetTextColor
        case 0x0106:
            // A value of 2 selects winding fill; any other value selects odd-even.
            if (r.has(1)) fill = r.u16(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case 0x02FA:
        case 0x02FC:
        case 0x02FB: // CreatePenIndirect, CreateBrushIndirect, CreateFontIndirect
        case 0x00F7:
        case 0x01F9:
        case 0x0142:
        case 0x06FF: { // palettes, pattern brushes, regions
            // Every create record takes the lowest free slot, including kinds not drawn (kind 4),
            // so slot numbers match those the file later selects and deletes. When the table is
            // full, the object is dropped.
            Object o;
            if (function == 0x02FA && r.has(5)) {
                o.kind = 1;
                // The pen style is in the low 4 bits: 5 means no pen, and 1..4 become Qt styles
                // 2..5. A negative width becomes 0.
                const int style = r.u16(0) & 0xF;
                o.pen = style == 5 ? QPen(Qt::NoPen) : QPen(r.colour(3), qMax(0, r.s16(1)));
                if (style >= 1 && style <= 4) o.pen.setStyle(Qt::PenStyle(style + 1));
            } else if (function == 0x02FC && r.has(3)) {
                o.kind = 2;
                // Brush style 1 is no brush; any other style is a solid brush in the colour at
                // word 1.
                o.brush = r.u16(0) == 1 ? QBrush(Qt::NoBrush) : QBrush(r.colour(1));
            } else if (function == 0x02FB && r.has(9)) {
                o.kind = 3;
                // The face name runs from word 9 to its first NUL, and a name without a NUL gives
                // an empty family. The height at word 0 is made positive and bounded to 1..10000
                // pixels, and a weight of 600 or more is bold.
                const QByteArray face = r.from(9);
                o.font.setFamily(
                    QString::fromLatin1(face.left(qMax<qsizetype>(0, face.indexOf('\0')))));
                o.font.setPixelSize(qBound(1, qAbs(r.s16(0)), 10000));
                o.font.setBold(r.s16(4) >= 600);
                o.font.setItalic(r.u16(5) & 0xFF);
            } else {
                o.kind = 4;
            }
            if (!freeSlots.empty()) {
                objects[freeSlots.top()] = o;
                freeSlots.pop();
            }
            break;
        }
        case 0x012D: // SelectObject
            // An index beyond the table is ignored. An empty or kind-4 slot selects nothing,
            // leaving the current pen, brush and font.
            if (r.has(1) && r.u16(0) < objects.size()) {
                const Object &o = objects[r.u16(0)];
                if (o.kind == 1)
                    p.setPen(o.pen);
                else if (o.kind == 2)
                    p.setBrush(o.brush);
                else if (o.kind == 3)
                    font = o.font;
            }
            break;
        case 0x01F0: // DeleteObject
            // Only occupied slots are freed, so deleting the same object twice never puts its slot
            // in the queue twice.
            if (r.has(1) && r.u16(0) < objects.size() && objects[r.u16(0)].kind != 0) {
                objects[r.u16(0)] = Object();
                freeSlots.push(r.u16(0));
            }
            break;
        case 0x0214:
            if (r.has(2)) current = QPoint(r.s16(1), r.s16(0));
            break; // MoveTo
        case 0x0213: // LineTo
            if (r.has(2)) {
                const QPoint to(r.s16(1), r.s16(0));
                // The line is charged before it is drawn. A failed charge stops the whole loop
                // through outOfWork.
                if (!charge(QRectF(current, to).normalized(), true)) break;
                p.drawLine(current, to);
                current = to;
                drew = true;
            }
            break;
        case 0x041B:
        case 0x0418: // Rectangle, Ellipse
            if (r.has(4)) {
                // The words are bottom, right, top, left, in reverse order.
                const QRect rect(QPoint(r.s16(3), r.s16(2)), QPoint(r.s16(1), r.s16(0)));
                if (!charge(QRectF(rect.normalized()), false)) break;
                function == 0x041B ? p.drawRect(rect) : p.drawEllipse(rect);
                drew = true;
            }
            break;
        case 0x0324:
        case 0x0325: // Polygon, Polyline
            if (r.has(1)) {
                // Word 0 is the point count, followed by x,y pairs.
                const QPolygon poly = points(r, 1, r.u16(0));
                if (!charge(QRectF(poly.boundingRect()), function == 0x0325)) break;
                function == 0x0324 ? p.drawPolygon(poly, fill) : p.drawPolyline(poly);
                drew = true;
            }
            break;
        case 0x0538: // PolyPolygon
            if (r.has(1)) {
                const int n = r.u16(0);
                QPainterPath path;
                path.setFillRule(fill);
                // Word 0 is the polygon count n, the next n words are the point counts, and the
                // points follow. Each polygon is closed by repeating its first point.
                int first = 1 + n;
                for (int i = 0; i < n && r.has(1 + i + 1); ++i) {
                    const int count = r.u16(1 + i);
                    QPolygon poly = points(r, first, count);
                    if (!poly.isEmpty()) poly << poly.first();
                    path.addPolygon(poly);
                    first += 2 * count;
                }
                if (!charge(path.boundingRect(), false)) break;
                p.drawPath(path);
                drew = true;
            }
            break;
        case 0x0521: // TextOut
            if (r.has(1)) {
                const int len = r.u16(0);
                // The string is padded to whole words, and y and x follow it. For example, len 5
                // takes 3 words, putting y at word 4 and x at word 5.
                const int words = (len + 1) / 2;
                if (r.has(1 + words + 2)) {
                    // The cost is estimated as len × pixel size wide and one pixel size tall.
                    if (!charge(QRectF(r.s16(1 + words + 1), r.s16(1 + words),
                                    qreal(len) * font.pixelSize(), font.pixelSize()),
                            false))
                        break;
                    p.setFont(font);
                    p.setPen(textColour);
                    // y is treated as the top of the text, so the baseline goes one pixel size
                    // lower.
                    p.drawText(QPoint(r.s16(1 + words + 1), r.s16(1 + words) + font.pixelSize()),
                        QString::fromLatin1(r.from(1).left(len)));
                    drew = true;
                }
            }
            break;
        case 0x0A32: // ExtTextOut
            if (r.has(4)) {
                const int len = r.u16(2);
                // Words are y, x, length and options. When either bit of 0x6 is set in the
                // options, a four-word rectangle precedes the text at word 8; otherwise the text
                // starts at word 4.
                const int textAt = (r.u16(3) & 0x6) ? 8 : 4;
                if (!r.has(textAt + (len + 1) / 2)) // the text lies inside the record
                    break;
                if (!charge(
                        QRectF(r.s16(1), r.s16(0), qreal(len) * font.pixelSize(), font.pixelSize()),
                        false))
                    break;
                p.setFont(font);
                // The pen is put back after the text, so later shapes keep the pen the file
                // selected.
                QPen pen = p.pen();
                p.setPen(textColour);
                p.drawText(QPoint(r.s16(1), r.s16(0) + font.pixelSize()),
                    QString::fromLatin1(r.from(textAt).left(len)));
                p.setPen(pen);
                drew = true;
            }
            break;
        case 0x0B41: // DIBStretchBlt
            if (size > 2 * (function >> 8) + 6 && r.has(10))
                bitmap(r, 10, r.s16(9), r.s16(8), r.s16(7), r.s16(6), r.s16(5), r.s16(4), r.s16(3),
                    r.s16(2));
            break;
        case 0x0F43: // StretchDIBits
            if (r.has(11))
                bitmap(r, 11, r.s16(10), r.s16(9), r.s16(8), r.s16(7), r.s16(6), r.s16(5), r.s16(4),
                    r.s16(3));
            break;
        case 0x0940: // DIBBitBlt
            if (size > 2 * (function >> 8) + 6 && r.has(8))
                bitmap(r, 8, r.s16(7), r.s16(6), r.s16(5), r.s16(4), r.s16(3), r.s16(2), r.s16(5),
                    r.s16(4));
            break;
        default:
            break;
        }
        at += size;
    }
    // Saves the file left open are undone before the painter ends.
    while (saved-- > 0)
        p.restore();
    p.end();
    return drew && !outOfWork ? image : QImage();
}

// Other counts as a metafile, so its \picw and \pich are read as hundredths of a millimetre.
bool isMetafile(PictureKind k)
{
    return k == PictureKind::Emf || k == PictureKind::Wmf || k == PictureKind::Other;
}

// A goal in twips wins. Otherwise pic becomes twips: for metafiles 2540 gives 1440, and for
// bitmaps 100 pixels gives 1500. With neither, the image's side × 15 is used.
qint64 side(int goal, int pic, int imageSide, bool metafile)
{
    if (goal > 0) return goal;
    if (pic > 0)
        return metafile ? qint64(pic) * kTwipsPerInch / kHiMetricPerInch
                        : qint64(pic) * kTwipsPerPixel;
    return qint64(imageSide) * kTwipsPerPixel;
}

const char kHex[] = "0123456789abcdef";

// A document keeps its resources by name alone, so the kept bytes have a name of their own.
QUrl bytesUrl(const QString &name)
{
    // For example, the image "tessary-picture:7" keeps its bytes under "tessary-picture:7#bytes".
    return QUrl(name + QStringLiteral("#bytes"));
}

} // namespace

QImage RtfPicture::decode(const PictureData &d, bool *drawn, qint64 maxPixels, Work *work)
{
    // Without a caller's Work, a default budget is used for this call alone.
    Work own;
    if (!work) work = &own;
    QImage image;
    switch (d.kind) {
    case PictureKind::Png:
        image = readBitmap(d.bytes, "PNG", maxPixels, work->pixels);
        break;
    case PictureKind::Jpeg:
        image = readBitmap(d.bytes, "JPEG", maxPixels, work->pixels);
        break;
    case PictureKind::Dib:
        image = readDib(d.bytes, maxPixels, work->pixels);
        break;
    case PictureKind::Bitmap:
        image = readDdb(d, maxPixels, work->pixels);
        break;
    case PictureKind::Emf: {
        // The metafile's pixel size is its display twips / 15, at least 1 and capped at 2048. For
        // example, 2880×1440 twips gives 192×96.
        const QSize twips = displayTwips(d, QImage());
        QSize px(qMax(1, twips.width() / kTwipsPerPixel), qMax(1, twips.height() / kTwipsPerPixel));
        px = px.boundedTo(QSize(kMaxMetafileSide, kMaxMetafileSide));
        const qint64 area = qint64(px.width()) * px.height();
        // EMF drawing charges its pixels inside SvgPicture::render; WMF is charged here only once
        // it has drawn.
        if (area <= qMin(maxPixels, work->pixels)) image = drawEmf(d.bytes, px, *work);
        break;
    }
    case PictureKind::Wmf: {
        const QSize twips = displayTwips(d, QImage());
        QSize px(qMax(1, twips.width() / kTwipsPerPixel), qMax(1, twips.height() / kTwipsPerPixel));
        px = px.boundedTo(QSize(kMaxMetafileSide, kMaxMetafileSide));
        const qint64 area = qint64(px.width()) * px.height();
        if (area <= qMin(maxPixels, work->pixels)) image = drawWmf(d.bytes, px, maxPixels, *work);
        if (!image.isNull()) work->pixels -= area;
        break;
    }
    default:
        break;
    }
    // When drawn is false, the placeholder is returned instead, so the caller can tell the two
    // apart.
    if (drawn) *drawn = !image.isNull();
    return image.isNull() ? placeholder() : image;
}

QSize RtfPicture::displayTwips(const PictureData &d, const QImage &image)
{
    const bool metafile = isMetafile(d.kind);
    qint64 w = side(d.goalw, d.picw, image.width(), metafile);
    qint64 h = side(d.goalh, d.pich, image.height(), metafile);
    // Scales are percentages bounded to 1..10000: 1500 twips at 50% gives 750.
    w = w * qBound(1, d.scalex, 10000) / 100;
    h = h * qBound(1, d.scaley, 10000) / 100;
    if (w <= 0 || h <= 0) // nothing says how large: two inches by one and a half
        w = 2 * kTwipsPerInch, h = 3 * kTwipsPerInch / 2;
    // Each side is kept between one pixel (15 twips) and kMaxTwips.
    return QSize(int(qBound(qint64(kTwipsPerPixel), w, qint64(kMaxTwips))),
        int(qBound(qint64(kTwipsPerPixel), h, qint64(kMaxTwips))));
}

void RtfPicture::insert(
    QTextCursor &cursor, const PictureData &d, const QImage &image, const QTextCharFormat &run)
{
    // Atomic and process-wide, so names stay unique across documents and threads.
    static QAtomicInteger<quint32> serial;
    QTextDocument *doc = cursor.document();
    const QString name = QStringLiteral("tessary-picture:%1").arg(++serial);
    const QUrl url(name);
    doc->addResource(QTextDocument::ImageResource, url, image);
    // Original bytes are kept only for a picture with a kind and bytes. A None picture is written
    // back from its image.
    if (d.kind != PictureKind::None && !d.bytes.isEmpty())
        doc->addResource(QTextDocument::UserResource, bytesUrl(name), d.bytes);
    const QSize twips = displayTwips(d, image);
    QTextImageFormat f;
    f.merge(run); // a link or hidden text the picture stands in
    f.setName(name);
    // Sizes are in pixels at 15 twips each: 2880 twips gives 192.
    f.setWidth(twips.width() / double(kTwipsPerPixel));
    f.setHeight(twips.height() / double(kTwipsPerPixel));
    f.setProperty(RichTextProperty::PictureKind, int(d.kind));
    if (d.picw > 0) f.setProperty(RichTextProperty::PicturePixelWidth, d.picw);
    if (d.pich > 0) f.setProperty(RichTextProperty::PicturePixelHeight, d.pich);
    if (isMetafile(d.kind)) f.setProperty(RichTextProperty::PictureMapMode, d.mapMode);
    if (d.kind == PictureKind::Other)
        f.setProperty(RichTextProperty::PictureTypeWord, QString::fromLatin1(d.typeWord));
    if (d.kind == PictureKind::Bitmap)
        f.setProperty(RichTextProperty::PictureBitmapInfo,
            (d.bitsPerPixel & 0xFF) << 16 | (d.widthBytes & 0xFFFF));
    cursor.insertImage(f);
}

TResult RtfPicture::fromFile(const QString &path, PictureData *d)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TResult::failure(
            QStringLiteral("The picture \"%1\" cannot be read: %2").arg(path, file.errorString()));
    // A file over 256 MiB is refused before any of it is read.
    if (file.size() > 256 * 1024 * 1024)
        return TResult::failure(QStringLiteral("The picture \"%1\" is too large.").arg(path));
    return fromBytes(file.readAll(), d, QFileInfo(path).fileName());
}

TResult RtfPicture::fromBytes(
    const QByteArray &bytes, PictureData *d, const QString &name, Work *work)
{
    *d = PictureData();
    // Signatures are tried in order: PNG, JPEG, EMF, placeable WMF, plain WMF, then anything a
    // reader can draw.
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        d->kind = PictureKind::Png;
        d->bytes = bytes;
    } else if (bytes.startsWith("\xFF\xD8\xFF")) {
        d->kind = PictureKind::Jpeg;
        d->bytes = bytes;
    } else if (wellFormedEmf(bytes)) {
        d->kind = PictureKind::Emf;
        d->bytes = bytes;
        // rclFrame, in hundredths of a millimetre
        d->picw = int(qBound(
            qint64(0), qint64(qint32(le32(bytes, 32))) - qint32(le32(bytes, 24)), qint64(INT_MAX)));
        d->pich = int(qBound(
            qint64(0), qint64(qint32(le32(bytes, 36))) - qint32(le32(bytes, 28)), qint64(INT_MAX)));
    } else if (le32(bytes, 0) == 0x9AC6CDD7 && bytes.size() > 22 + 18) {
        // a placeable metafile: RTF carries the metafile without its 22-byte header
        d->kind = PictureKind::Wmf;
        d->bytes = bytes.mid(22);
        // The placeable header gives the bounds at offsets 6..12 and the units per inch at offset
        // 14, with 0 read as 1440. For example, 1000 units wide at 1000 per inch gives picw 2540
        // and goalw 1440.
        const int unitsPerInch = le16(bytes, 14) ? le16(bytes, 14) : 1440;
        const int w = qint16(le16(bytes, 10)) - qint16(le16(bytes, 6));
        const int h = qint16(le16(bytes, 12)) - qint16(le16(bytes, 8));
        d->picw = w * kHiMetricPerInch / unitsPerInch;
        d->pich = h * kHiMetricPerInch / unitsPerInch;
        d->goalw = w * kTwipsPerInch / unitsPerInch;
        d->goalh = h * kTwipsPerInch / unitsPerInch;
    } else if (wellFormedWmf(bytes)) {
        d->kind = PictureKind::Wmf;
        d->bytes = bytes;
    } else {
        // Without a Work, a local budget of kMaxPixels pays for the decode.
        qint64 own = kMaxPixels;
        SvgPicture::Report svg;
        QImage image = readBitmap(bytes, nullptr, kMaxPixels, work ? work->pixels : own, &svg,
            work ? &work->area : nullptr);
        if (image.isNull()) {
            if (!svg.refusal.isEmpty())
                return TResult::failure(QStringLiteral("The picture \"%1\" cannot be drawn: %2.")
                                            .arg(name, svg.refusal));
            // The header size only chooses between the "too large" and "not a picture" messages.
            const QSize known = probeSize(bytes);
            const bool tooLarge
                = known.isValid() && qint64(known.width()) * known.height() > kMaxPixels;
            return TResult::failure((tooLarge
                    ? QStringLiteral("The picture \"%1\" is too large to insert.")
                    : QStringLiteral("The file \"%1\" is not a picture that can be inserted."))
                                        .arg(name));
        }
        // The decoded image is re-encoded as PNG so it can be written as \pngblip; picw and pich
        // are its decoded size.
        QBuffer buffer(&d->bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        d->kind = PictureKind::Png;
        d->picw = image.width();
        d->pich = image.height();
        TResult r = TResult::success();
        if (svg.droppedReferences > 0)
            r.addWarning(QStringLiteral("A picture names files or addresses outside the "
                                        "document; what it names is left out."));
        return r;
    }
    // PNG and JPEG bytes are kept as given, and only their header size is read here.
    if (d->kind == PictureKind::Png || d->kind == PictureKind::Jpeg) {
        const QSize size = probeSize(d->bytes);
        if (!size.isValid())
            return TResult::failure(
                QStringLiteral("The file \"%1\" is not a picture that can be inserted.").arg(name));
        d->picw = size.width();
        d->pich = size.height();
    }
    return TResult::success();
}

QVariant RtfPicture::resourceNamed(const QUrl &name)
{
    if (name.scheme() == QLatin1String("qrc")) return {}; // the program's own
    // Only data: URLs with a base64 payload are decoded; every other name gives a null QImage.
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
        const QByteArray url = name.toEncoded(QUrl::RemoveScheme);
        const qsizetype comma = url.indexOf(',');
        if (comma > 0 && url.left(comma).endsWith(";base64")) {
            const QImage image = readImage(
                QByteArray::fromBase64(QByteArray::fromPercentEncoding(url.mid(comma + 1))));
            if (!image.isNull()) return image;
        }
    }
    return QImage();
}

QSize RtfPicture::pictureSize(const QByteArray &bytes)
{
    return probeSize(bytes);
}

QImage RtfPicture::readImage(const QByteArray &bytes, const char *format)
{
    qint64 budget = kMaxPixels;
    // Each call gets a fresh budget of kMaxPixels.
    return readBitmap(bytes, format, kMaxPixels, budget);
}

QList<RtfPicture::Resource> RtfPicture::resourcesOf(
    const QTextDocument &document, const QTextImageFormat &f)
{
    // Collects the image resource and any kept bytes stored under the format's name, each with its
    // type and URL.
    QList<Resource> out;
    const QUrl url(f.name());
    const QVariant image = document.resource(QTextDocument::ImageResource, url);
    if (image.isValid()) out << Resource { QTextDocument::ImageResource, url, image };
    const QUrl bytes = bytesUrl(f.name());
    const QVariant kept = document.resource(QTextDocument::UserResource, bytes);
    if (kept.isValid()) out << Resource { QTextDocument::UserResource, bytes, kept };
    return out;
}

QByteArray RtfPicture::toRtf(const QTextDocument &document, const QTextImageFormat &f)
{
    const QUrl url(f.name());
    auto kind = PictureKind(f.intProperty(RichTextProperty::PictureKind));
    // Kept bytes are looked up only for pictures with a kind.
    QByteArray bytes = kind == PictureKind::None
        ? QByteArray()
        : document.resource(QTextDocument::UserResource, bytesUrl(f.name())).toByteArray();
    int picw = f.intProperty(RichTextProperty::PicturePixelWidth);
    int pich = f.intProperty(RichTextProperty::PicturePixelHeight);
    const QVariant resource = document.resource(QTextDocument::ImageResource, url);
    QImage image = resource.value<QImage>();
    if (image.isNull() && resource.userType() == QMetaType::QByteArray)
        image = readImage(resource.toByteArray()); // a picture the editor loaded from a file
    // Without kept bytes, the image is written as PNG, with picw and pich set to its pixel size.
    if (bytes.isEmpty()) {
        if (image.isNull()) return {};
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        kind = PictureKind::Png;
        picw = image.width();
        pich = image.height();
    }
    // The goal in twips is the format's pixel width × 15: 192 pixels gives 2880.
    const int goalw = f.width() > 0 ? int(std::lround(f.width() * kTwipsPerPixel))
                                    : image.width() * kTwipsPerPixel;
    const int goalh = f.height() > 0 ? int(std::lround(f.height() * kTwipsPerPixel))
                                     : image.height() * kTwipsPerPixel;
    QByteArray out = "{\\pict";
    // A WMF without a stored map mode is written with mode 8.
    const int mapMode = f.hasProperty(RichTextProperty::PictureMapMode)
        ? f.intProperty(RichTextProperty::PictureMapMode)
        : 8;
    switch (kind) {
    case PictureKind::Png:
        out += "\\pngblip";
        break;
    case PictureKind::Jpeg:
        out += "\\jpegblip";
        break;
    case PictureKind::Emf:
        out += "\\emfblip";
        break;
    case PictureKind::Wmf:
        out += "\\wmetafile" + QByteArray::number(mapMode);
        break;
    case PictureKind::Dib:
        out += "\\dibitmap0";
        break;
    case PictureKind::Bitmap: {
        const int info = f.intProperty(RichTextProperty::PictureBitmapInfo);
        out += "\\wbitmap0\\wbmbitspixel" + QByteArray::number(info >> 16)
            + "\\wbmplanes1\\wbmwidthbytes" + QByteArray::number(info & 0xFFFF);
        break;
    }
    case PictureKind::Other: // the type word it came with; none for a picture that had none
        out += f.hasProperty(RichTextProperty::PictureTypeWord)
            ? f.stringProperty(RichTextProperty::PictureTypeWord).toLatin1()
            : QByteArrayLiteral("\\macpict");
        break;
    case PictureKind::None:
        break;
    }
    if (picw > 0) out += "\\picw" + QByteArray::number(picw);
    if (pich > 0) out += "\\pich" + QByteArray::number(pich);
    out += "\\picwgoal" + QByteArray::number(goalw) + "\\pichgoal" + QByteArray::number(goalh)
        + "\n";
    // Two hex digits per byte, plus a newline after every 64 bytes. For example, 130 bytes give
    // 260 digits and 2 newlines: the buffer of 263 is truncated to 262.
    QByteArray hex(bytes.size() * 2 + bytes.size() / 64 + 1, Qt::Uninitialized);
    char *h = hex.data();
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        *h++ = kHex[b[i] >> 4];
        *h++ = kHex[b[i] & 15];
        if (i % 64 == 63) *h++ = '\n';
    }
    hex.truncate(h - hex.constData());
    out += hex;
    out += '}';
    return out;
}

QByteArray RtfPicture::keptBytes(const QTextDocument &document, const QTextImageFormat &format)
{
    // Empty when the picture kept no bytes.
    return document.resource(QTextDocument::UserResource, bytesUrl(format.name())).toByteArray();
}
