#include "tpagesetup.h"

#include <QTextDocument>
#include <QVariant>

namespace {
// A dynamic property: QTextDocument has no slot of its own for the page of a file.
constexpr char PropertyName[] = "tessaryPageSetup";
} // namespace

TPageSetup TPageSetup::of(const QTextDocument &document)
{
    return document.property(PropertyName).value<TPageSetup>();
}

void TPageSetup::set(QTextDocument &document, const TPageSetup &setup)
{
    document.setProperty(PropertyName, QVariant::fromValue(setup));
}
