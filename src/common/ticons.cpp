/*
 * Draws toolbar icons with QPainter into 28×28 transparent pixmaps and caches each one under a
 * text key built from everything that affects the drawing. Each public TIcons function only builds
 * a key and a maker lambda. remembered runs the maker on the first request for a key and
 * afterwards returns the stored QIcon, so each distinct key is drawn once. All four kinds share
 * one hash, so each key starts with its own word to keep kinds from colliding.
 */
#include "ticons.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {
// Every window asks for the same icons. One icon each, made once, is shared by all of
// them, so that the scaled pixmaps Qt caches for an icon serve every window too, rather
// than filling the cache with a copy per window. Never freed: the icons serve until the
// program ends.
QIcon remembered(const QString &key, const std::function<QIcon()> &make)
{
    // Initialised on the first call, as any function-local static is; the hash itself is never
    // destroyed.
    static auto *const icons = new QHash<QString, QIcon>;
    auto it = icons->constFind(key);
    // make runs only on a miss; insert returns an iterator to the new entry, which is reused for
    // the return.
    if (it == icons->constEnd()) it = icons->insert(key, make());
    return *it;
}

QIcon makeGlyph(const QString &text, const TIcons::Style &style)
{
    QPixmap pm(28, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The default Style's tile colour has alpha 0, so by default a bare glyph is drawn.
    if (style.tileColor.alpha() > 0) {
        QPainterPath tile;
        // The tile spans 1.5 to 26.5, leaving a 1.5-pixel margin inside the 28-pixel pixmap.
        tile.addRoundedRect(QRectF(1.5, 1.5, 25, 25), 5, 5);
        p.fillPath(tile, style.tileColor);
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    // This list replaces the constructor's family: Liberation Serif is tried first, then DejaVu
    // Sans.
    f.setFamilies({ QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Sans") });
    // A pixel size keeps the glyph the same size within the fixed 28-pixel pixmap, whatever the
    // screen resolution.
    f.setPixelSize(style.pixelSize);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    p.setFont(f);
    p.setPen(style.glyphColor);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    // Painting ends before the pixmap is wrapped in an icon.
    p.end();
    return QIcon(pm);
}

QIcon makeAlignment(int alignment)
{
    QPixmap pm(28, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    // Uneven widths give ragged lines; justified (3) uses 18 for every line.
    const int widths[] = { 18, 12, 18, 10 };
    for (int i = 0; i < 4; ++i) {
        const int w = alignment == 3 ? 18 : widths[i];
        int x = 5;
        if (alignment == 2)
            x = 14 - w / 2;
        else if (alignment == 1)
            x = 23 - w;
        // The four lines sit at y = 7, 12, 17 and 22.
        const int y = 7 + i * 5;
        p.drawLine(x, y, x + w, y);
    }
    p.end();
    return QIcon(pm);
}

QIcon makeDrawn(TIcons::Drawing drawing)
{
    using Drawing = TIcons::Drawing;
    QPixmap pm(28, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(60, 60, 60);
    const QColor paper(255, 255, 255);
    const QColor accent(70, 120, 190);
    p.setPen(QPen(ink, 1.4));
    // The brush is set on every call because some cases change it between pages.
    const auto page = [&](QRectF r) {
        p.setBrush(paper);
        p.drawRect(r);
    };
    switch (drawing) {
    case Drawing::Copy:
        page(QRectF(5.5, 4.5, 12, 15));
        // The second page is painted over the first, and its paper fill hides the first page's
        // lines beneath it.
        page(QRectF(10.5, 9.5, 12, 15));
        break;
    case Drawing::Paste:
        p.setBrush(QColor(196, 160, 110));
        p.drawRoundedRect(QRectF(5.5, 5.5, 15, 19), 2, 2);
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(9.5, 3.5, 7, 4));
        page(QRectF(12.5, 11.5, 10, 12));
        break;
    case Drawing::Cut:
        p.drawLine(QPointF(9, 4), QPointF(18, 17));
        p.drawLine(QPointF(19, 4), QPointF(10, 17));
        // With no brush, the two ellipses are drawn as rings.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(accent, 1.8));
        p.drawEllipse(QPointF(8.5, 20.5), 3.5, 3.5);
        p.drawEllipse(QPointF(19.5, 20.5), 3.5, 3.5);
        break;
    case Drawing::History:
        p.setBrush(paper);
        p.drawEllipse(QPointF(14, 14), 9.5, 9.5);
        p.setPen(QPen(accent, 1.8));
        p.drawLine(QPointF(14, 14), QPointF(14, 8));
        p.drawLine(QPointF(14, 14), QPointF(18.5, 16));
        break;
    case Drawing::PrintPreview:
        page(QRectF(5.5, 3.5, 13, 18));
        p.setBrush(QColor(220, 232, 250));
        p.setPen(QPen(accent, 1.8));
        p.drawEllipse(QPointF(16, 16), 5, 5);
        p.drawLine(QPointF(19.5, 19.5), QPointF(24, 24));
        break;
    case Drawing::Cascade:
        page(QRectF(4.5, 4.5, 13, 10));
        page(QRectF(8.5, 8.5, 13, 10));
        page(QRectF(12.5, 12.5, 12, 10));
        break;
    case Drawing::TileHorizontal:
        page(QRectF(4.5, 4.5, 19, 8.5));
        page(QRectF(4.5, 15.0, 19, 8.5));
        break;
    case Drawing::TileVertical:
        page(QRectF(4.5, 4.5, 8.5, 19));
        page(QRectF(15.0, 4.5, 8.5, 19));
        break;
    case Drawing::Export:
        page(QRectF(5.5, 3.5, 13, 18));
        p.setPen(QPen(accent, 2.2));
        p.drawLine(QPointF(13, 16), QPointF(23, 16));
        p.drawLine(QPointF(19, 12), QPointF(23, 16));
        p.drawLine(QPointF(19, 20), QPointF(23, 16));
        break;
    case Drawing::Maximize:
        page(QRectF(4.5, 5.5, 19, 16));
        p.fillRect(QRectF(5, 6, 18.5, 3.5), accent);
        break;
    case Drawing::Document:
        page(QRectF(7.5, 4.5, 13, 18));
        for (int y = 9; y <= 18; y += 3)
            p.drawLine(QPointF(10, y), QPointF(18, y));
        break;
    case Drawing::FirstPage:
    case Drawing::PriorPage:
    case Drawing::NextPage:
    // Four cases share one drawing: forward picks the triangle's direction and toEnd adds a bar at
    // its tip. LastPage, for example, is the right-pointing triangle from 10 to 18 with a bar from
    // 18.5 to 21.
    case Drawing::LastPage: {
        const bool forward = drawing == Drawing::NextPage || drawing == Drawing::LastPage;
        const bool toEnd = drawing == Drawing::FirstPage || drawing == Drawing::LastPage;
        // The arrow and bar are filled without an outline.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        QPolygonF arrow;
        if (forward)
            arrow << QPointF(10, 8) << QPointF(18, 14) << QPointF(10, 20);
        else
            arrow << QPointF(18, 8) << QPointF(10, 14) << QPointF(18, 20);
        p.drawPolygon(arrow);
        if (toEnd) p.drawRect(forward ? QRectF(18.5, 8, 2.5, 12) : QRectF(7, 8, 2.5, 12));
        break;
    }
    }
    p.end();
    return QIcon(pm);
}
} // namespace

QIcon TIcons::glyph(const QString &text, const Style &style)
{
    // Every Style field is in the key, with colours as rgba integers including alpha; bold,
    // italic, no underline gives "110". Styles differing in any field get separate icons.
    const QString key = QStringLiteral("glyph %1 %2%3%4 %5 %6 %7")
                            .arg(text)
                            .arg(int(style.bold))
                            .arg(int(style.italic))
                            .arg(int(style.underline))
                            .arg(style.glyphColor.rgba())
                            .arg(style.tileColor.rgba())
                            .arg(style.pixelSize);
    // Capturing by reference works because remembered calls make before glyph returns.
    return remembered(key, [&] { return makeGlyph(text, style); });
}

QIcon TIcons::alignment(int alignment)
{
    return remembered(QStringLiteral("alignment %1").arg(alignment),
        [alignment] { return makeAlignment(alignment); });
}

QIcon TIcons::drawn(Drawing drawing)
{
    return remembered(
        QStringLiteral("drawn %1").arg(int(drawing)), [drawing] { return makeDrawn(drawing); });
}

QIcon TIcons::standard(QStyle::StandardPixmap which)
{
    // The style makes a new icon on every request, so caching it lets every window share one icon
    // and its cached pixmaps.
    return remembered(QStringLiteral("standard %1").arg(int(which)),
        [which] { return QApplication::style()->standardIcon(which); });
}
