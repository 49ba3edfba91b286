/*
 * Dialog that turns text typed in a box into a coloured picture of that text, drawn by
 * TCharacterArt in one of three styles with a chosen pen and fill. Each control (font, size, bold,
 * italic, the text itself, style, pen width, pen and fill styles, both colours) ends in Render(),
 * which rebuilds m_picture from the text box's lines, ArtFont() and Style() and shows it in a
 * scroll area. Copy puts m_picture on the clipboard. Insert emits Inserted() and closes with
 * Accepted; DocumentSize() gives the picture's size in 96 dpi units. The first show picks the
 * starting font and text and selects it.
 */
#include "tfrmcreativeart.h"

#include "installedfamily.h"
#include "ttitleband.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// Placed in the box on the first show and selected, so the first keystroke replaces it.
const QString FirstText = QStringLiteral("Place Your Text Here");

// The swatch frame fills its background from the palette's Window role, so setting that role
// colours it; the tooltip shows the RGB values.
void setSwatch(QFrame *swatch, const QColor &colour)
{
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, colour);
    swatch->setPalette(pal);
    swatch->setToolTip(QStringLiteral("RGB (%1, %2, %3)")
                           .arg(colour.red())
                           .arg(colour.green())
                           .arg(colour.blue()));
}

// Fixed-size boxed frame that shows a colour. Background filling must be on, or the palette colour
// would not be painted.
QFrame *swatch(QWidget *parent, const QString &name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    frame->setFixedSize(60, 22);
    return frame;
}
} // namespace

TfrmCreativeArt::TfrmCreativeArt(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmCreativeArt"));
    // Spelt "Output" on purpose: the caption's older spelling "Ouput" was a typo.
    setWindowTitle(QStringLiteral("Colourful Character Art for Text Output"));
    setModal(true);
    setFixedSize(800, 607);
    buildControls();
    // Colours the swatches from the starting pen and fill colours. Copy stays disabled until
    // Render() has produced a picture.
    setSwatch(Panel2, m_penColour);
    setSwatch(Panel1, m_fillColour);
    btnCopy->setEnabled(false);
}

void TfrmCreativeArt::buildControls()
{
    QVBoxLayout *outer = TTitleBand::frame(this, QStringLiteral("Colourful Character Art Panel"));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 8);
    body->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->addWidget(buildTextPanel(), 3);
    top->addWidget(buildSelectionsPanel(), 2);
    body->addLayout(top);

    auto *output = new QGroupBox(QStringLiteral("Creative Output Text"), this);
    auto *outputLayout = new QVBoxLayout(output);
    ScrollBox1 = new QScrollArea(output);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The label keeps the picture's own size, which Render() sets, so a larger picture scrolls
    // rather than being squeezed.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setBackgroundRole(QPalette::Base);
    // White behind the picture wherever it does not fill the visible area.
    QPalette white = ScrollBox1->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    ScrollBox1->setPalette(white);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setAutoFillBackground(false);
    ScrollBox1->setWidget(Image1);
    outputLayout->addWidget(ScrollBox1);
    body->addWidget(output, 1);

    auto *buttons = new QHBoxLayout;
    btnCopy = new QPushButton(QStringLiteral("Copy"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    auto *insert = new QPushButton(QStringLiteral("Insert"), this);
    insert->setObjectName(QStringLiteral("btnInsert"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // With auto-default off, the dialog has no default button for Enter to press.
    for (QPushButton *b : { btnCopy, insert, close }) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    buttons->addStretch(1);
    buttons->addWidget(btnCopy);
    buttons->addWidget(insert);
    buttons->addWidget(close);
    body->addLayout(buttons);
    outer->addLayout(body, 1);

    connect(btnCopy, &QPushButton::clicked, this, &TfrmCreativeArt::btnCopyClick);
    connect(insert, &QPushButton::clicked, this, &TfrmCreativeArt::btnInsertClick);
    connect(close, &QPushButton::clicked, this, &TfrmCreativeArt::btnCloseClick);
}

QWidget *TfrmCreativeArt::buildTextPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("Text"), this);
    auto *layout = new QVBoxLayout(panel);

    auto *fontRow = new QHBoxLayout;
    auto *fontLabel = new QLabel(QStringLiteral("Font:"), panel);
    FontComboBox1 = new QFontComboBox(panel);
    FontComboBox1->setObjectName(QStringLiteral("FontComboBox1"));
    fontLabel->setBuddy(FontComboBox1);
    fontRow->addWidget(fontLabel);
    fontRow->addWidget(FontComboBox1, 1);
    layout->addLayout(fontRow);

    auto *sizeRow = new QHBoxLayout;
    auto *sizeLabel = new QLabel(QStringLiteral("Font Size:"), panel);
    NumSpinEdit1 = new QSpinBox(panel);
    NumSpinEdit1->setObjectName(QStringLiteral("NumSpinEdit1"));
    // Sizes from 10 to 100 points in steps of 2, starting at 36; the text box takes the same size
    // below.
    NumSpinEdit1->setRange(10, 100);
    NumSpinEdit1->setSingleStep(2);
    NumSpinEdit1->setValue(36);
    // Arrows and Enter set the size; typing alone does not.
    NumSpinEdit1->setKeyboardTracking(false);
    sizeLabel->setBuddy(NumSpinEdit1);
    btnBold = new QToolButton(panel);
    btnBold->setObjectName(QStringLiteral("btnBold"));
    btnBold->setText(QStringLiteral("B"));
    btnItalic = new QToolButton(panel);
    btnItalic->setObjectName(QStringLiteral("btnItalic"));
    btnItalic->setText(QStringLiteral("I"));
    QFont boldFont = btnBold->font();
    boldFont.setBold(true);
    btnBold->setFont(boldFont);
    QFont italicFont = btnItalic->font();
    italicFont.setItalic(true);
    btnItalic->setFont(italicFont);
    for (QToolButton *b : { btnBold, btnItalic }) {
        b->setCheckable(true);
        b->setFixedSize(28, 26);
    }
    sizeRow->addWidget(sizeLabel);
    sizeRow->addWidget(NumSpinEdit1);
    sizeRow->addStretch(1);
    sizeRow->addWidget(btnBold);
    sizeRow->addWidget(btnItalic);
    layout->addLayout(sizeRow);

    memo1 = new QTextEdit(panel);
    memo1->setObjectName(QStringLiteral("memo1"));
    // One font for the whole box: pasted text brings no formatting of its own.
    memo1->setAcceptRichText(false);
    QPalette pal = memo1->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    memo1->setPalette(pal);
    // The text box starts in the family InstalledFamily returns for Times New Roman.
    QFont font(InstalledFamily(QFont(QStringLiteral("Times New Roman"))));
    font.setPointSize(NumSpinEdit1->value());
    memo1->setFont(font);
    layout->addWidget(memo1, 1);

    connect(FontComboBox1, &QFontComboBox::currentFontChanged, this,
        &TfrmCreativeArt::applyFontControls);
    connect(NumSpinEdit1, &QSpinBox::valueChanged, this, &TfrmCreativeArt::applyFontControls);
    connect(btnBold, &QToolButton::toggled, this, &TfrmCreativeArt::applyFontControls);
    connect(btnItalic, &QToolButton::toggled, this, &TfrmCreativeArt::applyFontControls);
    connect(memo1, &QTextEdit::textChanged, this, &TfrmCreativeArt::Render);
    return panel;
}

QWidget *TfrmCreativeArt::buildSelectionsPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("Creative Text Selections"), this);
    auto *layout = new QVBoxLayout(panel);
    rdbGrayString = new QRadioButton(QStringLiteral("Gray string chequered text"), panel);
    rdbGrayString->setObjectName(QStringLiteral("rdbGrayString"));
    rdbStrokeFill = new QRadioButton(QStringLiteral("Pen stroke and fill text"), panel);
    rdbStrokeFill->setObjectName(QStringLiteral("rdbStrokeFill"));
    rdbEmbossed = new QRadioButton(QStringLiteral("Embossed text - { Shaded text }"), panel);
    rdbEmbossed->setObjectName(QStringLiteral("rdbEmbossed"));
    rdbEmbossed->setChecked(true);
    for (QRadioButton *b : { rdbGrayString, rdbStrokeFill, rdbEmbossed }) {
        layout->addWidget(b);
        connect(b, &QRadioButton::clicked, this, &TfrmCreativeArt::Render);
    }

    auto *form = new QFormLayout;
    NumSpinEdit2 = new QSpinBox(panel);
    NumSpinEdit2->setObjectName(QStringLiteral("NumSpinEdit2"));
    NumSpinEdit2->setRange(1, 5);
    NumSpinEdit2->setValue(1);
    form->addRow(QStringLiteral("Pen Width:"), NumSpinEdit2);

    ComboBox2 = new QComboBox(panel);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Typed names are not added to the list, but they still change the current text and so still
    // re-render.
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->addItems(TCharacterArt::PenStyleNames());
    ComboBox2->setCurrentText(QStringLiteral("Solid"));
    form->addRow(QStringLiteral("Pen Style:"), ComboBox2);

    auto *penRow = new QHBoxLayout;
    Panel2 = swatch(panel, QStringLiteral("Panel2"));
    auto *penPick = new QToolButton(panel);
    penPick->setObjectName(QStringLiteral("btnPenColour"));
    penPick->setText(QStringLiteral("..."));
    penRow->addWidget(Panel2);
    penRow->addWidget(penPick);
    penRow->addStretch(1);
    form->addRow(QStringLiteral("Pen / Font Colour:"), penRow);

    ComboBox1 = new QComboBox(panel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(TCharacterArt::FillStyleNames());
    ComboBox1->setCurrentText(QStringLiteral("Diagonal Cross"));
    form->addRow(QStringLiteral("Fill Style:"), ComboBox1);

    auto *fillRow = new QHBoxLayout;
    Panel1 = swatch(panel, QStringLiteral("Panel1"));
    auto *fillPick = new QToolButton(panel);
    fillPick->setObjectName(QStringLiteral("btnFillColour"));
    fillPick->setText(QStringLiteral("..."));
    fillRow->addWidget(Panel1);
    fillRow->addWidget(fillPick);
    fillRow->addStretch(1);
    form->addRow(QStringLiteral("Fill / Shade Colour:"), fillRow);
    layout->addLayout(form);
    layout->addStretch(1);

    connect(NumSpinEdit2, &QSpinBox::valueChanged, this, &TfrmCreativeArt::Render);
    connect(ComboBox2, &QComboBox::currentTextChanged, this, &TfrmCreativeArt::Render);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TfrmCreativeArt::Render);
    connect(penPick, &QToolButton::clicked, this, [this] { pickColour(true); });
    connect(fillPick, &QToolButton::clicked, this, [this] { pickColour(false); });
    return panel;
}

void TfrmCreativeArt::applyFontControls()
{
    // Starts from the box's current font, so font settings these controls do not set are carried
    // over.
    QFont font = memo1->font();
    font.setFamily(FontComboBox1->currentFont().family());
    font.setPointSize(NumSpinEdit1->value());
    font.setBold(btnBold->isChecked());
    font.setItalic(btnItalic->isChecked());
    memo1->setFont(font);
    // The text box's change notification does not come for a font alone.
    Render();
}

QFont TfrmCreativeArt::ArtFont() const
{
    QFont font = memo1->font();
    // In pixels at the screen's physical resolution, the one DocumentSize() turns the
    // picture back to inches with: the art takes the chosen point size in the document.
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : NumSpinEdit1->value();
    // Example: 36 points on a screen of 96 dpi vertically gives 36 × 96 / 72 = 48 pixels; the
    // result is at least 1.
    font.setPixelSize(qMax(1, qRound(points * TCharacterArt::ScreenDpi(screen()).height() / 72.0)));
    return font;
}

TArtStyle TfrmCreativeArt::Style() const
{
    TArtStyle style;
    // Exactly one of the three radio buttons is expected to be checked; when neither of the first
    // two is, the style is Embossed.
    if (rdbGrayString->isChecked())
        style.kind = TArtStyle::Kind::GrayString;
    else if (rdbStrokeFill->isChecked())
        style.kind = TArtStyle::Kind::StrokeFill;
    else
        style.kind = TArtStyle::Kind::Embossed;
    style.penWidth = NumSpinEdit2->value();
    style.penStyle = TCharacterArt::PenStyle(ComboBox2->currentText());
    style.fillStyle = TCharacterArt::FillStyle(ComboBox1->currentText());
    style.penColour = m_penColour;
    style.fillColour = m_fillColour;
    return style;
}

// The scale goes straight to TCharacterArt::Render; Render() below draws at scale 1.
QImage TfrmCreativeArt::RenderPicture(qreal scale) const
{
    return TCharacterArt::Render(
        TCharacterArt::Lines(*memo1->document()), ArtFont(), Style(), scale);
}

QSize TfrmCreativeArt::DocumentSize() const
{
    const QSizeF dpi = TCharacterArt::ScreenDpi(screen());
    const QSize pixels = m_picture.size();
    // Example: a picture 240 pixels wide on a screen of 120 dpi horizontally gives 240 × 96 / 120
    // = 192. Each side is at least 1.
    return QSize(qMax(1, qRound(pixels.width() * 96.0 / dpi.width())),
        qMax(1, qRound(pixels.height() * 96.0 / dpi.height())));
}

void TfrmCreativeArt::Render()
{
    // The picture is kept for Copy and for DocumentSize(), not only shown.
    m_picture = RenderPicture(1);
    Image1->setPixmap(QPixmap::fromImage(m_picture));
    // The label must match the picture's size for the scroll area to know how far to scroll.
    Image1->resize(m_picture.size());
    btnCopy->setEnabled(true);
}

void TfrmCreativeArt::SetPenColour(const QColor &colour)
{
    // An invalid colour changes nothing and does not re-render.
    if (!colour.isValid()) return;
    m_penColour = colour;
    setSwatch(Panel2, colour);
    Render();
}

void TfrmCreativeArt::SetFillColour(const QColor &colour)
{
    if (!colour.isValid()) return;
    m_fillColour = colour;
    setSwatch(Panel1, colour);
    Render();
}

void TfrmCreativeArt::pickColour(bool pen)
{
    // exec() below runs its own event loop, during which this dialog or the colour dialog may be
    // deleted; the guarded pointers show whether either is gone.
    QPointer<TfrmCreativeArt> self(this);
    // On the heap: closing the dialog's owner while the colour dialog runs takes it along.
    QPointer<QColorDialog> dialog = new QColorDialog(pen ? m_penColour : m_fillColour, this);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setWindowTitle(
        pen ? QStringLiteral("Pen / Font Colour") : QStringLiteral("Fill / Shade Colour"));
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // If either object has been deleted, nothing more is touched.
    if (!self || !dialog) return;
    const QColor chosen = dialog->selectedColor();
    // Read before deleting, since the colour lives in the colour dialog.
    delete dialog;
    // A cancelled dialog draws nothing.
    if (accepted) pen ? SetPenColour(chosen) : SetFillColour(chosen);
    // Focus goes back to the text after either outcome.
    memo1->setFocus();
}

void TfrmCreativeArt::btnCopyClick()
{
    QGuiApplication::clipboard()->setImage(m_picture);
}

void TfrmCreativeArt::btnInsertClick()
{
    // Emits Inserted() while m_picture still holds the art on display, then closes with Accepted.
    btnCopy->setEnabled(false);
    emit Inserted();
    accept();
}

void TfrmCreativeArt::btnCloseClick()
{
    btnCopy->setEnabled(true);
    reject();
}

void TfrmCreativeArt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs once: the font and starting text are set only at the first show, so later shows keep
    // what was last typed.
    if (m_firstShow) {
        m_firstShow = false;
        FontComboBox1->setCurrentFont(
            QFont(InstalledFamily(QFont(QStringLiteral("Times New Roman")))));
        memo1->setPlainText(FirstText); // renders
        // The selected starting text is replaced by the first thing typed.
        memo1->selectAll();
    }
    // Every show, not only the first, puts the cursor in the text box.
    memo1->setFocus();
}

void TfrmCreativeArt::wheelEvent(QWheelEvent *event)
{
    // The wheel anywhere over the dialog scrolls the picture, 10 pixels a notch.
    QScrollBar *bar = ScrollBox1->verticalScrollBar();
    const int delta = event->angleDelta().y();
    // With nothing to scroll, or no vertical turn, the event is ignored so it can go to the
    // parent.
    if (bar->maximum() <= 0 || delta == 0) {
        event->ignore();
        return;
    }
    // Each event moves by 10, however large the turn's delta; scrolling up stops at 0.
    if (delta < 0) {
        if (bar->value() < bar->maximum() - 10) bar->setValue(bar->value() + 10);
    } else {
        bar->setValue(qMax(0, bar->value() - 10));
    }
    event->accept();
}
