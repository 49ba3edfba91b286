/*
 * Draws the preview's tool pictures with QPainter and hands them out through PgGlyph, which keeps
 * one pixmap per name in a static cache, so each name is drawn at most once. draw picks the pixmap
 * size from the name's letter case, then branches on the exact name. The helpers triangle, sheet,
 * magnifier and fit share the palette constants and draw on the painter that draw sets up.
 */
#include "tpgglyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

// Ink fills arrows and strokes, Sheet and SheetEdge are a page's fill and outline, and Accent
// colours the fit arrows and page dividers.
const QColor Ink(45, 62, 96);
const QColor Sheet(255, 255, 255);
const QColor SheetEdge(90, 90, 90);
const QColor Accent(0, 128, 192);

// Fills a triangle in the w by h box at (x, y) whose tip points right or left at mid-height;
// NEXT's (6, 4, 8, 12, true) gives corners (6, 4), (14, 10) and (6, 16).
void triangle(QPainter &p, double x, double y, double w, double h, bool right)
{
    QPainterPath path;
    if (right) {
        path.moveTo(x, y);
        path.lineTo(x + w, y + h / 2);
        path.lineTo(x, y + h);
    } else {
        path.moveTo(x + w, y);
        path.lineTo(x, y + h / 2);
        path.lineTo(x + w, y + h);
    }
    path.closeSubpath();
    p.fillPath(path, Ink);
}

// Leaves its pen and brush set on p, so callers that draw lines afterwards set their own pen
// first. Half-pixel edges such as 4.5 put the one-pixel outline on a single pixel row under
// antialiasing.
void sheet(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(SheetEdge, 1));
    p.setBrush(Sheet);
    p.drawRect(r);
}

// The lens sits at (8, 8) with radius 6 and the handle runs to the lower right; the minus bar is
// always drawn, and only "+" adds the vertical stroke.
void magnifier(QPainter &p, const QString &sign)
{
    p.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12.5, 12.5), QPointF(18, 18));
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(Sheet);
    p.drawEllipse(QPointF(8, 8), 6, 6);
    p.setPen(QPen(Ink, 1.6));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    if (sign == QLatin1String("+")) p.drawLine(QPointF(8, 5), QPointF(8, 11));
}

// A sheet with a double-headed arrow across (horizontal), along (vertical) or both.
void fit(QPainter &p, bool across, bool along)
{
    sheet(p, QRectF(4.5, 1.5, 11, 17));
    p.setPen(QPen(Accent, 1.4));
    // d is the unit direction from a to b and n is its perpendicular; each head is two strokes, 3
    // back along the shaft and 2 to either side, so for a = (6.5, 10) and b = (13.5, 10) the head
    // at a ends at (9.5, 12) and (9.5, 8).
    const auto arrow = [&p](QPointF a, QPointF b) {
        p.drawLine(a, b);
        const QPointF d = (b - a) / std::hypot((b - a).x(), (b - a).y());
        const QPointF n(-d.y(), d.x());
        for (const QPointF &tip : { a, b }) {
            const QPointF back = tip == a ? d : -d;
            p.drawLine(tip, tip + back * 3 + n * 2);
            p.drawLine(tip, tip + back * 3 - n * 2);
        }
    };
    if (across) arrow(QPointF(6.5, 10), QPointF(13.5, 10));
    if (along) arrow(QPointF(10, 3.5), QPointF(10, 16.5));
}

QPixmap draw(const QString &name)
{
    // A name whose first or second letter is lower case, or that has one letter, gets 16 pixels;
    // the capitalised navigator names get 20. "Envelope" is small because of its "n". PgGlyph
    // turns away empty names, so at(0) always has a character.
    const bool small = name.at(0).isLower() || name.size() < 2 || name.at(1).isLower();
    const int side = small ? 16 : 20;
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("FIRST")) {
        p.fillRect(QRectF(4, 4, 2, 12), Ink);
        triangle(p, 7, 4, 8, 12, false);
    } else if (name == QLatin1String("PREV")) {
        triangle(p, 6, 4, 8, 12, false);
    } else if (name == QLatin1String("NEXT")) {
        triangle(p, 6, 4, 8, 12, true);
    } else if (name == QLatin1String("LAST")) {
        triangle(p, 5, 4, 8, 12, true);
        p.fillRect(QRectF(14, 4, 2, 12), Ink);
    } else if (name == QLatin1String("ADDPAGE") || name == QLatin1String("DELETEPAGE")) {
        sheet(p, QRectF(3.5, 1.5, 11, 15));
        const QColor c
            = name == QLatin1String("ADDPAGE") ? QColor(0, 140, 60) : QColor(200, 30, 30);
        p.setPen(QPen(c, 2.2));
        p.drawLine(QPointF(10, 14), QPointF(18, 14));
        if (name == QLatin1String("ADDPAGE")) p.drawLine(QPointF(14, 10), QPointF(14, 18));
    } else if (name == QLatin1String("CLEAR")) {
        sheet(p, QRectF(3.5, 1.5, 13, 17));
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(QPointF(6, 5), QPointF(14, 15));
        p.drawLine(QPointF(14, 5), QPointF(6, 15));
    } else if (name == QLatin1String("ZOOMIN")) {
        magnifier(p, QStringLiteral("+"));
    } else if (name == QLatin1String("ZOOMOUT")) {
        magnifier(p, QStringLiteral("-"));
    } else if (name == QLatin1String("ACTUALSIZE")) {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Ink);
        p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("1:1"));
    } else if (name == QLatin1String("FITWIDTH")) {
        fit(p, true, false);
    } else if (name == QLatin1String("FITHEIGHT")) {
        fit(p, false, true);
    } else if (name == QLatin1String("FITWHOLEPAGE")) {
        fit(p, true, true);
    } else if (name == QLatin1String("Envelope")) {
        sheet(p, QRectF(1.5, 3.5, 13, 9));
        p.setPen(QPen(SheetEdge, 1));
        p.drawLine(QPointF(1.5, 3.5), QPointF(8, 8.5));
        p.drawLine(QPointF(14.5, 3.5), QPointF(8, 8.5));
    } else if (name == QLatin1String("Paper")) {
        sheet(p, QRectF(3.5, 1.5, 9, 13));
        p.setPen(QPen(QColor(160, 160, 160), 1));
        for (int y = 4; y <= 12; y += 2)
            p.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
    } else if (name == QLatin1String("Printer")) {
        sheet(p, QRectF(4.5, 1.5, 7, 5));
        p.setPen(QPen(SheetEdge, 1));
        p.setBrush(QColor(170, 180, 195));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        sheet(p, QRectF(4.5, 10.5, 7, 4));
        p.fillRect(QRectF(11.5, 8, 1.5, 1.5), QColor(0, 170, 0));
    } else if (name == QLatin1String("Portrait")) {
        sheet(p, QRectF(3.5, 1.5, 9, 13));
    } else if (name == QLatin1String("Landscape")) {
        sheet(p, QRectF(1.5, 3.5, 13, 9));
    } else if (name == QLatin1String("OnePage") || name == QLatin1String("TwoPage")
        || name == QLatin1String("FourPage")) {
        sheet(p, QRectF(2.5, 1.5, 11, 13));
        p.setPen(QPen(Accent, 1));
        if (name != QLatin1String("OnePage")) p.drawLine(QPointF(3, 8), QPointF(13, 8));
        if (name == QLatin1String("FourPage")) p.drawLine(QPointF(8, 2), QPointF(8, 14));
    } else {
        // Ends the painter before pm is discarded; the null pixmap tells the caller that the name
        // is unknown.
        p.end();
        return QPixmap();
    }
    p.end();
    return pm;
}

} // namespace

QPixmap PgGlyph(const QString &name)
{
    // Shared by all calls and filled on the first request for each name; entries are never
    // removed.
    static QHash<QString, QPixmap> cache;
    if (name.isEmpty()) return QPixmap();
    auto it = cache.find(name);
    // A miss draws the glyph and stores the result, null or not, so an unknown name is also drawn
    // only once.
    if (it == cache.end()) it = cache.insert(name, draw(name));
    return *it;
}
