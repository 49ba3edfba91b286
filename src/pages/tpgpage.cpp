/*
 * A page owns its objects and rich text; each edit stamps a fresh process-wide revision and tells
 * the owning list, which ignores pages it does not yet hold. DrawPage draws the rich text, then
 * every object in its own saved painter state, then the list's header, footer and document bands,
 * numbering the page by its position in the list.
 */
#include "tpgpage.h"

#include "tpgbaseobject.h"
#include "tpgfooter.h"
#include "tpgheader.h"
#include "tpgpagelist.h"
#include "tpgvisibleobject.h"

#include <QPaintDevice>
#include <QPainter>

#include <atomic>

namespace {
quint64 nextRevision()
{
    // One atomic counter shared by every page, so numbers stay unique across lists and threads;
    // the first one handed out is 1.
    static std::atomic<quint64> last { 0 };
    return ++last;
}
} // namespace

TPgPage::TPgPage(TPgPageList *owner)
    : m_owner(owner)
    , m_revision(nextRevision())
{
}

TPgPage::~TPgPage() = default;

void TPgPage::SetOrientation(TPgOrientation orientation)
{
    const double small = std::min(m_size.width, m_size.height);
    const double large = std::max(m_size.width, m_size.height);
    m_orientation = orientation;
    // Example: 8.26 x 11.69 set to landscape becomes 11.69 x 8.26; the page notifies even when
    // nothing moved.
    if (orientation == pgPortrait)
        m_size = { small, large };
    else
        m_size = { large, small };
    changed();
}

void TPgPage::SetPageSize(const TPgPageSize &size)
{
    m_size = size;
    changed();
}

void TPgPage::AddObject(std::unique_ptr<TPgBaseObject> object)
{
    if (!object) return;
    // Object changes run through this page's changed(), so they also draw a new revision and reach
    // the list.
    object->SetOnChange([this] { changed(); });
    m_objects.push_back(std::move(object));
    changed();
}

void TPgPage::SetShowHeader(bool on)
{
    if (on == m_showHeader) return;
    m_showHeader = on;
    changed();
}

void TPgPage::SetShowFooter(bool on)
{
    if (on == m_showFooter) return;
    m_showFooter = on;
    changed();
}

int TPgPage::PageNumber() const
{
    return m_owner ? m_owner->IndexOf(this) + 1 : 0;
}

void TPgPage::DrawPage(QPainter &painter, int ppiX, int ppiY, bool flag) const
{
    const bool printer = painter.device() && painter.device()->devType() == QInternal::Printer;
    m_rtfInfo.RenderRichText(painter, ppiX, ppiY);
    for (const auto &object : m_objects) {
        if (printer && !object->Printable()) continue;
        painter.save();
        object->Draw(painter, ppiX, ppiY, flag);
        painter.restore();
    }
    if (!m_owner) return;
    const int number = PageNumber();
    const int count = m_owner->PageCount();
    if (m_showHeader)
        m_owner->Header().DrawBand(painter, m_owner->Margins(), m_size, ppiX, ppiY, number, count);
    if (m_showFooter)
        m_owner->Footer().DrawBand(painter, m_owner->Margins(), m_size, ppiX, ppiY, number, count);
    m_owner->DrawDocumentBands(painter, m_size, ppiX, ppiY, number, count);
}

TPgBaseObject *TPgPage::ObjectAt(TPgMeasurement unit, double x, double y) const
{
    // Hit testing works in 600 units per inch: a point 1.5 inches in becomes 900.
    const QPoint p(pgRound(ConvertValue(unit, pgInches, x) * 600),
        pgRound(ConvertValue(unit, pgInches, y) * 600));
    TPgBaseObject *found = nullptr;
    for (const auto &object : m_objects) {
        auto *visible = dynamic_cast<TPgVisibleObject *>(object.get());
        // Later objects overwrite found, so the last drawn, topmost, match wins.
        if (visible && visible->Contains(p, 600)) found = visible;
    }
    return found;
}

void TPgPage::changed()
{
    m_revision = nextRevision();
    if (m_owner) m_owner->PageChanged(this);
}
