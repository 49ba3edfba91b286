/*
 * Lays out and draws character art: Lines turns a text document into lines, PictureSize and
 * LineTop place them, and Render paints them into a transparent image in one of three styles. The
 * style names shown to the user map to Qt pen and brush styles through the two tables below, whose
 * order is also the order of the name lists. ScreenDpi turns a screen's pixel size and physical
 * size into dots per inch.
 */
#include "tcharacterart.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>

#include <utility>

namespace {
// Looked up by exact, case-sensitive name; the first pair of each table is also what PenStyle and
// FillStyle return for an unknown name.
const std::pair<const char *, Qt::PenStyle> PenStyles[] = {
    { "Solid", Qt::SolidLine },
    { "Dash", Qt::DashLine },
    { "Dot", Qt::DotLine },
    { "DashDot", Qt::DashDotLine },
    { "Clear", Qt::NoPen },
};

// "Back Diagonal" rises from left to right (/), "Forward Diagonal" falls (\).
const std::pair<const char *, Qt::BrushStyle> FillStyles[] = {
    { "Solid", Qt::SolidPattern },
    { "Cross", Qt::CrossPattern },
    { "Diagonal Cross", Qt::DiagCrossPattern },
    { "Back Diagonal", Qt::BDiagPattern },
    { "Horizontal", Qt::HorPattern },
    { "Forward Diagonal", Qt::FDiagPattern },
    { "Vertical", Qt::VerPattern },
    { "Clear", Qt::NoBrush },
};

constexpr double DefaultDpi = 96;

// A resolution from a length in pixels and in millimetres; the default where the
// screen gives no usable length.
double dpiOf(int pixels, double millimetres)
{
    // !(millimetres > 0) also rejects NaN. Example: 1920 pixels over 508 mm give 1920 × 25.4 / 508
    // = 96 dpi.
    if (pixels <= 0 || !(millimetres > 0)) return DefaultDpi;
    const double dpi = pixels * 25.4 / millimetres;
    // Results below 24 or above 2400 dpi fall back to the default.
    return dpi >= 24 && dpi <= 2400 ? dpi : DefaultDpi;
}
} // namespace

QStringList TCharacterArt::Lines(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.text().split(QChar::LineSeparator);
    if (lines.isEmpty()) lines << QString();
    return lines;
}

Qt::PenStyle TCharacterArt::PenStyle(const QString &text)
{
    for (const auto &[name, style] : PenStyles)
        if (text == QLatin1String(name)) return style;
    return Qt::SolidLine;
}

Qt::BrushStyle TCharacterArt::FillStyle(const QString &text)
{
    for (const auto &[name, style] : FillStyles)
        if (text == QLatin1String(name)) return style;
    return Qt::SolidPattern;
}

QStringList TCharacterArt::PenStyleNames()
{
    QStringList names;
    for (const auto &entry : PenStyles)
        names << QLatin1String(entry.first);
    return names;
}

QStringList TCharacterArt::FillStyleNames()
{
    QStringList names;
    for (const auto &entry : FillStyles)
        names << QLatin1String(entry.first);
    return names;
}

int TCharacterArt::LineHeight(const QFont &font)
{
    return QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("W")).height();
}

QSize TCharacterArt::PictureSize(const QStringList &lines, const QFont &font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // Example: a widest line of 100 pixels, h = 20 and 3 lines give 115 × 63; an empty list is
    // still sized as one line.
    return QSize(widest + 15, int(qMax<qsizetype>(1, lines.size())) * (LineHeight(font) + 1));
}

int TCharacterArt::LineTop(int index, const QFont &font)
{
    return index * (LineHeight(font) - 1);
}

QImage TCharacterArt::Render(
    const QStringList &lines, const QFont &font, const TArtStyle &style, qreal scale)
{
    scale = qBound<qreal>(0.1, scale, 8);
    const QSize size = PictureSize(lines, font);
    // Sizes are rounded and kept at least 1 pixel, since a zero-sized QImage is null and cannot be
    // painted on.
    QImage image(qMax(1, qRound(size.width() * scale)), qMax(1, qRound(size.height() * scale)),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Patterns grow with the scale like everything else.
    p.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::NonCosmeticBrushPatterns);
    // Scaling the painter rather than the layout keeps every coordinate below in picture pixels,
    // so one layout serves any scale.
    p.scale(scale, scale);
    p.setFont(font);
    const int ascent = QFontMetrics(font).ascent();

    // The width is held to 1 to 5 picture pixels before scaling.
    QPen outline(style.penColour, qBound(1, style.penWidth, 5), style.penStyle, Qt::SquareCap,
        Qt::RoundJoin);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // Empty lines draw nothing but keep their place, as each top comes from the line's index.
        if (line.isEmpty()) continue;
        const int top = LineTop(i, font);
        switch (style.kind) {
        case TArtStyle::Kind::Embossed:
            // The shadow is drawn first so the text in the pen colour lies on top of it.
            p.setPen(style.fillColour);
            // drawText takes the baseline, so ascent is added to put the line's top at top.
            p.drawText(QPointF(7, top + 2 + ascent), line);
            p.setPen(style.penColour);
            p.drawText(QPointF(5, top + ascent), line);
            break;
        case TArtStyle::Kind::StrokeFill: {
            QPainterPath path;
            path.addText(QPointF(5, top + ascent), font, line);
            p.setPen(outline);
            p.setBrush(QBrush(style.fillColour, style.fillStyle));
            p.drawPath(path);
            break;
        }
        case TArtStyle::Kind::GrayString: {
            QPainterPath path;
            path.addText(QPointF(5, top + ascent), font, line);
            p.setPen(outline);
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            // The glyphs themselves as a half-tone of the fill colour: every other pixel,
            // in a chequer that smoothing would blur.
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillPath(path, QBrush(style.fillColour, Qt::Dense4Pattern));
            p.restore();
            break;
        }
        }
    }
    return image;
}

QSizeF TCharacterArt::ScreenDpi(const QScreen *screen)
{
    if (!screen) return QSizeF(DefaultDpi, DefaultDpi);
    return ScreenDpi(screen->size(), screen->physicalSize());
}

QSizeF TCharacterArt::ScreenDpi(QSize pixels, QSizeF millimetres)
{
    return QSizeF(
        dpiOf(pixels.width(), millimetres.width()), dpiOf(pixels.height(), millimetres.height()));
}
