/*
 * Links a picture object to the picture store in the resource table. The object holds a pointer
 * into that store, set at once by SetPicture or made later from a stored factory when Picture() or
 * Draw() first needs it. On raster engines, drawing maps the copy mode to a composition mode. On
 * printers, it converts a bitmap or JPEG image to the remembered pixel format.
 */
#include "tpggraphicobject.h"

#include "tpggraphic.h"
#include "tpgresourcetable.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

namespace {

// The named raster operations that have a composition counterpart; every other copy
// mode draws as source copy.
QPainter::CompositionMode compositionFor(quint32 rop)
{
    switch (rop) {
    case 0x008800C6u: // source-and
        return QPainter::RasterOp_SourceAndDestination;
    case 0x00EE0086u: // source-paint
        return QPainter::RasterOp_SourceOrDestination;
    case 0x00660046u: // source-invert
        return QPainter::RasterOp_SourceXorDestination;
    case 0x00330008u: // not-source-copy
        return QPainter::RasterOp_NotSource;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

} // namespace

void TPgGraphicObject::SetDeferredPicture(std::function<TPgGraphic()> make)
{
    m_make = std::move(make);
    // Only the pointer is dropped; the previously stored picture stays in the store.
    m_picture = nullptr;
    Changed();
}

const TPgGraphic *TPgGraphicObject::Picture() const
{
    makePicture();
    return m_picture;
}

void TPgGraphicObject::makePicture() const
{
    if (!m_make) return;
    // The factory is moved out and cleared first, so it runs at most once. Without a resource
    // table it is discarded without being run.
    const std::function<TPgGraphic()> make = std::move(m_make);
    m_make = nullptr;
    if (!Resources()) return;
    // A picture made for this object alone: no search for an identical stored one.
    TPgGraphicList &graphics = Resources()->Graphics();
    const bool detect = graphics.DuplicateDetection();
    // Detection is switched off only for this one store and then restored, so the list keeps the
    // setting its caller chose.
    graphics.SetDuplicateDetection(false);
    m_picture = graphics.AddGraphic(make());
    graphics.SetDuplicateDetection(detect);
    // Only bitmaps update the remembered format; JPEGs and vector pictures leave it unchanged.
    if (m_picture && m_picture->kind() == TPgGraphic::Bitmap)
        m_pixelFormat = m_picture->image().format();
}

void TPgGraphicObject::SetPicture(const TPgGraphic &graphic)
{
    m_make = nullptr;
    // Without a resource table nothing can be stored, so the object is left without a picture.
    m_picture = Resources() ? Resources()->Graphics().AddGraphic(graphic) : nullptr;
    if (m_picture && m_picture->kind() == TPgGraphic::Bitmap)
        m_pixelFormat = m_picture->image().format();
    Changed();
}

void TPgGraphicObject::SetCopyMode(quint32 mode)
{
    // An unchanged mode sends no change notice.
    if (mode == m_copyMode) return;
    m_copyMode = mode;
    Changed();
}

void TPgGraphicObject::Draw(QPainter &painter, int ppiX, int ppiY, bool) const
{
    // A deferred picture is made here before drawing.
    makePicture();
    if (!m_picture) return;
    const QRect target = DeviceRect(ppiX, ppiY);
    painter.save();
    // Raster operations exist only on raster targets; elsewhere the picture is copied.
    const bool raster
        = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    painter.setCompositionMode(
        raster ? compositionFor(m_copyMode) : QPainter::CompositionMode_SourceOver);
    const bool printer = painter.device() && painter.device()->devType() == QInternal::Printer;
    // The conversion applies only on printers and only to image kinds whose image format differs
    // from the remembered one; everything else goes through TPgGraphic::draw.
    if (printer && m_picture->kind() != TPgGraphic::Metafile
        && m_picture->image().format() != m_pixelFormat) {
        painter.drawImage(target, m_picture->image().convertToFormat(m_pixelFormat));
    } else {
        m_picture->draw(painter, target);
    }
    painter.restore();
}
