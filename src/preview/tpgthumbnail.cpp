/*
 * Paints one page of the strip and tells the owning strip when it is clicked, reading every look
 * setting from that owner at paint time.
 */
#include "tpgthumbnail.h"

#include "tpgpage.h"
#include "tpgthumbnails.h"

#include <QMouseEvent>
#include <QPainter>

TPgThumbnail::TPgThumbnail(
    TPgThumbnails *owner, TPgMargins *margins, TPgPageGrid *grid, QWidget *parent)
    : TPgPaperImage(margins, &owner->Shadow(), grid, parent)
    , m_owner(owner)
{
    SetPageDrawingFlag(true);
    // Every paint fills the whole rectangle first: a repaint of one thumbnail need not
    // draw the neighbours its edge overlaps.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TPgThumbnail::ShowPage(TPgPage *page)
{
    // A null page counts as revision 0.
    const quint64 revision = page ? page->Revision() : 0;
    // A page drawing from a rich-text control changes with the control's text, unseen.
    const bool live = page && page->RtfInfo().Control();
    // Returns early only when nothing visible can have changed; a live rich-text page is always
    // rebound.
    if (page == Page() && revision == m_revision && !live) return false;
    m_revision = revision;
    BindPage(page);
    return true;
}

void TPgThumbnail::SetSelected(bool on)
{
    if (on == m_selected) return;
    m_selected = on;
    update();
}

QString TPgThumbnail::Caption() const
{
    const int number = Page() ? Page()->PageNumber() : 0;
    QString caption = m_owner->PageCaptions();
    // Works on a copy, so the owner's pattern is left unchanged.
    return caption.replace(QLatin1Char('#'), QString::number(number));
}

QColor TPgThumbnail::CaptionColor() const
{
    const QColor selected = m_owner->SelectedColor();
    QColor c = m_selected ? selected : m_owner->palette().color(QPalette::WindowText);
    if (m_owner->HighlightStyle() == pgBackground && c == selected) {
        // Each channel becomes 255 if it is at most 128 and 0 otherwise. Example: a selected
        // colour of (0, 120, 215) gives (255, 255, 0), readable on the selected background.
        const auto contrast = [](int v) { return v <= 128 ? 255 : 0; };
        c = QColor(contrast(c.red()), contrast(c.green()), contrast(c.blue()));
    }
    return c;
}

void TPgThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Skips the paper while the owner is inside an update bracket.
    if (m_owner->IsUpdating()) {
        // The strip's background, as around the thumbnails, until the pages are there.
        painter.fillRect(rect(), m_owner->Color());
        return;
    }
    const bool background = m_owner->HighlightStyle() == pgBackground;
    painter.fillRect(rect(), m_owner->Color());
    if (background && m_selected) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(m_owner->SelectedColor());
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    SetShowContent(!m_owner->PlainPages());
    PaintPaper(painter, false);
    if (m_owner->ShowCaption()) {
        QFont font = m_owner->CaptionFont();
        painter.setFont(font);
        painter.setPen(CaptionColor());
        const QString text = Caption();
        const QFontMetrics fm(font, this);
        const int x = (width() - fm.horizontalAdvance(text)) / 2;
        // The bottom gutter is the spacing s plus a band of 4 + p, so the text's top sits s + p
        // pixels above the bottom edge, below the paper.
        const int y = height() - Gutters().bottom() + 4;
        painter.drawText(QRect(x, y, fm.horizontalAdvance(text) + 2, fm.height()),
            Qt::AlignLeft | Qt::AlignTop, text);
    }
    if (!background && m_selected) {
        // The thin-line style uses a 1-pixel pen; the other non-background style uses 2.
        const int w = m_owner->HighlightStyle() == pgThinLine ? 1 : 2;
        QPen pen(m_owner->SelectedColor(), w);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRect r = PageRect();
        // The pen straddles the outline; keep it on the paper's edge pixels.
        const qreal half = w / 2.0;
        // Example with w = 2: the rectangle is inset by 1, so the stroke covers the paper's outer
        // two pixel rows and does not spill into the gutter.
        painter.drawRect(QRectF(r).adjusted(half, half, -half, -half));
    }
}

void TPgThumbnail::mousePressEvent(QMouseEvent *event)
{
    // The owner finds this thumbnail's index and makes that page current; accepting the event
    // keeps the press from reaching the canvas.
    m_owner->ThumbnailClicked(this);
    event->accept();
}
