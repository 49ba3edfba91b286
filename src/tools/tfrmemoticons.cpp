/*
 * Draws the emoticon pictures with QPainter from a table of descriptions, and offers them with
 * text dividers in a modal dialog. Each Emoticon entry gives a face colour and one eye, mouth and
 * extra style. DrawEmoticon() paints the shaded face and then those three parts into a box 32
 * pixels high. The same drawing serves the on-screen TEmoticonImage widgets and RenderPicture(),
 * which draws a scaled copy. A click on a picture or divider stores the result in m_inserted,
 * m_picture and m_text and accepts the dialog. ClearInserted() resets that state.
 */
#include "tfrmemoticons.h"

#include "ttitleband.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// The eye styles; each has a case in DrawEyes().
enum class Eyes { Dots, Big, Closed, Wink, Angry, Cross, Glasses, Mixed, Slit, Raised };
enum class Mouth { Smile, Grin, Frown, Flat, O, Wavy, Tongue, Laugh, Smirk, Cross, None };
// Something drawn beside or over the face. Hood draws nothing here: that picture's look comes from
// its dark face colour and Slit eyes.
enum class Extra {
    None,
    Tear,
    Question,
    Wave,
    Notes,
    Palms,
    Cheeks,
    Drink,
    ArmsUp,
    Bomb,
    Flag,
    Shake,
    Hello,
    Hood,
    Sweat,
};

// An entry's position in Emoticons is the picture index used by the widgets, PictureName(),
// PictureSize() and RenderPicture().
struct Emoticon {
    const char *name;
    int width; ///< screen width in pixels; every picture is 32 pixels high
    int faceX; ///< left edge of the 28-pixel face
    QColor face;
    Eyes eyes;
    Mouth mouth;
    Extra extra;
};

// Ink draws every eye, mouth and most outlines. The others are face colours.
const QColor Yellow(255, 214, 40);
const QColor Red(236, 84, 52);
const QColor Green(150, 200, 80);
const QColor Ink(60, 40, 10);

// Three rows, left to right: 12, 11 and 6 pictures.
const Emoticon Emoticons[TfrmEmoticons::PictureCount] = {
    { "Angry   :x", 32, 2, Red, Eyes::Angry, Mouth::Cross, Extra::None },
    { "Smiley   :)", 32, 2, Yellow, Eyes::Dots, Mouth::Smile, Extra::None },
    { "Tongue   :p or :P", 32, 2, Yellow, Eyes::Dots, Mouth::Tongue, Extra::None },
    { "Laugh out Loud   :lol:", 32, 2, Yellow, Eyes::Closed, Mouth::Laugh, Extra::None },
    { "Puke or Sick   +o(", 32, 2, Green, Eyes::Cross, Mouth::Wavy, Extra::None },
    { "Oh My!   :o", 32, 2, Yellow, Eyes::Big, Mouth::O, Extra::None },
    { "Unsure or Confused   :s or :?", 32, 2, Yellow, Eyes::Raised, Mouth::Wavy, Extra::None },
    { "Wacko   x)", 32, 2, Yellow, Eyes::Mixed, Mouth::Smile, Extra::None },
    { "ph34r", 32, 2, QColor(50, 50, 60), Eyes::Slit, Mouth::None, Extra::Hood },
    { "Mellow or Uninterested   :|", 32, 2, Yellow, Eyes::Dots, Mouth::Flat, Extra::None },
    { "Crying   :'(", 32, 2, Yellow, Eyes::Dots, Mouth::Frown, Extra::Tear },
    { "Question", 44, 2, Yellow, Eyes::Raised, Mouth::Flat, Extra::Question },

    { "Sad   :(", 32, 2, Yellow, Eyes::Dots, Mouth::Frown, Extra::None },
    { "Big Smile!   :D", 32, 2, Yellow, Eyes::Dots, Mouth::Grin, Extra::None },
    { "Cool   8)", 32, 2, Yellow, Eyes::Glasses, Mouth::Smile, Extra::None },
    { "Wink   ;)", 32, 2, Yellow, Eyes::Wink, Mouth::Smile, Extra::None },
    { "Crazy   8x)", 32, 2, Yellow, Eyes::Mixed, Mouth::Tongue, Extra::None },
    { "Nea", 44, 8, Yellow, Eyes::Dots, Mouth::Frown, Extra::Shake },
    { "Sarcastic", 32, 2, Yellow, Eyes::Raised, Mouth::Smirk, Extra::None },
    { "Bye-Bye", 46, 2, Yellow, Eyes::Closed, Mouth::Smile, Extra::Wave },
    { "Dancing", 48, 2, Yellow, Eyes::Closed, Mouth::Grin, Extra::Notes },
    { "Pardon", 48, 10, Yellow, Eyes::Raised, Mouth::Flat, Extra::Palms },
    { "Happy Smile   :)", 32, 2, Yellow, Eyes::Closed, Mouth::Smile, Extra::Cheeks },

    { "Hello", 54, 2, Yellow, Eyes::Dots, Mouth::Grin, Extra::Hello },
    { "Let's drink on that", 50, 2, Yellow, Eyes::Wink, Mouth::Grin, Extra::Drink },
    { "Praise", 44, 8, Yellow, Eyes::Closed, Mouth::Laugh, Extra::ArmsUp },
    { "Bomb", 32, 2, QColor(40, 40, 46), Eyes::Dots, Mouth::None, Extra::Bomb },
    { "Yahoo!", 44, 8, Yellow, Eyes::Closed, Mouth::Laugh, Extra::Sweat },
    { "Truce or Surrender", 48, 2, Yellow, Eyes::Dots, Mouth::Flat, Extra::Flag },
};
// The constructor lays the pictures out row by row with one running index, so these lengths have
// to add up to the table size: 12 + 11 + 6 = 29 entries.
constexpr int RowLengths[] = { 12, 11, 6 };

// The text a divider click inserts. An index outside 0..5 gives an empty string. Example: index 1
// gives '|', 65 hyphens and '|', 67 characters in all.
QString DividerTextOf(int index)
{
    switch (index) {
    case 0:
        return QString(54, QLatin1Char('*'));
    case 1:
        return QLatin1Char('|') + QString(65, QLatin1Char('-')) + QLatin1Char('|');
    case 2:
        return QString(25, QLatin1Char('<')) + QLatin1Char(' ') + QString(25, QLatin1Char('>'));
    case 3:
        return QString(50, QLatin1Char('~'));
    case 4:
        // U+2022 is the bullet character, the same one the matching sample row shows.
        return QString(65, QChar(0x2022));
    case 5:
        return QString(49, QLatin1Char('='));
    }
    return {};
}

// Six samples, one for each case of DividerTextOf(), shown as clickable labels. The labels show
// these shorter strings, while a click inserts the text from DividerText().
const char *const DividerSamples[TfrmEmoticons::DividerCount] = {
    "******************************",
    "|-----------------------------------------------|",
    "<<<<<<<<<<<<<<< >>>>>>>>>>>>>>>",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"
    "\u2022"
    "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022",
    "=================================",
};

// cx is the centre of the face. The eyes sit 5 pixels either side of it at y 12, so faceX 2 gives
// cx 16 and eyes at x 11 and 21. The pen and brush are left as they end; DrawMouth() sets its own.
void DrawEyes(QPainter &p, Eyes eyes, qreal cx)
{
    const qreal lx = cx - 5, rx = cx + 5, y = 12;
    p.setPen(QPen(Ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Ink);
    // The dot is 1.3 times taller than it is wide.
    auto dot = [&](qreal x, qreal r) { p.drawEllipse(QPointF(x, y), r, r * 1.3); };
    auto closed = [&](qreal x) {
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree; 0 to 180 degrees draws the upper half, a
        // raised arch for a shut eye.
        p.drawArc(QRectF(x - 3, y - 2, 6, 5), 0, 180 * 16);
        p.setBrush(Ink);
    };
    switch (eyes) {
    case Eyes::Dots:
        dot(lx, 1.6);
        dot(rx, 1.6);
        break;
    case Eyes::Big:
        // Big eyes are white ovals with small pupils drawn over them.
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(lx, y), 3.2, 3.6);
        p.drawEllipse(QPointF(rx, y), 3.2, 3.6);
        p.setBrush(Ink);
        dot(lx, 1.2);
        dot(rx, 1.2);
        break;
    case Eyes::Closed:
        closed(lx);
        closed(rx);
        break;
    case Eyes::Wink:
        dot(lx, 1.6);
        p.drawLine(QPointF(rx - 3, y), QPointF(rx + 3, y));
        break;
    case Eyes::Angry:
        dot(lx, 1.5);
        dot(rx, 1.5);
        // Each brow runs from high at the outer side down toward the middle.
        p.drawLine(QPointF(lx - 4, y - 6), QPointF(lx + 2, y - 3));
        p.drawLine(QPointF(rx + 4, y - 6), QPointF(rx - 2, y - 3));
        break;
    case Eyes::Cross:
        for (qreal x : { lx, rx }) {
            p.drawLine(QPointF(x - 2, y - 2), QPointF(x + 2, y + 2));
            p.drawLine(QPointF(x - 2, y + 2), QPointF(x + 2, y - 2));
        }
        break;
    case Eyes::Glasses:
        // The lenses are shifted outward from the eye centres and joined by a bridge line.
        p.setBrush(QColor(20, 20, 30));
        p.drawRoundedRect(QRectF(lx - 4.5, y - 3, 8, 5.5), 2, 2);
        p.drawRoundedRect(QRectF(rx - 3.5, y - 3, 8, 5.5), 2, 2);
        p.drawLine(QPointF(lx + 3, y - 1.5), QPointF(rx - 3, y - 1.5));
        break;
    case Eyes::Mixed:
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(lx, y), 3.4, 3.4);
        p.setBrush(Ink);
        dot(lx + 1, 1.2);
        dot(rx, 1.0);
        break;
    case Eyes::Slit:
        // Slit draws a skin-coloured band with no outline across the dark face, and the eyes
        // inside it.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 200, 150));
        p.drawRoundedRect(QRectF(cx - 10, y - 3, 20, 6), 3, 3);
        p.setBrush(Ink);
        dot(lx, 1.3);
        dot(rx, 1.3);
        break;
    case Eyes::Raised:
        dot(lx, 1.5);
        dot(rx, 1.5);
        p.setBrush(Qt::NoBrush);
        // Only the right eye gets a raised brow arc; the left gets a flat line.
        p.drawArc(QRectF(rx - 3, y - 7, 6, 4), 0, 180 * 16);
        p.drawLine(QPointF(lx - 3, y - 4), QPointF(lx + 3, y - 4));
        break;
    }
}

// Every mouth is placed around y 19, below the eyes at y 12.
void DrawMouth(QPainter &p, Mouth mouth, qreal cx)
{
    p.setPen(QPen(Ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const qreal y = 19;
    switch (mouth) {
    case Mouth::Smile:
        // The arc runs from 200 to 340 degrees, the lower part of the ellipse, so its ends turn
        // up.
        p.drawArc(QRectF(cx - 7, y - 6, 14, 10), 200 * 16, 140 * 16);
        break;
    case Mouth::Grin:
    case Mouth::Laugh: {
        QPainterPath path;
        // Laugh is 2 pixels wider than Grin and is filled dark red instead of white.
        const qreal half = mouth == Mouth::Laugh ? 8 : 7;
        path.moveTo(cx - half, y - 1);
        path.lineTo(cx + half, y - 1);
        // From the straight top edge, a sweep of -180 degrees traces the lower half of the
        // ellipse, closing the open mouth.
        path.arcTo(QRectF(cx - half, y - 1 - half * 0.8, 2 * half, 2 * half * 0.8), 0, -180);
        p.setBrush(mouth == Mouth::Laugh ? QColor(150, 30, 30) : Qt::white);
        p.drawPath(path);
        break;
    }
    case Mouth::Frown:
        // 20 to 160 degrees is the upper part of the ellipse, so its ends turn down.
        p.drawArc(QRectF(cx - 6, y + 1, 12, 8), 20 * 16, 140 * 16);
        break;
    case Mouth::Flat:
        p.drawLine(QPointF(cx - 5, y + 2), QPointF(cx + 5, y + 2));
        break;
    case Mouth::O:
        p.setBrush(QColor(150, 30, 30));
        p.drawEllipse(QPointF(cx, y + 2), 3, 3.6);
        break;
    case Mouth::Wavy: {
        QPainterPath path(QPointF(cx - 6, y + 2));
        path.cubicTo(QPointF(cx - 3, y - 1), QPointF(cx - 1, y + 5), QPointF(cx + 1, y + 2));
        path.cubicTo(QPointF(cx + 3, y - 1), QPointF(cx + 5, y + 5), QPointF(cx + 6, y + 1));
        p.drawPath(path);
        break;
    }
    case Mouth::Tongue:
        p.setBrush(QColor(230, 90, 110));
        p.drawRoundedRect(QRectF(cx - 2, y + 1, 6, 6), 3, 3);
        p.setBrush(Qt::NoBrush);
        // The lip line is drawn after the tongue so it crosses the tongue's top.
        p.drawLine(QPointF(cx - 6, y + 1), QPointF(cx + 6, y + 1));
        break;
    case Mouth::Smirk:
        // The arc box starts right of centre, which lifts the smile to one side.
        p.drawArc(QRectF(cx - 2, y - 5, 10, 8), 220 * 16, 100 * 16);
        break;
    case Mouth::Cross:
        p.drawLine(QPointF(cx - 3, y - 1), QPointF(cx + 3, y + 4));
        p.drawLine(QPointF(cx - 3, y + 4), QPointF(cx + 3, y - 1));
        break;
    case Mouth::None:
        break;
    }
}

// Positions are worked from faceX, and right is the picture width, so side extras use the width -
// faceX - 28 pixels beyond the face. Example: Question has width 44 and faceX 2, so its "?" box
// starts at x 30 and is 14 wide.
void DrawExtra(QPainter &p, const Emoticon &e)
{
    const qreal fx = e.faceX, cx = fx + 14, right = e.width;
    p.setPen(QPen(Ink, 1.4, Qt::SolidLine, Qt::RoundCap));
    // A hand is a small circle in the face's colour. It leaves that brush set for any later
    // shapes.
    auto hand = [&](QPointF at) {
        p.setBrush(e.face);
        p.drawEllipse(at, 3.5, 3.5);
    };
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    switch (e.extra) {
    case Extra::None:
        break;
    case Extra::Tear:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 140, 240));
        p.drawEllipse(QPointF(cx - 6, 18), 2, 3);
        break;
    case Extra::Question:
        font.setPixelSize(22);
        p.setFont(font);
        p.setPen(QColor(30, 90, 200));
        p.drawText(QRectF(fx + 28, 0, right - fx - 28, 32), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case Extra::Wave:
        p.drawLine(QPointF(fx + 26, 22), QPointF(fx + 36, 12));
        hand(QPointF(fx + 37, 10));
        p.drawArc(QRectF(fx + 38, 2, 8, 10), -60 * 16, 120 * 16);
        break;
    case Extra::Notes:
        p.setPen(QPen(QColor(40, 60, 160), 1.4));
        p.setBrush(QColor(40, 60, 160));
        // Two notes at different heights, each with a stem and a flag.
        for (QPointF n : { QPointF(fx + 33, 22), QPointF(fx + 42, 14) }) {
            p.drawEllipse(n, 2.4, 1.8);
            p.drawLine(n + QPointF(2.2, 0), n + QPointF(2.2, -10));
            p.drawLine(n + QPointF(2.2, -10), n + QPointF(5.5, -7));
        }
        break;
    case Extra::Palms:
        // Pardon's faceX of 10 leaves room for the left hand, centred 5 pixels left of the face.
        hand(QPointF(fx - 5, 14));
        hand(QPointF(fx + 33, 14));
        break;
    case Extra::Cheeks:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 120, 120, 150));
        p.drawEllipse(QPointF(cx - 8, 17), 2.6, 1.8);
        p.drawEllipse(QPointF(cx + 8, 17), 2.6, 1.8);
        break;
    case Extra::Drink: {
        const QRectF glass(fx + 31, 10, 11, 16);
        p.setBrush(QColor(240, 180, 40));
        p.drawRect(glass);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(glass.left() - 1, glass.top() - 4, glass.width() + 2, 6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(glass.right() - 3, 13, 8, 9), -90 * 16, 180 * 16);
        break;
    }
    // ArmsUp and Sweat share the raised arms and hands; Sweat adds a short red line below each
    // hand.
    case Extra::ArmsUp:
    case Extra::Sweat:
        p.drawLine(QPointF(fx + 3, 12), QPointF(fx - 4, 4));
        p.drawLine(QPointF(fx + 25, 12), QPointF(fx + 32, 4));
        hand(QPointF(fx - 4, 4));
        hand(QPointF(fx + 32, 4));
        if (e.extra == Extra::Sweat) {
            p.setPen(QPen(QColor(200, 60, 30), 1.2));
            p.drawLine(QPointF(fx - 6, 26), QPointF(fx - 2, 22));
            p.drawLine(QPointF(fx + 34, 26), QPointF(fx + 30, 22));
        }
        break;
    case Extra::Bomb:
        p.setPen(QPen(QColor(120, 90, 40), 1.6));
        p.setBrush(Qt::NoBrush);
        // A fuse arc rises from the top right of the face, with a spark at its end; a pale oval on
        // the left gives a shine.
        p.drawArc(QRectF(cx + 2, -2, 12, 10), 180 * 16, -120 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 170, 0));
        p.drawEllipse(QPointF(cx + 11, 2), 2.5, 2.5);
        p.setBrush(QColor(255, 255, 255, 130));
        p.drawEllipse(QPointF(cx - 5, 11), 3, 2);
        break;
    case Extra::Flag:
        p.setPen(QPen(QColor(120, 80, 40), 1.6));
        p.drawLine(QPointF(fx + 34, 30), QPointF(fx + 34, 2));
        p.setPen(QPen(QColor(150, 150, 150), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(fx + 34.5, 3, 12, 9));
        hand(QPointF(fx + 34, 20));
        break;
    case Extra::Shake:
        p.setPen(QPen(QColor(120, 120, 120), 1.2));
        // Two arcs on each side, 3 pixels apart, suggest the head shaking. Nea's faceX of 8 leaves
        // room for the left ones.
        for (qreal dx : { 0.0, 3.0 }) {
            p.drawArc(QRectF(fx - 7 + dx, 8, 6, 16), 100 * 16, 160 * 16);
            p.drawArc(QRectF(fx + 29 - dx, 8, 6, 16), -80 * 16, 160 * 16);
        }
        break;
    case Extra::Hello:
        p.drawLine(QPointF(fx + 26, 20), QPointF(fx + 32, 12));
        hand(QPointF(fx + 33, 10));
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(QColor(200, 40, 40));
        p.drawText(QRectF(fx + 37, 0, right - fx - 37, 16), Qt::AlignCenter, QStringLiteral("Hi!"));
        break;
    case Extra::Hood:
        break;
    }
}

// The face is a 28-pixel circle at (faceX, 2). The eyes, mouth and extra are painted after it, so
// they lie on top.
void DrawEmoticon(QPainter &p, const Emoticon &e)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(e.faceX, 2, 28, 28);
    const qreal cx = face.center().x();
    p.setPen(QPen(e.face.darker(160), 1.2));
    // The gradient is centred 5 pixels left of and 6 above the face centre, lighter there, so the
    // light seems to fall from the upper left.
    QRadialGradient shade(face.center() - QPointF(5, 6), 22);
    shade.setColorAt(0, e.face.lighter(125));
    shade.setColorAt(1, e.face);
    p.setBrush(shade);
    p.drawEllipse(face);
    DrawEyes(p, e.eyes, cx);
    DrawMouth(p, e.mouth, cx);
    DrawExtra(p, e);
}

/// A picture on the dialog: reports the hover and the click.
class TEmoticonImage : public QWidget {
public:
    // The widget's fixed size comes from the table. Mouse tracking makes mouseMoveEvent() fire
    // with no button held, so the name label follows the pointer.
    TEmoticonImage(
        int index, QWidget *parent, std::function<void(int)> hover, std::function<void(int)> click)
        : QWidget(parent)
        , m_index(index)
        , m_hover(std::move(hover))
        , m_click(std::move(click))
    {
        setObjectName(QStringLiteral("imgEmoticon%1").arg(index + 1));
        setFixedSize(TfrmEmoticons::PictureSize(index));
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        setToolTip(TfrmEmoticons::PictureName(index));
    }

protected:
    // Drawn at one table unit per pixel, which PictureSize() matches.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        DrawEmoticon(p, Emoticons[m_index]);
    }
    void mouseMoveEvent(QMouseEvent *) override { m_hover(m_index); }
    void enterEvent(QEnterEvent *) override { m_hover(m_index); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A click counts only if the left button is released inside the widget; moving off before
        // release cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_click(m_index);
    }

private:
    int m_index;
    std::function<void(int)> m_hover;
    std::function<void(int)> m_click;
};

/// A divider sample: a click inserts its text.
class TDividerLabel : public QLabel {
public:
    // The sample is read as UTF-8 so the bullet escapes in row 4 show as bullets.
    TDividerLabel(int index, QWidget *parent, std::function<void(int)> click)
        : QLabel(QString::fromUtf8(DividerSamples[index]), parent)
        , m_index(index)
        , m_click(std::move(click))
    {
        setObjectName(QStringLiteral("lblDivider%1").arg(index + 1));
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("color: navy;"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_click(m_index);
    }

private:
    int m_index;
    std::function<void(int)> m_click;
};

} // namespace

// An index out of range gives an empty name.
QString TfrmEmoticons::PictureName(int index)
{
    if (index < 0 || index >= PictureCount) return {};
    return QString::fromLatin1(Emoticons[index].name);
}

// An index out of range gives an invalid, empty QSize.
QSize TfrmEmoticons::PictureSize(int index)
{
    if (index < 0 || index >= PictureCount) return {};
    return QSize(Emoticons[index].width, 32);
}

// The image is the picture size times scale, on a transparent ground, and the painter is scaled by
// the same factor so the drawing keeps its 32-pixel coordinates. Example: index 11 (44 × 32) at
// scale 2 gives 88 × 64. A bad index or a scale of 0 or less gives a null image.
QImage TfrmEmoticons::RenderPicture(int index, qreal scale)
{
    if (index < 0 || index >= PictureCount || scale <= 0) return {};
    const QSize size = (QSizeF(PictureSize(index)) * scale).toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(scale, scale);
    DrawEmoticon(p, Emoticons[index]);
    return image;
}

QString TfrmEmoticons::DividerText(int index)
{
    return DividerTextOf(index);
}

TfrmEmoticons::TfrmEmoticons(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmEmoticons"));
    setWindowTitle(QStringLiteral("Emotional Icons"));
    setModal(true);
    setFixedSize(427, 439);
    QVBoxLayout *outer = TTitleBand::frame(this, QStringLiteral("Emotional Icons"));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 10, 8, 10);
    body->setSpacing(6);
    outer->addLayout(body, 1);

    // The widgets are children of the dialog, so the captured this outlives every call they make.
    const auto hover = [this](int index) { PictureHover(index); };
    const auto click = [this](int index) { PictureClick(index); };
    // The index keeps counting across rows, so the third row starts at 23.
    int index = 0;
    for (int length : RowLengths) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        for (int i = 0; i < length; ++i, ++index)
            row->addWidget(new TEmoticonImage(index, this, hover, click));
        row->addStretch(1);
        body->addLayout(row);
    }
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setMinimumHeight(22);
    lblName->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    body->addWidget(lblName);

    auto *heading = new QLabel(QStringLiteral("Dividers / Lines"), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    body->addWidget(heading);
    for (int i = 0; i < DividerCount; ++i)
        body->addWidget(new TDividerLabel(i, this, [this](int d) { DividerClick(d); }));
    body->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    buttons->addWidget(close);
    body->addLayout(buttons);
    // Close rejects without touching m_inserted, m_picture or m_text. Only ClearInserted() resets
    // them, so a caller has to clear them before showing the dialog to tell a Close from an
    // earlier insert.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// m_picture -1 means no picture was chosen.
void TfrmEmoticons::ClearInserted()
{
    m_inserted = false;
    m_picture = -1;
    m_text.clear();
}

// Only hovering sets the name label; it keeps the last name when the pointer leaves.
void TfrmEmoticons::PictureHover(int index)
{
    lblName->setText(PictureName(index));
}

// A picture click records its index and an empty text, then accepts.
void TfrmEmoticons::PictureClick(int index)
{
    m_inserted = true;
    m_picture = index;
    m_text.clear();
    accept();
}

// A divider click records its text and m_picture -1, so a caller can tell a divider from a
// picture.
void TfrmEmoticons::DividerClick(int index)
{
    m_inserted = true;
    m_picture = -1;
    m_text = DividerText(index);
    accept();
}
