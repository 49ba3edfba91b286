/*
 * Defines the page engine's unit conversions, rounding helpers, rectangle and corner conversions,
 * paper table lookups, colour and pen-style packing, and the painter helpers. Each length
 * conversion goes through inches. The paper functions all read one constant table indexed by the
 * enum ordinal, and bounds-check that index first. The pen helpers map the stored ordinals and
 * modes onto Qt pen styles and composition modes.
 */
#include "tpgtypes.h"

#include <QPainter>

#include <cmath>

int pgRound(double x)
{
    // nearbyint follows the current rounding mode, which is round-half-to-even unless
    // someone changed it; the engine never does.
    return static_cast<int>(std::nearbyint(x));
}

int pgTrunc(double x)
{
    // The cast drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(x);
}

double UnitsPerInch(TPgMeasurement unit)
{
    // Each case gives units per inch. For example, millimetres give 25.4, so 1 in is 25.4 mm.
    switch (unit) {
    case pgUnits:
        return 2540.0;
    case pgPixels:
        return 96.0;
    case pgMillimeters:
        return 25.4;
    case pgCentimeters:
        return 2.54;
    case pgInches:
        return 1.0;
    case pgTwips:
        return 1440.0;
    }
    // This is reached only for a value outside the enum, which then counts as inches.
    return 1.0;
}

double ConvertValue(TPgMeasurement from, TPgMeasurement to, double x)
{
    // Returning early keeps a same-unit call free of the rounding error a round trip through
    // inches would add.
    if (from == to) return x;
    double inches = x;
    switch (from) {
    case pgUnits:
        // Units are hundredths of a millimetre, so 2540 units become 25.4 mm, which is 1 in.
        inches = x / 100.0 / 25.4;
        break;
    case pgPixels:
        inches = x / 96.0;
        break;
    case pgMillimeters:
        inches = x / 25.4;
        break;
    case pgCentimeters:
        // Centimetres go to millimetres first. For example, 2.54 cm gives 25.4 mm, which is 1 in.
        inches = x * 10.0 / 25.4;
        break;
    case pgTwips:
        inches = x / 1440.0;
        break;
    case pgInches:
    default:
        break;
    }
    // The second step scales the inch value out to the target. For example, 10 mm becomes 0.3937
    // in, which gives 1.0 cm here.
    switch (to) {
    case pgUnits:
        return inches * 25.4 * 100.0;
    case pgPixels:
        return inches * 96.0;
    case pgMillimeters:
        return inches * 25.4;
    case pgCentimeters:
        return inches * 25.4 / 10.0;
    case pgTwips:
        return inches * 1440.0;
    case pgInches:
    default:
        return inches;
    }
}

TPgRectF ConvertValue(TPgMeasurement from, TPgMeasurement to, const TPgRectF &r)
{
    return { ConvertValue(from, to, r.left), ConvertValue(from, to, r.top),
        ConvertValue(from, to, r.right), ConvertValue(from, to, r.bottom) };
}

TPgPageSize ConvertValue(TPgMeasurement from, TPgMeasurement to, const TPgPageSize &s)
{
    return { ConvertValue(from, to, s.width), ConvertValue(from, to, s.height) };
}

TPgRectF OffsetRect(const TPgRectF &r, double dx, double dy)
{
    return { r.left + dx, r.top + dy, r.right + dx, r.bottom + dy };
}

QRect ScaleRect(const QRect &r, double factor)
{
    // Right and bottom are scaled as exclusive edges (right() + 1), then turned back into
    // inclusive ones. For example, QRect(0,0,10,10) at factor 2.5 gets a right edge of 25 and a
    // width of 25. Scaling right() = 9 directly would give round(22.5) = 22 and a width of 23.
    const int l = pgRound(r.left() * factor);
    const int t = pgRound(r.top() * factor);
    const int rr = pgRound((r.right() + 1) * factor);
    const int b = pgRound((r.bottom() + 1) * factor);
    return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
}

TPgCornerPoints RectToCorners(int left, int top, int right, int bottom)
{
    return { QPoint(left, top), QPoint(right, top), QPoint(left, bottom), QPoint(right, bottom) };
}

QRect CornersToRect(const TPgCornerPoints &c)
{
    // Only topLeft and bottomRight are read. The bottom-right corner is an exclusive edge, so 1 is
    // taken off to get QRect's inclusive right() and bottom().
    return QRect(c.topLeft, QPoint(c.bottomRight.x() - 1, c.bottomRight.y() - 1));
}

namespace {

enum class PaperUnit { Mm, In, None };

struct PaperRow {
    const char *name;
    double width;
    double height;
    PaperUnit unit;
    int code;
};

// Portrait dimensions as the engine defines them; Envelope_12, Envelope_14 and Ledger are
// wider than high on purpose and are used unchanged.
constexpr PaperRow paperTable[pgPaperSizeCount] = {
    { "A3", 297, 420, PaperUnit::Mm, 8 },
    { "A4", 210, 297, PaperUnit::Mm, 9 },
    { "A5", 148.5, 210, PaperUnit::Mm, 11 },
    { "A6", 105, 148, PaperUnit::Mm, 70 },
    { "B5", 6.92, 9.84, PaperUnit::In, 13 },
    { "C5", 6.38, 9.02, PaperUnit::In, 28 },
    { "C6", 114, 162, PaperUnit::Mm, -1 },
    { "C65", 114, 229, PaperUnit::Mm, -1 },
    { "Legal", 8.5, 14, PaperUnit::In, 5 },
    { "Letter", 8.5, 11, PaperUnit::In, 1 },
    { "Custom", 0, 0, PaperUnit::None, -1 },
    { "B4", 250, 354, PaperUnit::Mm, 12 },
    { "Envelope_DL", 110, 220, PaperUnit::Mm, -1 },
    { "Envelope_DL_Maxi", 120, 235, PaperUnit::Mm, -1 },
    { "Envelope_09", 3.78, 8.78, PaperUnit::In, 19 },
    { "Envelope_10", 4.18, 9.12, PaperUnit::In, 20 },
    { "Envelope_11", 4.12, 10.38, PaperUnit::In, 21 },
    { "Envelope_12", 12.44, 11, PaperUnit::In, 22 },
    { "Envelope_14", 14.5, 11.12, PaperUnit::In, 23 },
    { "Tabloid", 11, 17, PaperUnit::In, 3 },
    { "Ledger", 17, 11, PaperUnit::In, 4 },
    { "Executive", 7.14, 10.12, PaperUnit::In, 7 },
};

const PaperRow *paperRow(TPgPaperSize size)
{
    const int i = static_cast<int>(size);
    // This guards against an integer cast into the enum outside 0..21.
    if (i < 0 || i >= pgPaperSizeCount) return nullptr;
    return &paperTable[i];
}

} // namespace

TPgPageSize PaperDimensions(TPgPaperSize size)
{
    const PaperRow *row = paperRow(size);
    // Custom has no unit and gives 0 x 0, like an out-of-range size.
    if (!row || row->unit == PaperUnit::None) return {};
    // Millimetre rows are converted to inches, and inch rows are returned as stored. For example,
    // A4 becomes about 8.27 x 11.69 in.
    if (row->unit == PaperUnit::Mm)
        return { ConvertValue(pgMillimeters, pgInches, row->width),
            ConvertValue(pgMillimeters, pgInches, row->height) };
    return { row->width, row->height };
}

TPgPageSize PaperPageSize(TPgPaperSize size, TPgOrientation orientation)
{
    TPgPageSize s = PaperDimensions(size);
    if (orientation == pgLandscape) std::swap(s.width, s.height);
    return s;
}

int PrinterPaperCode(TPgPaperSize size)
{
    const PaperRow *row = paperRow(size);
    return row ? row->code : -1;
}

QString PaperSizeName(TPgPaperSize size)
{
    const PaperRow *row = paperRow(size);
    // An out-of-range size is named "Custom", the same as the Custom row.
    return row ? QString::fromLatin1(row->name) : QStringLiteral("Custom");
}

TPgPaperSize PaperSizeFromName(const QString &name)
{
    for (int i = 0; i < pgPaperSizeCount; ++i) {
        // Comparison is exact and case-sensitive. "Custom" matches its own row, and any unmatched
        // name falls through to Custom.
        if (name == QLatin1String(paperTable[i].name)) return static_cast<TPgPaperSize>(i);
    }
    return TPgPaperSize::Custom;
}

QStringList PaperSizeNames()
{
    QStringList names;
    names.reserve(pgPaperSizeCount);
    for (const PaperRow &row : paperTable)
        names << QString::fromLatin1(row.name);
    return names;
}

int PackColor(const QColor &c)
{
    // Red goes in bits 0–7, green in 8–15 and blue in 16–23, and alpha is not stored. For example,
    // r 0x12, g 0x34, b 0x56 gives 0x563412.
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

QColor UnpackColor(int packed)
{
    // The mask keeps the low 24 bits, which drops the top byte, including the system-colour bit.
    const unsigned v = static_cast<unsigned>(packed) & 0xFFFFFFu;
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int PenStyleOrdinal(Qt::PenStyle style)
{
    switch (style) {
    case Qt::SolidLine:
        return 0;
    case Qt::DashLine:
        return 1;
    case Qt::DotLine:
        return 2;
    case Qt::DashDotLine:
        return 3;
    case Qt::DashDotDotLine:
        return 4;
    case Qt::NoPen:
        return 5;
    default:
        // Any other Qt style, such as a custom dash, is stored as solid (0).
        return 0;
    }
}

bool PenStyleFromOrdinal(int ordinal, Qt::PenStyle *style)
{
    static constexpr Qt::PenStyle styles[] = { Qt::SolidLine, Qt::DashLine, Qt::DotLine,
        Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine };
    // Ordinal 6 reads back as solid. On false, *style is left untouched.
    if (ordinal < 0 || ordinal > 6) return false;
    *style = styles[ordinal];
    return true;
}

QPen DevicePen(const QPen &pen)
{
    QPen p(pen);
    // Width 0 with cosmetic set is Qt's one-device-pixel pen, whatever the transform.
    if (p.widthF() <= 1.0) {
        p.setWidth(0);
        p.setCosmetic(true);
    }
    return p;
}

void ApplyPenMode(QPainter &painter, int mode)
{
    switch (mode) {
    case 3: // not
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    case 14: // xor
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    // Every mode other than 3 and 14 draws as plain copy.
    default:
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
}

void DrawFrameRect(QPainter &painter, int left, int top, int right, int bottom)
{
    // Under a scaling map one logical unit can be far below a pixel; drawing the frame
    // from its edges keeps it where the platform would put it at any mapping.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Width and height are one less than the edge distance. For example, edges 0, 0, 10, 5 give
    // QRectF(0, 0, 9, 4). save/restore returns the caller's brush afterwards.
    painter.drawRect(QRectF(left, top, right - left - 1, bottom - top - 1));
    painter.restore();
}
