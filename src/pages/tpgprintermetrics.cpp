/*
 * Converts the printer's portrait pixel figures into inches and resolutions for its current
 * orientation, or for an orientation that is asked for. In landscape, width and height swap, and
 * so do the X and Y resolutions. The margin offsets also turn one step so that each edge of the
 * turned sheet keeps its own offset.
 */
#include "tpgprintermetrics.h"

TPgPrinterMetrics TPgPrinterMetrics::Defaults()
{
    return TPgPrinterMetrics();
}

double TPgPrinterMetrics::PaperWidth() const
{
    // Landscape swaps the axes: with the defaults, the width becomes 3507 / 300 = 11.69 inches
    // instead of 2481 / 300 = 8.27.
    if (orientation == pgLandscape) return double(physicalHeight) / resolutionY;
    return double(physicalWidth) / resolutionX;
}

double TPgPrinterMetrics::PaperHeight() const
{
    if (orientation == pgLandscape) return double(physicalWidth) / resolutionX;
    return double(physicalHeight) / resolutionY;
}

int TPgPrinterMetrics::ResolutionX() const
{
    return orientation == pgLandscape ? resolutionY : resolutionX;
}

int TPgPrinterMetrics::ResolutionY() const
{
    return orientation == pgLandscape ? resolutionX : resolutionY;
}

QMargins TPgPrinterMetrics::PrinterMarginsPixels(TPgOrientation o) const
{
    // With the default offsets, landscape gives left 50, top 58, right 50 and bottom 65.
    if (o == pgLandscape) return QMargins(offsetTop, offsetRight, offsetBottom, offsetLeft);
    return QMargins(offsetLeft, offsetTop, offsetRight, offsetBottom);
}

TPgRectF TPgPrinterMetrics::PrinterMargins(TPgOrientation o) const
{
    const QMargins m = PrinterMarginsPixels(o);
    // The divisors follow the printer's own orientation member, not the orientation passed in.
    const double rx = ResolutionX();
    const double ry = ResolutionY();
    return { m.left() / rx, m.top() / ry, m.right() / rx, m.bottom() / ry };
}

double TPgPrinterMetrics::PrintableWidth(TPgMeasurement unit) const
{
    // The portrait pixel count is divided by the current orientation's resolution: with the
    // defaults, 2358 / 300 = 7.86 inches before the unit conversion.
    return ConvertValue(pgInches, unit, double(printableWidth) / ResolutionX());
}

double TPgPrinterMetrics::PrintableHeight(TPgMeasurement unit) const
{
    return ConvertValue(pgInches, unit, double(printableHeight) / ResolutionY());
}
