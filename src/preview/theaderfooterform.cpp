/*
 * Builds the header and footer dialog and moves its settings into a preview's two bands. The six
 * edits share one font: TextFont reads it from the first edit, and the font button rewrites it on
 * all six. ApplyTo sets the line colour, and the pen style when one is selected, on both bands'
 * pens. It then copies that font to all six captions and writes the texts and line flags. Colour
 * and font come from the file-scope test pickers when set, otherwise from the platform dialogs.
 */
#include "theaderfooterform.h"

#include "tmessagebox.h"
#include "tpgpreview.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// These are static to the file, so they are shared by every instance of the dialog. An empty
// function selects the platform dialog.
THeaderFooterForm::ColourPicker g_colourPicker;
THeaderFooterForm::FontPicker g_fontPicker;
// These are the bounds StyledButton4Click clamps a chosen font to.
constexpr int MinFontPoints = 8;
constexpr int MaxFontPoints = 12;
} // namespace

void THeaderFooterForm::SetColourPicker(ColourPicker picker)
{
    g_colourPicker = std::move(picker);
}

void THeaderFooterForm::SetFontPicker(FontPicker picker)
{
    g_fontPicker = std::move(picker);
}

THeaderFooterForm::THeaderFooterForm(QWidget *parent)
    : TPgToolDialog(QStringLiteral("Header and Footer Titles"), QSize(640, 387), parent)
{
    setObjectName(QStringLiteral("HeaderFooterForm"));
    auto *grid = new QGridLayout(Body());
    grid->setContentsMargins(18, 8, 18, 6);
    grid->setVerticalSpacing(6);
    QFont editFont(QStringLiteral("Arial"));
    // The size is set in pixels, so pointSize() reads -1 until the font button sets a point size.
    editFont.setPixelSize(16);
    // Edits 0..2 are the header's left, centre and right texts, and 3..5 are the footer's in the
    // same order.
    for (int i = 0; i < 6; ++i) {
        auto *e = new QLineEdit(Body());
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setMaxLength(40);
        e->setFont(editFont);
        m_edits[i] = e;
    }
    const auto bold = [this](const QString &text) {
        auto *l = new QLabel(text, Body());
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    grid->addWidget(bold(QStringLiteral("Header")), 0, 0, 1, 3);
    for (int i = 0; i < 3; ++i)
        grid->addWidget(m_edits[i], 1, i);
    const char *const names[] = { "Left Text", "Center Text", "Right Text" };
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(QString::fromLatin1(names[i]), Body());
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 2, i);
    }
    for (int i = 3; i < 6; ++i)
        grid->addWidget(m_edits[i], 3, i - 3);
    grid->addWidget(bold(QStringLiteral("Footer")), 4, 0, 1, 3);

    FlatCheckBox1 = new QCheckBox(QStringLiteral("Show Header Line"), Body());
    FlatCheckBox1->setObjectName(QStringLiteral("FlatCheckBox1"));
    FlatCheckBox2 = new QCheckBox(QStringLiteral("Show Footer Line"), Body());
    FlatCheckBox2->setObjectName(QStringLiteral("FlatCheckBox2"));
    grid->addWidget(FlatCheckBox1, 5, 0);
    grid->addWidget(FlatCheckBox2, 6, 0);

    auto *lineRow = new QHBoxLayout;
    lineRow->addWidget(new QLabel(QStringLiteral("Line Type:"), Body()));
    ComboBox1 = new QComboBox(Body());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({ QStringLiteral("Solid"), QStringLiteral("Dotted"),
        QStringLiteral("DashDot"), QStringLiteral("DashDotDot") });
    ComboBox1->setCurrentIndex(0);
    lineRow->addWidget(ComboBox1, 1);
    grid->addLayout(lineRow, 5, 1);

    StyledButton3 = new QPushButton(QStringLiteral("Line Colour"), Body());
    StyledButton3->setObjectName(QStringLiteral("StyledButton3"));
    StyledButton4 = new QPushButton(QStringLiteral("    Font"), Body());
    StyledButton4->setObjectName(QStringLiteral("StyledButton4"));
    SpeedButton1 = new QPushButton(QStringLiteral("?"), Body());
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Help..."));
    SpeedButton1->setFixedWidth(32);
    grid->addWidget(StyledButton3, 6, 1);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(StyledButton4, 1);
    fontRow->addWidget(SpeedButton1);
    grid->addLayout(fontRow, 5, 2);
    grid->setRowStretch(7, 1);

    connect(StyledButton3, &QPushButton::clicked, this, &THeaderFooterForm::StyledButton3Click);
    connect(StyledButton4, &QPushButton::clicked, this, &THeaderFooterForm::StyledButton4Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &THeaderFooterForm::SpeedButton1Click);
}

QFont THeaderFooterForm::TextFont() const
{
    // The first edit is enough because StyledButton4Click sets the same font on all six.
    return m_edits[0]->font();
}

Qt::PenStyle THeaderFooterForm::PenStyleFor(int index)
{
    // The order matches the combo items. The default case covers -1, meaning no selection.
    switch (index) {
    case 0:
        return Qt::SolidLine;
    case 1:
        return Qt::DotLine;
    case 2:
        return Qt::DashDotLine;
    case 3:
        return Qt::DashDotDotLine;
    default:
        return Qt::NoPen;
    }
}

QString THeaderFooterForm::HelpText()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("This is a short help tutorial for Header and Footers.") + crlf + crlf
        + QStringLiteral("Printed on: {DATE}") + crlf + crlf
        + QStringLiteral("Page: {PAGE} of {NUMPAGES}") + crlf + crlf
        + QStringLiteral("Time: {TIME}");
}

void THeaderFooterForm::LoadFrom(TPgPreview &preview)
{
    // Only the two line flags are read back. The texts, font, line type and colour keep whatever
    // the dialog last held.
    FlatCheckBox1->setChecked(preview.Header().ShowLine());
    FlatCheckBox2->setChecked(preview.Footer().ShowLine());
}

void THeaderFooterForm::ApplyTo(TPgPreview &preview) const
{
    TPgHeaderFooter *bands[] = { &preview.Header(), &preview.Footer() };
    const Qt::PenStyle style = PenStyleFor(ComboBox1->currentIndex());
    for (TPgHeaderFooter *band : bands) {
        // The band's pen is read and written back, so only its colour and, when selected, its
        // style change.
        QPen pen = band->Pen();
        pen.setColor(m_lineColour);
        if (style != Qt::NoPen) pen.setStyle(style);
        band->SetPen(pen);
    }
    // The captions print in the font the texts were typed in.
    const QFont font = TextFont();
    for (TPgHeaderFooter *band : bands)
        for (int i = 0; i < 3; ++i)
            band->Caption(i)->SetFont(font);
    // Header caption i takes edit i, and footer caption i takes edit i + 3.
    for (int i = 0; i < 3; ++i) {
        preview.Header().Caption(i)->SetCaption(m_edits[i]->text());
        preview.Footer().Caption(i)->SetCaption(m_edits[i + 3]->text());
    }
    preview.Header().SetShowLine(FlatCheckBox1->isChecked());
    preview.Footer().SetShowLine(FlatCheckBox2->isChecked());
}

void THeaderFooterForm::StyledButton3Click()
{
    // Both routes start from black rather than from m_lineColour. A picker that returns false, or
    // a cancelled dialog (invalid colour), leaves the colour as it was.
    QColor colour = Qt::black;
    bool ok = false;
    if (g_colourPicker) {
        ok = g_colourPicker(colour);
    } else {
        const QColor picked
            = QColorDialog::getColor(Qt::black, this, QStringLiteral("Line Colour"));
        ok = picked.isValid();
        if (ok) colour = picked;
    }
    if (!ok) return;
    m_lineColour = colour;
    // The button's text is drawn in the chosen colour to show the current pick.
    StyledButton3->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

void THeaderFooterForm::StyledButton4Click()
{
    // A picker edits the current edit font in place. The dialog route replaces it with the
    // dialog's result.
    QFont font = TextFont();
    bool ok = false;
    if (g_fontPicker) {
        ok = g_fontPicker(font);
    } else {
        font = QFontDialog::getFont(
            &ok, TextFont(), this, QStringLiteral("Font"), QFontDialog::DontUseNativeDialog);
    }
    if (!ok) return;
    // The bands hold small type: sizes 8 to 12 points.
    const int points
        = font.pointSize() > 0 ? font.pointSize() : qRound(font.pixelSize() * 72.0 / 96.0);
    // Sizes outside 8..12 are pulled to the nearest bound: 14 pt becomes 12 and 6 pt becomes 8.
    font.setPointSize(std::clamp(points, MinFontPoints, MaxFontPoints));
    for (QLineEdit *e : m_edits)
        e->setFont(font);
}

void THeaderFooterForm::SpeedButton1Click()
{
    TMessageBox::information(this, HelpText());
}

void THeaderFooterForm::showEvent(QShowEvent *event)
{
    TPgToolDialog::showEvent(event);
    // setFocus is deferred to the event loop's next pass, after the show has been handled. Using
    // m_edits[0] as the context drops the call if that edit is gone first.
    QTimer::singleShot(0, m_edits[0], [this] { m_edits[0]->setFocus(); });
}
