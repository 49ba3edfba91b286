/*
 * Draws a caption strip for dialogs without a title bar and wraps such a dialog in a layout with
 * the strip on top. frame() sets the dialog's background, insets its outer layout by one pixel,
 * and adds a band. The band moves its top-level window while the left button is held.
 */
#include "ttitleband.h"

#include "gradientfill.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

TTitleBand::TTitleBand(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_caption(caption)
{
    setObjectName(QStringLiteral("TitleBand"));
    setFixedHeight(34);
    setCursor(Qt::SizeAllCursor);
}

void TTitleBand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    GradientFill(
        p, rect(), { QColor(96, 110, 132), QColor(70, 82, 102), QColor(52, 62, 80) }, false);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
}

void TTitleBand::mousePressEvent(QMouseEvent *event)
{
    // Keeps the cursor's offset from the frame's corner. A press at (500,300) with the corner at
    // (400,250) keeps (100,50), so moving to (520,310) puts the corner at (420,260).
    if (event->button() == Qt::LeftButton)
        m_grab = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TTitleBand::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        window()->move(event->globalPosition().toPoint() - m_grab);
}

QVBoxLayout *TTitleBand::frame(QWidget *dialog, const QString &caption)
{
    dialog->setAutoFillBackground(true);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, QColor(243, 243, 243));
    dialog->setPalette(pal);

    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    outer->addWidget(new TTitleBand(caption, dialog));
    return outer;
}
