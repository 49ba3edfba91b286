#include "tdocumentpagesetup.h"

#include <QTextDocument>
#include <QVariant>

namespace {
// A dynamic property: QTextDocument has no slot of its own for the page of a file.
constexpr char PropertyName[] = "tessaryPageSetup";
} // namespace

TDocumentPageSetup TDocumentPageSetup::of(const QTextDocument &document)
{
    return document.property(PropertyName).value<TDocumentPageSetup>();
}

void TDocumentPageSetup::set(QTextDocument &document, const TDocumentPageSetup &setup)
{
    document.setProperty(PropertyName, QVariant::fromValue(setup));
}
