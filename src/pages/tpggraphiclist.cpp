/*
 * Pictures are held through unique_ptr, so the pointers handed to page objects stay valid while
 * the vector grows or other entries are erased.
 */
#include "tpggraphiclist.h"

#include <iterator>

void TPgGraphicList::Remove(const TPgGraphic *graphic)
{
    // Mostly one of the latest: searched from the end.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (it->get() == graphic) {
            m_items.erase(std::next(it).base());
            return;
        }
    }
}

const TPgGraphic *TPgGraphicList::AddGraphic(const TPgGraphic &graphic)
{
    if (graphic.isNull()) return nullptr;
    if (m_detect) {
        for (const auto &stored : m_items) {
            // The duplicate search compares against every stored picture in turn.
            if (stored->sameAs(graphic)) return stored.get();
        }
    }
    m_items.push_back(std::make_unique<TPgGraphic>(graphic));
    return m_items.back().get();
}
