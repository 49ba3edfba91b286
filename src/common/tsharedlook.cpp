#include "tsharedlook.h"

#include "tquietscrollbar.h"

#include <QAbstractScrollArea>
#include <QList>

namespace {
// A window's looks are a handful (the panels' grey, the editor's colour); the editor's
// colour can change, so the oldest looks make way rather than pile up.
constexpr qsizetype KeptLooks = 8;
} // namespace

QPalette TSharedLook::Palette(const QPalette &palette)
{
    static auto *const looks = new QList<QPalette>; // lives as long as the program
    qsizetype found = looks->indexOf(palette); // compares the colours of every group
    if (found < 0) {
        if (looks->size() == KeptLooks) looks->removeLast();
        looks->prepend(palette);
        found = 0;
    }
    QPalette shared = looks->at(found);
    shared.setCurrentColorGroup(palette.currentColorGroup()); // keeps the cache key
    return shared;
}

void TSharedLook::ShareScrollBars(QAbstractScrollArea *area)
{
    area->setHorizontalScrollBar(new Control<TQuietScrollBar>(Qt::Horizontal));
    area->setVerticalScrollBar(new Control<TQuietScrollBar>(Qt::Vertical));
}
