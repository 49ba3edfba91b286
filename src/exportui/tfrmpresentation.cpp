/*
 * Frameless options dialog for presentation output: page-size tiles on the left, viewing time and
 * frame colour on the right. The tiles are plain QFrames; eventFilter turns their mouse presses
 * into clicks and their mouse moves into a hover outline, and lets the title label drag the
 * window. select() recolours every tile from m_choice and m_hovered, so each click, hover change
 * and show goes through it. SlideSize returns fixed sizes for the page choices and, for the screen
 * choice, the ScreenSizes entry picked with the arrow buttons.
 */
#include "tfrmpresentation.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Sizes the arrow buttons step through; m_screenStep indexes them, clamped to 0..2.
const QSize ScreenSizes[] = { QSize(800, 600), QSize(900, 675), QSize(1000, 750) };
const QColor Selected(0, 128, 192);
const QColor Unselected(255, 210, 94);

// Autofilled background so the palette colourTile sets shows as the tile's colour.
QFrame *tile(const char *name, QSize size, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFixedSize(size);
    f->setAutoFillBackground(true);
    f->setCursor(Qt::PointingHandCursor);
    return f;
}

// Child labels get the same palette, so their text turns white on a selected tile; hovered draws a
// box outline.
void colourTile(QFrame *f, bool selected, bool hovered)
{
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, selected ? Selected : Unselected);
    pal.setColor(QPalette::WindowText, selected ? Qt::white : Qt::black);
    f->setPalette(pal);
    f->setFrameShape(hovered ? QFrame::Box : QFrame::NoFrame);
    for (QLabel *l : f->findChildren<QLabel *>())
        l->setPalette(pal);
}
} // namespace

TfrmPresentation::TfrmPresentation(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmPresentation"));
    setWindowTitle(QStringLiteral("Presentation Options"));
    setFixedSize(634, 253);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *title = new QLabel(QStringLiteral("Presentation Page Options"), this);
    title->setObjectName(QStringLiteral("StyledPanel1"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(29);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: white; background: qlineargradient(x1:0, y1:0, "
                                        "x2:1, y2:0, stop:0 #003c78, stop:1 #0080c0);"));
    title->setFixedHeight(44);
    // Filtered so a press and drag on the title moves the window, which has no system frame.
    title->installEventFilter(this);
    m_title = title;
    outer->addWidget(title);

    auto *middle = new QHBoxLayout;
    outer->addLayout(middle, 1);
    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("StyledPanel3"));
    left->setMouseTracking(true);
    // With tracking on, moves over the left panel's empty space reach the filter and clear the
    // hover.
    left->installEventFilter(this);
    m_leftPanel = left;
    auto *leftLayout = new QGridLayout(left);
    leftLayout->addWidget(new QLabel(QStringLiteral("Presentation Page Size"), left), 0, 0, 1, 3);
    Panel1 = tile("Panel1", QSize(73, 97), left);
    auto *full = new QLabel(QStringLiteral("Full Page"), Panel1);
    full->move(6, 40);
    auto *half = new QWidget(left);
    auto *halfLayout = new QVBoxLayout(half);
    halfLayout->setContentsMargins(0, 0, 0, 0);
    halfLayout->setSpacing(0);
    // Two stacked halves form the half-page tile; both select HalfPage.
    Panel2 = tile("Panel2", QSize(73, 49), half);
    Panel3 = tile("Panel3", QSize(73, 49), half);
    (new QLabel(QStringLiteral("Half Page"), Panel2))->move(6, 16);
    halfLayout->addWidget(Panel2);
    halfLayout->addWidget(Panel3);
    auto *screen = new QWidget(left);
    auto *screenLayout = new QVBoxLayout(screen);
    screenLayout->setContentsMargins(0, 0, 0, 0);
    auto *arrows = new QHBoxLayout;
    ArrowButton1 = new QToolButton(screen);
    ArrowButton1->setObjectName(QStringLiteral("ArrowButton1"));
    ArrowButton1->setArrowType(Qt::LeftArrow);
    ArrowButton1->setToolTip(QStringLiteral("Smaller"));
    ArrowButton2 = new QToolButton(screen);
    ArrowButton2->setObjectName(QStringLiteral("ArrowButton2"));
    ArrowButton2->setArrowType(Qt::RightArrow);
    ArrowButton2->setToolTip(QStringLiteral("Larger"));
    arrows->addWidget(ArrowButton1);
    arrows->addWidget(ArrowButton2);
    screenLayout->addLayout(arrows);
    Panel4 = tile("Panel4", QSize(97, 73), screen);
    auto *screenBox = new QVBoxLayout(Panel4);
    auto *caption = new QLabel(QStringLiteral("Screen Size 4:3"), Panel4);
    Label3 = new QLabel(QStringLiteral("800 x 600"), Panel4);
    Label3->setObjectName(QStringLiteral("Label3"));
    screenBox->addWidget(caption);
    screenBox->addWidget(Label3);
    screenLayout->addWidget(Panel4);
    leftLayout->addWidget(Panel1, 1, 0);
    leftLayout->addWidget(half, 1, 1);
    leftLayout->addWidget(screen, 1, 2);
    middle->addWidget(left, 1);

    auto *right = new QFrame(this);
    auto *rightLayout = new QGridLayout(right);
    rightLayout->addWidget(
        new QLabel(QStringLiteral("Set the Viewing Time Per Page"), right), 0, 0, 1, 3);
    NumSpinEdit1 = new QSpinBox(right);
    NumSpinEdit1->setObjectName(QStringLiteral("NumSpinEdit1"));
    NumSpinEdit1->setRange(5, 60);
    NumSpinEdit1->setValue(15);
    rightLayout->addWidget(NumSpinEdit1, 1, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("Seconds"), right), 1, 1);
    chkFrame = new QCheckBox(QStringLiteral("Add a frame to each page."), right);
    chkFrame->setObjectName(QStringLiteral("chkFrame"));
    rightLayout->addWidget(chkFrame, 2, 0, 1, 3);
    rightLayout->addWidget(new QLabel(QStringLiteral("Frame Colour:"), right), 3, 0);
    Panel5 = new QFrame(right);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedSize(40, 20);
    Panel5->setAutoFillBackground(true);
    Panel5->setFrameShape(QFrame::Box);
    rightLayout->addWidget(Panel5, 3, 1);
    StyledButton3 = new QToolButton(right);
    StyledButton3->setObjectName(QStringLiteral("StyledButton3"));
    StyledButton3->setText(QStringLiteral("..."));
    rightLayout->addWidget(StyledButton3, 3, 2);
    middle->addWidget(right, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    save->setDefault(true);
    bottom->addWidget(save);
    outer->addLayout(bottom);

    for (QFrame *f : { Panel1, Panel2, Panel3, Panel4 }) {
        f->setMouseTracking(true);
        f->installEventFilter(this);
    }
    // A click on the size label selects the screen tile too.
    Label3->installEventFilter(this);
    connect(ArrowButton1, &QToolButton::clicked, this, &TfrmPresentation::ArrowButton1Click);
    connect(ArrowButton2, &QToolButton::clicked, this, &TfrmPresentation::ArrowButton2Click);
    connect(StyledButton3, &QToolButton::clicked, this, &TfrmPresentation::StyledButton3Click);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    SetFrameColour(m_frameColour);
    select(Choice::FullPage);
}

QString TfrmPresentation::ScreenSizeText() const
{
    return Label3->text();
}

// FullPage 693 x 950, HalfPage 693 x 485; Screen leaves the switch and takes the ScreenSizes
// entry.
QSize TfrmPresentation::SlideSize() const
{
    switch (m_choice) {
    case Choice::FullPage:
        return QSize(693, 950);
    case Choice::HalfPage:
        return QSize(693, 485);
    case Choice::Screen:
        break;
    }
    return ScreenSizes[m_screenStep];
}

int TfrmPresentation::Seconds() const
{
    return NumSpinEdit1->value();
}

bool TfrmPresentation::FrameOn() const
{
    return chkFrame->isChecked();
}

void TfrmPresentation::SetFrameColour(const QColor &colour)
{
    m_frameColour = colour;
    QPalette pal = Panel5->palette();
    pal.setColor(QPalette::Window, colour);
    Panel5->setPalette(pal);
}

void TfrmPresentation::select(Choice choice)
{
    m_choice = choice;
    colourTile(Panel1, choice == Choice::FullPage, m_hovered == Panel1);
    colourTile(Panel2, choice == Choice::HalfPage, m_hovered == Panel2);
    // Panel3 tests Panel2 for hover because showHover maps Panel3 to Panel2, so both halves
    // outline together.
    colourTile(Panel3, choice == Choice::HalfPage, m_hovered == Panel2);
    colourTile(Panel4, choice == Choice::Screen, m_hovered == Panel4);
}

void TfrmPresentation::showHover(QFrame *tileUnderMouse)
{
    if (tileUnderMouse == Panel3) tileUnderMouse = Panel2; // the halves act as one
    // Returning early avoids recolouring every tile on each mouse move within the same tile.
    if (tileUnderMouse == m_hovered) return;
    m_hovered = tileUnderMouse;
    select(m_choice);
}

void TfrmPresentation::Panel1Click()
{
    select(Choice::FullPage);
}

void TfrmPresentation::Panel2Click()
{
    select(Choice::HalfPage);
}

void TfrmPresentation::Panel4Click()
{
    select(Choice::Screen);
}

void TfrmPresentation::ArrowButton1Click()
{
    // Changes the size and its label but not m_choice; at step 0 it stays at 0, 800 x 600.
    m_screenStep = qMax(0, m_screenStep - 1);
    const QSize s = ScreenSizes[m_screenStep];
    Label3->setText(QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()));
}

void TfrmPresentation::ArrowButton2Click()
{
    m_screenStep = qMin(2, m_screenStep + 1);
    const QSize s = ScreenSizes[m_screenStep];
    Label3->setText(QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()));
}

void TfrmPresentation::StyledButton3Click()
{
    QPointer<TfrmPresentation> self(this);
    // getColor runs a nested event loop during which this dialog can be deleted; the QPointer
    // catches that before members are touched. An invalid colour means the picker was cancelled,
    // keeping the old colour.
    const QColor chosen = QColorDialog::getColor(m_frameColour, this, QString());
    if (!self) return;
    if (chosen.isValid()) SetFrameColour(chosen);
}

void TfrmPresentation::showEvent(QShowEvent *event)
{
    // FormShow: no tile shows its hover frame.
    m_hovered = nullptr;
    // Clears a hover left from the previous showing, since no move event arrives while hidden.
    select(m_choice);
    QDialog::showEvent(event);
}

bool TfrmPresentation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == Panel1)
            Panel1Click();
        else if (watched == Panel2 || watched == Panel3)
            Panel2Click();
        else if (watched == Panel4 || watched == Label3)
            Panel4Click();
        else if (watched == m_title)
            m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
    } else if (event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == m_title && (mouse->buttons() & Qt::LeftButton))
            move(mouse->globalPosition().toPoint() - m_dragOffset);
        else if (watched == Panel1 || watched == Panel2 || watched == Panel3 || watched == Panel4)
            showHover(static_cast<QFrame *>(watched));
        else if (watched == m_leftPanel)
            showHover(nullptr);
    }
    // Each event is passed on, so the watched widgets still handle it themselves.
    return QDialog::eventFilter(watched, event);
}
