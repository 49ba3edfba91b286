/*
 * Copies header and footer settings between a page list's two bands and a TPgBandSettings value,
 * and keeps such a value on a QTextDocument as a dynamic property, so it stays with the open
 * document but never reaches its file. Of and ApplyTo go through bandOf and applyBand once per
 * band.
 */
#include "tpgbandsettings.h"

#include "tpgheaderfooter.h"

#include <QTextDocument>
#include <QVariant>

namespace {
// A dynamic property: the bands belong to the document while it is open.
constexpr char PropertyName[] = "tessaryBands";

TPgBandSettings::Band bandOf(const TPgHeaderFooter &band)
{
    TPgBandSettings::Band out;
    for (int i = 0; i < 3; ++i) {
        out.captions[i] = band.Caption(i)->Caption();
        out.fonts[i] = band.Caption(i)->Font();
    }
    out.pen = band.Pen();
    out.showLine = band.ShowLine();
    out.visible = band.Visible();
    return out;
}

void applyBand(const TPgBandSettings::Band &settings, TPgHeaderFooter &band)
{
    for (int i = 0; i < 3; ++i) {
        // For each of the three caption slots, the font is set before the caption text.
        band.Caption(i)->SetFont(settings.fonts[i]);
        band.Caption(i)->SetCaption(settings.captions[i]);
    }
    band.SetPen(settings.pen);
    band.SetShowLine(settings.showLine);
    band.SetVisible(settings.visible);
}
} // namespace

TPgBandSettings TPgBandSettings::Of(const TPgHeaderFooter &header, const TPgHeaderFooter &footer)
{
    return { bandOf(header), bandOf(footer) };
}

void TPgBandSettings::ApplyTo(TPgHeaderFooter &headerBand, TPgHeaderFooter &footerBand) const
{
    applyBand(header, headerBand);
    applyBand(footer, footerBand);
}

bool TPgBandSettings::of(const QTextDocument &document, TPgBandSettings *settings)
{
    const QVariant v = document.property(PropertyName);
    // With no property the document holds no settings, and *settings is left as it was.
    if (!v.isValid()) return false;
    *settings = v.value<TPgBandSettings>();
    return true;
}

void TPgBandSettings::set(QTextDocument &document, const TPgBandSettings &settings)
{
    document.setProperty(PropertyName, QVariant::fromValue(settings));
}
