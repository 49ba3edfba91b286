/*
 * Builds a whole uncompressed, little-endian TIFF file in memory and then hands it to a device or
 * file in one write. WriteTIFFStream picks one of three builders from the image format: monoFile
 * for 1-bit images, paletteFile for 8-bit indexed images (packed to 4 bits when asked and the
 * colour table is small), and rgbFile for every other format. Each builder appends the header, the
 * values too large for a directory entry (resolution rationals, bits per sample, colour map,
 * software name) and the single pixel strip to a TiffBuffer, keeping their offsets. It ends with
 * directory(), which writes the tag directory and patches its offset into the header, so
 * directory() must be called last.
 */
#include "ttiffwriter.h"
#include "tlittleendian_p.h"

#include "tsavetofile_p.h"

#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <vector>

using namespace TessaryExport;

namespace {

// TIFF field types as the TIFF standard numbers them; count times the type's size decides whether
// a value fits in an entry's 4-byte value field or is stored elsewhere and referenced by offset.
enum FieldType : quint16 { Ascii = 2, Short = 3, Long = 4, Rational = 5 };

// One directory entry: value is either the data itself (a single SHORT or LONG) or the byte offset
// of data already appended to the buffer.
struct Entry {
    quint16 tag;
    quint16 type;
    quint32 count;
    quint32 value;
};

// Growing byte image of the file; each writer returns the offset it started at, so callers can
// point directory entries at that data.
class TiffBuffer {
public:
    QByteArray bytes;

    void u16(quint16 v) { put16(bytes, v); }
    void u32(quint32 v) { put32(bytes, v); }
    quint32 pos() const { return quint32(bytes.size()); }

    // The 8-byte header: little-endian byte order mark, the TIFF magic number 42, and a zero
    // first-directory offset at bytes 4 to 7 that directory() overwrites.
    void header()
    {
        bytes.append("II", 2);
        u16(42);
        u32(0); // directory offset, set last
    }
    // Appends one RATIONAL (numerator, then denominator, 8 bytes) and returns its offset; a
    // RATIONAL never fits in an entry's 4 bytes, so it is always referenced.
    quint32 resolution()
    {
        const quint32 at = pos();
        u32(877);
        u32(10);
        return at;
    }
    quint32 software()
    {
        const quint32 at = pos();
        bytes.append("Ondaro Office", 14); // with its NUL
        return at;
    }
    // Entries are sorted because TIFF readers expect ascending tags, so callers may list them in
    // any order. A single SHORT goes in the first two bytes of the value field, padded with two
    // zero bytes; anything else is written as a 32-bit value or offset. The trailing zero says
    // there is no further directory, so the file holds one image.
    void directory(std::vector<Entry> entries)
    {
        std::sort(entries.begin(), entries.end(),
            [](const Entry &a, const Entry &b) { return a.tag < b.tag; });
        const quint32 at = pos();
        u16(quint16(entries.size()));
        for (const Entry &e : entries) {
            u16(e.tag);
            u16(e.type);
            u32(e.count);
            if (e.type == Short && e.count == 1) {
                u16(quint16(e.value));
                u16(0);
            } else {
                u32(e.value);
            }
        }
        u32(0);
        // Patches the header's first-directory offset now that the directory's position is known.
        qToLittleEndian(at, bytes.data() + 4);
    }
};

// Width and height are SHORT fields up to 65535 and LONG beyond.
Entry dimension(quint16 tag, int value)
{
    // Example: a width of 70000 becomes a LONG, a width of 1000 a SHORT that directory() stores in
    // the first two bytes of the value field.
    return { tag, quint16(value > 0xFFFF ? Long : Short), 1, quint32(value) };
}

int luminance(QRgb c)
{
    return qGray(c);
}

// Converting to RGB888 drops alpha and gives 3 bytes per pixel in R, G, B order; rows are copied
// w*3 bytes at a time, so any padding at the end of QImage scan lines is left out.
QByteArray rgbFile(const QImage &bitmap)
{
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    // Byte count of the single strip; WriteTIFFStream has already refused images whose w*h*3
    // exceeds 0xFFFFFF00, so this product fits in 32 bits.
    const quint32 strip = quint32(w) * 3 * quint32(h);

    TiffBuffer t;
    t.bytes.reserve(qsizetype(strip) + 300);
    t.header();
    const quint32 xres = t.resolution();
    const quint32 yres = t.resolution();
    const quint32 bits = t.pos();
    // Three 8s are the per-channel BitsPerSample values; three SHORTs do not fit in 4 bytes, so
    // the entry points at them.
    t.u16(8);
    t.u16(8);
    t.u16(8);
    const quint32 software = t.software();
    const quint32 stripAt = t.pos();
    for (int y = 0; y < h; ++y)
        t.bytes.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(w) * 3);
    // Photometric 2 is RGB, SamplesPerPixel 3, PlanarConfiguration 1 interleaved, Compression 1
    // none; RowsPerStrip equal to the height makes the whole image one strip.
    t.directory({
        { 254, Long, 1, 0 },
        dimension(256, w),
        dimension(257, h),
        { 258, Short, 3, bits },
        { 259, Short, 1, 1 },
        { 262, Short, 1, 2 },
        { 273, Long, 1, stripAt },
        { 277, Short, 1, 3 },
        { 278, Long, 1, quint32(h) },
        { 279, Long, 1, strip },
        { 282, Rational, 1, xres },
        { 283, Rational, 1, yres },
        { 284, Short, 1, 1 },
        { 296, Short, 1, 2 },
        { 305, Ascii, 14, software },
    });
    return t.bytes;
}

// bitsPerPixel is 4 or 8; entries is the colour map length TIFF requires, 2 to that power, e.g. 16
// at 4 bits.
QByteArray paletteFile(const QImage &indexed, int bitsPerPixel)
{
    const int w = indexed.width();
    const int h = indexed.height();
    const int entries = 1 << bitsPerPixel;
    // Every pixel is kept: at 4 bits an odd width leaves the low half of each
    // row's last byte unused, as TIFF rows always end on a byte.
    const int rowBytes = bitsPerPixel == 8 ? w : (w + 1) / 2;
    const QList<QRgb> table = indexed.colorTable();

    TiffBuffer t;
    t.header();
    const quint32 colourMap = t.pos();
    // The TIFF colour map holds all red values, then all green, then all blue, each 16-bit;
    // multiplying by 256 widens the 8-bit channel, so 255 becomes 65280. Slots beyond the image's
    // colour table are black.
    for (int channel = 0; channel < 3; ++channel) {
        for (int i = 0; i < entries; ++i) {
            const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
            const int v = channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c);
            t.u16(quint16(v * 256));
        }
    }
    const quint32 xres = t.resolution();
    const quint32 yres = t.resolution();
    const quint32 software = t.software();
    const quint32 stripAt = t.pos();
    QByteArray row(rowBytes, '\0');
    for (int y = 0; y < h; ++y) {
        const uchar *src = indexed.constScanLine(y);
        if (bitsPerPixel == 8) {
            memcpy(row.data(), src, size_t(w));
        } else {
            // The row is cleared first because pixels are OR-ed in. Even columns fill the high
            // nibble, odd ones the low: for width 5, pixels 0 to 4 land in bytes 0, 0, 1, 1, 2.
            // The 0x0F mask holds because 4 bits is chosen only with at most 16 colours.
            row.fill('\0');
            for (int x = 0; x < w; ++x) {
                const int nibble = src[x] & 0x0F;
                row[x / 2] = char(uchar(row[x / 2]) | (x % 2 == 0 ? nibble << 4 : nibble));
            }
        }
        t.bytes += row;
    }
    // Photometric 3 marks palette colour; the ColorMap entry counts 3*entries SHORTs at colourMap.
    t.directory({
        { 254, Long, 1, 0 },
        dimension(256, w),
        dimension(257, h),
        { 258, Short, 1, quint32(bitsPerPixel) },
        { 259, Short, 1, 1 },
        { 262, Short, 1, 3 },
        { 273, Long, 1, stripAt },
        { 277, Short, 1, 1 },
        { 278, Long, 1, quint32(h) },
        { 279, Long, 1, quint32(h) * quint32(rowBytes) },
        { 282, Rational, 1, xres },
        { 283, Rational, 1, yres },
        { 296, Short, 1, 2 },
        { 305, Ascii, 14, software },
        { 320, Short, quint32(3 * entries), colourMap },
    });
    return t.bytes;
}

// Format_Mono keeps the leftmost pixel in the most significant bit, TIFF's default bit order, so
// MonoLSB input is converted to it. Only (w+7)/8 bytes of each scan line are copied, leaving out
// QImage's row padding.
QByteArray monoFile(const QImage &bitmap)
{
    const QImage mono = bitmap.convertToFormat(QImage::Format_Mono);
    const int w = mono.width();
    const int h = mono.height();
    const int rowBytes = (w + 7) / 8;
    // The file says "black is zero"; when the image's colour table has its
    // lighter colour at index 0 the bits are inverted so the picture keeps
    // its look.
    const QList<QRgb> table = mono.colorTable();
    // Example: a table of white then black gives luminance 255 > 0, so every byte is inverted and
    // white pixels become 1 bits, which Photometric 1 (zero is black) shows as white.
    const bool invert = table.size() >= 2 && luminance(table[0]) > luminance(table[1]);

    TiffBuffer t;
    t.header();
    const quint32 stripAt = t.pos();
    for (int y = 0; y < h; ++y) {
        QByteArray row(reinterpret_cast<const char *>(mono.constScanLine(y)), rowBytes);
        if (invert)
            for (char &b : row)
                b = char(~uchar(b));
        t.bytes += row;
    }
    const quint32 xres = t.resolution();
    const quint32 yres = t.resolution();
    const quint32 software = t.software();
    t.directory({
        { 254, Long, 1, 0 },
        dimension(256, w),
        dimension(257, h),
        { 258, Short, 1, 1 },
        { 259, Short, 1, 1 },
        { 262, Short, 1, 1 },
        { 273, Long, 1, stripAt },
        { 277, Short, 1, 1 },
        { 278, Long, 1, quint32(h) },
        { 279, Long, 1, quint32(h) * quint32(rowBytes) },
        { 282, Rational, 1, xres },
        { 283, Rational, 1, yres },
        { 296, Short, 1, 2 },
        { 305, Ascii, 14, software },
    });
    return t.bytes;
}

} // namespace

// The size limit keeps the largest strip, three bytes per pixel, within TIFF's 32-bit offsets;
// e.g. 40000 x 40000 gives 4.8e9 bytes and is refused. The file is built completely before
// anything is written to the device.
TResult TTiffWriter::WriteTIFFStream(QIODevice &device, const QImage &bitmap, int bitsPerPixel)
{
    if (bitmap.isNull())
        return TResult::failure(QStringLiteral("The picture to write as TIFF is empty."));
    if (qint64(bitmap.width()) * bitmap.height() * 3 > 0xFFFFFF00LL)
        return TResult::failure(QStringLiteral("The picture is too large for a TIFF file."));

    QByteArray file;
    switch (bitmap.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        file = monoFile(bitmap);
        break;
    case QImage::Format_Indexed8:
        // Four bits only when asked and the table has at most 16 colours; bitsPerPixel 0 or any
        // other value gives 8.
        file = paletteFile(bitmap, bitsPerPixel == 4 && bitmap.colorCount() <= 16 ? 4 : 8);
        break;
    default:
        file = rgbFile(bitmap);
        break;
    }
    if (!writeAll(device, file)) return writeFailure(device);
    return TResult::success();
}

TResult TTiffWriter::WriteTIFFFile(const QString &fileName, const QImage &bitmap, int bitsPerPixel)
{
    if (bitmap.isNull())
        return TResult::failure(QStringLiteral("The picture to write as TIFF is empty."));
    // The empty check runs before saveToFile, so an empty picture returns its failure without that
    // step being reached.
    return saveToFile(fileName, defaultOpenError(fileName),
        [&](QIODevice &device) { return WriteTIFFStream(device, bitmap, bitsPerPixel); });
}
