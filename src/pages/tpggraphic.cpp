/*
 * Builds TPgGraphic values from images, vector pictures, JPEG bytes or icons, compares them for
 * the picture store's duplicate detection, and stretches them onto a painter. When the input is
 * null or fails to decode, each factory leaves the value Empty, so callers test isNull() instead
 * of handling an error. Bitmap and JPEG values draw the same decoded image; only a vector picture
 * takes the scaling path.
 */
#include "tpggraphic.h"

#include <QPaintDevice>

#include <QIcon>
#include <QPainter>

TPgGraphic TPgGraphic::FromImage(const QImage &image)
{
    TPgGraphic g;
    if (!image.isNull()) {
        g.m_kind = Bitmap;
        g.m_image = image;
    }
    return g;
}

TPgGraphic TPgGraphic::FromPicture(const QPicture &picture)
{
    TPgGraphic g;
    if (!picture.isNull()) {
        g.m_kind = Metafile;
        g.m_picture = picture;
    }
    return g;
}

TPgGraphic TPgGraphic::FromJpeg(const QByteArray &data)
{
    TPgGraphic g;
    QImage decoded;
    // The bytes are kept only when they decode, so a Jpeg value always carries both its bytes and
    // its image.
    if (decoded.loadFromData(data, "JPEG")) {
        g.m_kind = Jpeg;
        g.m_jpeg = data;
        g.m_image = decoded;
    }
    return g;
}

TPgGraphic TPgGraphic::FromIcon(const QIcon &icon, const QSize &size)
{
    if (icon.isNull() || size.isEmpty()) return {};
    // Transparent premultiplied ARGB keeps the areas the icon leaves unpainted see-through.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    icon.paint(&p, QRect(QPoint(0, 0), size));
    // The painter is ended before the image is copied out, so the copy holds the finished drawing.
    p.end();
    return FromImage(image);
}

int TPgGraphic::width() const
{
    // A vector picture's size is its bounding rectangle. The other kinds report the image size,
    // which is 0 when Empty.
    return m_kind == Metafile ? m_picture.boundingRect().width() : m_image.width();
}

int TPgGraphic::height() const
{
    return m_kind == Metafile ? m_picture.boundingRect().height() : m_image.height();
}

bool TPgGraphic::sameAs(const TPgGraphic &other) const
{
    // The cheap kind and size checks run before any byte comparison.
    if (m_kind != other.m_kind || width() != other.width() || height() != other.height())
        return false;
    switch (m_kind) {
    case Bitmap:
        return m_image == other.m_image;
    case Metafile:
        // Vector pictures compare by their recorded command bytes; fromRawData wraps them without
        // copying.
        return m_picture.size() == other.m_picture.size()
            && QByteArray::fromRawData(m_picture.data(), int(m_picture.size()))
            == QByteArray::fromRawData(other.m_picture.data(), int(other.m_picture.size()));
    case Jpeg:
        // JPEGs compare by their encoded bytes, not by their decoded pixels.
        return m_jpeg == other.m_jpeg;
    case Empty:
        return true;
    }
    return false;
}

void TPgGraphic::draw(QPainter &painter, const QRect &target) const
{
    switch (m_kind) {
    case Bitmap:
    case Jpeg:
        painter.drawImage(target, m_image);
        break;
    case Metafile: {
        const QRect frame = m_picture.boundingRect();
        // An empty frame would divide by zero in the scale below.
        if (frame.isEmpty()) break;
        painter.save();
        painter.translate(target.left(), target.top());
        // Example: an 800×600 frame drawn into a 400×300 target scales by 0.5 both ways.
        painter.scale(
            double(target.width()) / frame.width(), double(target.height()) / frame.height());
        painter.translate(-frame.left(), -frame.top());
        // QPicture scales its playback by the device's resolution over its own; the
        // stretch above already maps the picture, so that scaling is taken back out.
        if (const QPaintDevice *device = painter.device()) {
            if (device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
                painter.scale(double(m_picture.logicalDpiX()) / device->logicalDpiX(),
                    double(m_picture.logicalDpiY()) / device->logicalDpiY());
        }
        painter.drawPicture(0, 0, m_picture);
        painter.restore();
        break;
    }
    case Empty:
        break;
    }
}
