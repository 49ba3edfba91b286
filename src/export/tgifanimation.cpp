/*
 * Writes a TGifAnimation as a GIF89a stream in a fixed order. First come the header with the
 * logical screen size, the first frame's palette as the global table, and an optional looping
 * extension. Each frame then adds an optional graphic control extension, its image descriptor, a
 * local palette for every frame after the first, and its LZW data in sub-blocks. Comments and the
 * trailer close the stream. Each part is written as soon as it is built, and the first failed
 * write ends the save with writeFailure's result.
 */
#include "tgifanimation.h"
#include "tlittleendian_p.h"

#include "tgifcolourreducer.h"
#include "tgiflzwencoder.h"
#include "tsavetofile_p.h"

using namespace TessaryExport;

namespace {

// Every frame is coded with minimum code size 8, which fits the 256-entry palettes that putPalette
// writes.
constexpr int kCodeSize = 8;

void putPalette(QByteArray &to, const QList<QRgb> &palette)
{
    // Always writes 256 RGB triples, padding a shorter palette with the reducer's grey, so each
    // table is 768 bytes.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : TGifColourReducer::FillerGrey;
        to += char(qRed(c));
        to += char(qGreen(c));
        to += char(qBlue(c));
    }
}

int indexOfColour(const QList<QRgb> &palette, QRgb colour)
{
    for (int i = 0; i < palette.size(); ++i)
        if ((palette[i] & 0xFFFFFF) == (colour & 0xFFFFFF)) return i;
    return -1;
}

} // namespace

int TGifAnimation::addFrame(const QImage &bitmap)
{
    // A null image adds nothing and gives -1; otherwise the result is the new last index, 0 for
    // the first frame.
    if (bitmap.isNull()) return -1;
    m_frames.append(TGifAnimationFrame(TGifColourReducer::reduce(bitmap)));
    return int(m_frames.size()) - 1;
}

QSize TGifAnimation::logicalScreenSize() const
{
    QSize size(0, 0);
    for (const TGifAnimationFrame &f : m_frames) {
        // The screen covers every frame's position plus its size; with no frames it stays 0 × 0.
        size.setWidth(qMax(size.width(), f.position().x() + f.picture().width()));
        size.setHeight(qMax(size.height(), f.position().y() + f.picture().height()));
    }
    return size;
}

TResult TGifAnimation::saveToStream(QIODevice &device) const
{
    const QSize screen = logicalScreenSize();
    // put16 stores dimensions in 16 bits, so larger screens are refused before anything is
    // written.
    if (screen.width() > 0xFFFF || screen.height() > 0xFFFF)
        return TResult::failure(QStringLiteral("The pictures are too large for a GIF file."));

    QByteArray head("GIF89a");
    put16(head, screen.width());
    put16(head, screen.height());
    if (m_frames.isEmpty()) {
        head += '\0'; // no global colour table
        head += '\0';
        head += '\0';
    } else {
        const QList<QRgb> global = m_frames.first().picture().colorTable();
        head += char(0xF7);
        // The background is looked up in the global palette, and a colour it lacks falls back to
        // index 0.
        head += char(qMax(0, indexOfColour(global, m_background)));
        head += '\0';
        putPalette(head, global);
    }
    // The looping extension is written only with looping on and at least two frames.
    if (m_looping && m_frames.size() > 1) {
        head += "\x21\xFF\x0B";
        head += "NETSCAPE2.0";
        head += "\x03\x01";
        put16(head, m_repeatCount);
        head += '\0';
    }
    if (!writeAll(device, head)) return writeFailure(device);

    // One encoder is reused for every frame; each encoded stream starts with a clear code, so no
    // table state carries from one frame to the next.
    TGifLzwEncoder encoder(kCodeSize);
    for (int i = 0; i < m_frames.size(); ++i) {
        const TGifAnimationFrame &f = m_frames[i];
        const QImage &picture = f.picture();
        const QList<QRgb> palette = picture.colorTable();
        // Transparency is looked up in each frame's own palette, so a frame whose palette lacks
        // the background gets -1 and stays opaque.
        const int transparentIndex = m_transparent ? indexOfColour(palette, m_background) : -1;

        QByteArray block;
        // The control block is written only for a delay or a transparent index; the time is in
        // milliseconds and stored in hundredths, so 250 ms is written as 25.
        if (f.DisplayTime() != 0 || transparentIndex >= 0) {
            block += "\x21\xF9\x04";
            block += char(transparentIndex >= 0 ? 0x01 : 0x00);
            put16(block, f.DisplayTime() / 10);
            block += char(qMax(0, transparentIndex));
            block += '\0';
        }
        block += char(0x2C);
        put16(block, f.position().x());
        put16(block, f.position().y());
        put16(block, picture.width());
        put16(block, picture.height());
        // The first frame uses the global table from the header, and every later frame carries its
        // own palette as a local table.
        if (i == 0) {
            block += '\0';
        } else {
            block += char(0x87);
            putPalette(block, palette);
        }

        // The LZW coder wants the indices without the rows' padding.
        QByteArray indices;
        const uchar *pixels = picture.constBits();
        // Indexed8 rows are padded to 4 bytes, so a width of 693 has 696 bytes per line and the
        // rows are copied out tightly; without padding the bits are passed as they are.
        if (picture.bytesPerLine() != picture.width()) {
            indices.resize(qsizetype(picture.width()) * picture.height());
            for (int y = 0; y < picture.height(); ++y)
                memcpy(indices.data() + qsizetype(y) * picture.width(), picture.constScanLine(y),
                    size_t(picture.width()));
            pixels = reinterpret_cast<const uchar *>(indices.constData());
        }
        block += TGifLzwEncoder::toSubBlocks(
            kCodeSize, encoder.encode(pixels, qsizetype(picture.width()) * picture.height()));
        if (!writeAll(device, block)) return writeFailure(device);
    }

    QByteArray tail;
    QByteArray comments;
    for (const QString &line : m_comments) {
        // Each line is converted to Latin-1 and cut to 255 bytes, the most one length byte can
        // count; empty lines are skipped because a zero length would end the block.
        const QByteArray text = line.toLatin1().left(255);
        if (text.isEmpty()) continue;
        comments += char(text.size());
        comments += text;
    }
    // The comment extension is written only when at least one line survives.
    if (!comments.isEmpty()) {
        tail += "\x21\xFE";
        tail += comments;
        tail += '\0';
    }
    tail += char(0x3B);
    if (!writeAll(device, tail)) return writeFailure(device);
    return TResult::success();
}

TResult TGifAnimation::saveToFile(const QString &fileName) const
{
    return TessaryExport::saveToFile(fileName, defaultOpenError(fileName),
        [this](QIODevice &device) { return saveToStream(device); });
}
