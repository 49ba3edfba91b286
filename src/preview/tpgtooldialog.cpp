/*
 * Builds the frameless modal shell the preview's small dialogs share: a painted title band, a
 * Body() area for subclasses, and a button band with Apply and Close. The title band and its
 * caption label get this dialog as their event filter, so a press on them starts the same drag as
 * a press on the dialog background. The drag keeps the press point's offset from the frame's
 * top-left corner, updates it on each move and ends on any release. Apply goes through the virtual
 * ApplyClicked(), which accepts by default; Close always rejects.
 */
#include "tpgtooldialog.h"

#include "gradientfill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A band painted with a vertical gradient.
class GradientBand : public QWidget {
public:
    // The colours are stored as given and handed unchanged to GradientFill on every paint.
    GradientBand(QList<QColor> colours, QWidget *parent)
        : QWidget(parent)
        , m_colours(std::move(colours))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Fills the whole widget rectangle on every paint, so the band follows any size its layout
        // gives it.
        GradientFill(p, rect(), m_colours, false);
    }

private:
    QList<QColor> m_colours;
};

} // namespace

TPgToolDialog::TPgToolDialog(const QString &title, const QSize &size, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // With the frameless hint there is no system title bar, so the title band and the mouse
    // handlers below stand in for one.
    setModal(true);
    setWindowTitle(title);
    resize(size);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 243, 248));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    // The one-pixel margins leave a thin rim of the window colour showing around the bands.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    m_titleBand = new GradientBand(
        { QColor(40, 70, 120), QColor(70, 110, 170), QColor(40, 70, 120) }, this);
    m_titleBand->setObjectName(QStringLiteral("TitleBand"));
    m_titleBand->setFixedHeight(44);
    auto *titleLayout = new QHBoxLayout(m_titleBand);
    titleLayout->setContentsMargins(12, 0, 12, 0);
    auto *caption = m_caption = new QLabel(title, m_titleBand);
    caption->setObjectName(QStringLiteral("TitleLabel"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(24);
    f.setBold(true);
    caption->setFont(f);
    caption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    titleLayout->addWidget(caption);
    // Plain labels and widgets ignore mouse presses, but the filter catches them first so the drag
    // starts here.
    m_titleBand->installEventFilter(this);
    caption->installEventFilter(this);
    layout->addWidget(m_titleBand);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("Body"));
    layout->addWidget(m_body, 1);

    auto *buttonBand = new GradientBand({ QColor(226, 230, 238), QColor(196, 203, 216) }, this);
    buttonBand->setObjectName(QStringLiteral("ButtonBand"));
    buttonBand->setFixedHeight(46);
    auto *buttons = new QHBoxLayout(buttonBand);
    buttons->setContentsMargins(10, 6, 10, 6);
    buttons->addStretch(1);
    m_apply = new QPushButton(QStringLiteral("  Apply"), buttonBand);
    m_apply->setObjectName(QStringLiteral("btnApply"));
    m_apply->setToolTip(QStringLiteral("Apply Changes"));
    m_apply->setDefault(true);
    m_close = new QPushButton(QStringLiteral("  Close"), buttonBand);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setToolTip(QStringLiteral("Close"));
    buttons->addWidget(m_apply);
    buttons->addWidget(m_close);
    layout->addWidget(buttonBand);

    // Routed through the virtual ApplyClicked() so a subclass can check its fields and refuse to
    // close.
    connect(m_apply, &QPushButton::clicked, this, [this] { ApplyClicked(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void TPgToolDialog::CentreOn(QWidget *frame)
{
    // Falls back to the parent widget when no frame is given; with neither, the dialog stays where
    // it is.
    QWidget *w = frame ? frame->window() : parentWidget();
    if (!w) return;
    const QRect g = w->frameGeometry();
    // Example: a window centred at (500, 400) and a 300 x 200 dialog give a top-left of (350,
    // 300).
    move(g.center() - QPoint(width() / 2, height() / 2));
}

void TPgToolDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // The offset is measured against the frame, not the client area, so move() in
        // mouseMoveEvent puts the frame back under the same grip point.
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TPgToolDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TPgToolDialog::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared on any button's release, so a drag never outlives the press that began it.
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

bool TPgToolDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The title band and its caption move the dialog like the background does.
    if (watched != m_titleBand && watched != m_caption) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Presses and releases on the band or caption are always consumed; moves are taken only
        // while a drag is running, so hover and other moves pass on.
        mousePressEvent(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseMove:
        if (m_dragging) {
            mouseMoveEvent(static_cast<QMouseEvent *>(event));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(static_cast<QMouseEvent *>(event));
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
