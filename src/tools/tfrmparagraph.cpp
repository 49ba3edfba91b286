/*
 * Edits the selected paragraphs of a TRichEditor live, while the dialog is open. The constructor
 * builds the boxes and then calls fill, which loads them from the editor's paragraph with
 * m_filling set so that loading writes nothing back. Each user edit goes through boxChanged, which
 * adds that box's flag to m_changed, and then through apply, which writes
 * Values().toParagraph(m_changed), so only the attributes the user touched reach the editor. An
 * event filter on the boxes, the body and the group boxes shows a grey conversion line when the
 * mouse enters a box and hides the lines when it enters elsewhere.
 */
#include "tfrmparagraph.h"

#include "trichedit.h"
#include "ttitleband.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// A grey line that stays hidden until showInformation fills it in for a box of its group.
QLabel *informationLine(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
    label->setPalette(pal);
    label->setVisible(false);
    return label;
}

// A box's caption; its mnemonic moves the focus to the box.
QLabel *caption(const QString &text, QWidget *box, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(box);
    return label;
}
} // namespace

// m_editor is a QPointer, so apply writes nothing if the editor is destroyed while the dialog is
// open. fill must come after buildControls because it sets the boxes that buildControls creates.
TfrmParagraph::TfrmParagraph(TRichEditor &editor, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_editor(&editor)
{
    setObjectName(QStringLiteral("frmParagraph"));
    setWindowTitle(QStringLiteral("Current Paragraph Attributes"));
    setModal(true);
    setFixedSize(639, 363);
    buildControls();
    fill(TParagraphValues::fromParagraph(editor.Paragraph()));
}

// If something destroys the dialog during exec (its parent going away, for example), the QPointer
// becomes null and the delete does nothing.
bool TfrmParagraph::Execute(TRichEditor &editor, QWidget *parent)
{
    QPointer<TfrmParagraph> dialog = new TfrmParagraph(editor, parent);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog;
    return accepted;
}

// Every box gets the " pt" suffix and the dialog's event filter, which is what makes hovering a
// box show its conversion line.
QSpinBox *TfrmParagraph::addBox(const QString &name, int minimum, int maximum)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setSuffix(QStringLiteral(" pt"));
    box->setMinimumWidth(96);
    // Typing applies each value as it stands; the arrows step it.
    box->setKeyboardTracking(true);
    box->installEventFilter(this);
    return box;
}

void TfrmParagraph::buildControls()
{
    // All boxes share the MaxPoints bound; only the indents may be negative, while spacing starts
    // at 0 and the tab size at 1.
    const int maxLength = TParagraphValues::MaxPoints;
    FirstIndent = addBox(QStringLiteral("FirstIndent"), -maxLength, maxLength);
    LeftIndent = addBox(QStringLiteral("LeftIndent"), -maxLength, maxLength);
    RightIndent = addBox(QStringLiteral("RightIndent"), -maxLength, maxLength);
    SpaceBefore = addBox(QStringLiteral("SpaceBefore"), 0, maxLength);
    SpaceAfter = addBox(QStringLiteral("SpaceAfter"), 0, maxLength);
    LineSpacing = addBox(QStringLiteral("LineSpacing"), 0, maxLength);
    // The line spacing arrows step by 5 points; the other boxes step by 1.
    LineSpacing->setSingleStep(5);
    // A tab size of nothing would put every stop at the margin.
    TabStops = addBox(QStringLiteral("TabStops"), 1, maxLength);
    Alignment = new QComboBox(this);
    Alignment->setObjectName(QStringLiteral("Alignment"));
    // The combo box holds alignmentNames in their order; fill and Values convert through the
    // names, not through the index.
    Alignment->addItems(TParagraphValues::alignmentNames());

    QVBoxLayout *outer = TTitleBand::frame(this, QStringLiteral("Current Paragraph Attributes"));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("Panel1"));
    // The body and the group boxes are filtered as well, so moving the mouse onto them hides every
    // information line.
    body->installEventFilter(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(12, 10, 12, 10);
    outer->addWidget(body, 1);

    auto *groups = new QHBoxLayout;
    auto *indentation = new QGroupBox(QStringLiteral(" Indentation "), body);
    indentation->installEventFilter(this);
    auto *ig = new QGridLayout(indentation);
    ig->addWidget(caption(QStringLiteral("&First line: "), FirstIndent, indentation), 0, 0);
    ig->addWidget(FirstIndent, 0, 1);
    ig->addWidget(caption(QStringLiteral("Hanging Left: "), LeftIndent, indentation), 1, 0);
    ig->addWidget(LeftIndent, 1, 1);
    ig->addWidget(caption(QStringLiteral("Right Indent:"), RightIndent, indentation), 2, 0);
    ig->addWidget(RightIndent, 2, 1);
    lblIndentInfo = informationLine(indentation, QStringLiteral("lblIndentInfo"));
    ig->addWidget(lblIndentInfo, 3, 0, 1, 2);
    ig->setRowStretch(4, 1);
    groups->addWidget(indentation);

    auto *spacing = new QGroupBox(QStringLiteral(" Spacing "), body);
    spacing->installEventFilter(this);
    auto *sg = new QGridLayout(spacing);
    sg->addWidget(caption(QStringLiteral("Space &before: "), SpaceBefore, spacing), 0, 0);
    sg->addWidget(SpaceBefore, 0, 1);
    sg->addWidget(caption(QStringLiteral("Space &after: "), SpaceAfter, spacing), 1, 0);
    sg->addWidget(SpaceAfter, 1, 1);
    sg->addWidget(caption(QStringLiteral("Li&ne spacing: "), LineSpacing, spacing), 2, 0);
    sg->addWidget(LineSpacing, 2, 1);
    lblSpacingInfo = informationLine(spacing, QStringLiteral("lblSpacingInfo"));
    sg->addWidget(lblSpacingInfo, 3, 0, 1, 2);
    sg->setRowStretch(4, 1);
    groups->addWidget(spacing);
    bodyLayout->addLayout(groups);

    auto *alignRow = new QHBoxLayout;
    alignRow->addWidget(new QLabel(QStringLiteral(" Alignment "), body));
    alignRow->addWidget(Alignment);
    alignRow->addStretch(1);
    bodyLayout->addLayout(alignRow);

    auto *tabRow = new QGridLayout;
    tabRow->addWidget(
        caption(QStringLiteral("Tab Size In Current Paragraph:"), TabStops, body), 0, 0);
    tabRow->addWidget(TabStops, 0, 1);
    tabRow->addWidget(
        new QLabel(QStringLiteral("Default Value: 36 Points / 0.5 Inch / 12.7 mm"), body), 0, 2);
    lblTabInfo = informationLine(body, QStringLiteral("lblTabInfo"));
    // The tab line spans the box column and the default-value column, below the box.
    tabRow->addWidget(lblTabInfo, 1, 1, 1, 2);
    tabRow->setColumnStretch(3, 1);
    bodyLayout->addLayout(tabRow);
    bodyLayout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), body);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), body);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    bodyLayout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmParagraph::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Pairs each spin box with its TParagraphValues flag, so one loop can wire every box to
    // boxChanged.
    const std::pair<QSpinBox *, TParagraphValues::Box> boxes[] = {
        { FirstIndent, TParagraphValues::FirstIndent },
        { LeftIndent, TParagraphValues::LeftIndent },
        { RightIndent, TParagraphValues::RightIndent },
        { SpaceBefore, TParagraphValues::SpaceBefore },
        { SpaceAfter, TParagraphValues::SpaceAfter },
        { LineSpacing, TParagraphValues::LineSpacing },
        { TabStops, TParagraphValues::TabSize },
    };
    for (const auto &[box, field] : boxes) {
        // These are copies because C++17 lambdas cannot capture structured bindings.
        const TParagraphValues::Box f = field;
        QSpinBox *b = box;
        // With keyboard tracking on, valueChanged fires on each keystroke that makes a valid
        // value, so typed values reach the paragraphs and the information line at once.
        connect(b, &QSpinBox::valueChanged, this, [this, f, b] {
            boxChanged(f);
            showInformation(b);
        });
        // Enter shows the value converted, as an arrow does.
        connect(b, &QSpinBox::editingFinished, this, [this, b] { showInformation(b); });
    }
    // The alignment combo box marks its flag like the boxes do, but it has no information line.
    connect(Alignment, &QComboBox::currentIndexChanged, this,
        [this] { boxChanged(TParagraphValues::Alignment); });
}

// m_filling makes boxChanged ignore the setValue calls here, so loading marks no box and writes
// nothing. The tab line text is set now but stays hidden until it is shown.
void TfrmParagraph::fill(const TParagraphValues &v)
{
    m_filling = true;
    FirstIndent->setValue(v.firstIndent);
    LeftIndent->setValue(v.leftIndent);
    RightIndent->setValue(v.rightIndent);
    SpaceBefore->setValue(v.spaceBefore);
    SpaceAfter->setValue(v.spaceAfter);
    LineSpacing->setValue(v.lineSpacing);
    TabStops->setValue(v.tabSize);
    // Finds the index by the alignment's name. A name that is not in the list gives -1, which
    // leaves the combo box with no current item.
    Alignment->setCurrentIndex(int(
        TParagraphValues::alignmentNames().indexOf(TParagraphValues::alignmentName(v.alignment))));
    lblTabInfo->setText(TParagraphValues::conversionText(v.tabSize));
    m_filling = false;
}

// Reads every box whether or not it changed; toParagraph picks the fields to write by the mask it
// is given.
TParagraphValues TfrmParagraph::Values() const
{
    TParagraphValues v;
    v.firstIndent = FirstIndent->value();
    v.leftIndent = LeftIndent->value();
    v.rightIndent = RightIndent->value();
    v.alignment = TParagraphValues::alignmentCode(Alignment->currentText());
    v.spaceBefore = SpaceBefore->value();
    v.spaceAfter = SpaceAfter->value();
    v.lineSpacing = LineSpacing->value();
    v.tabSize = TabStops->value();
    return v;
}

// The flags accumulate: after FirstIndent and then SpaceAfter change, both bits are set, and every
// later apply writes both values.
void TfrmParagraph::boxChanged(TParagraphValues::Box box)
{
    if (m_filling) return;
    m_changed |= box;
    apply();
}

// Does nothing when the editor is gone or no box has changed yet, so opening and cancelling
// without edits writes nothing.
void TfrmParagraph::apply()
{
    if (!m_editor || m_changed == 0) return;
    m_editor->SetParagraph(Values().toParagraph(m_changed));
}

// Writes the boxes once more before accepting, so the paragraphs match the boxes when OK returns.
void TfrmParagraph::btnOKClick()
{
    apply();
    accept();
}

// Each group shares one line, which shows the value of the box most recently hovered, changed or
// finished. A box that is in no group (none here) returns without showing anything.
void TfrmParagraph::showInformation(QSpinBox *box)
{
    QLabel *line = nullptr;
    if (box == FirstIndent || box == LeftIndent || box == RightIndent)
        line = lblIndentInfo;
    else if (box == SpaceBefore || box == SpaceAfter || box == LineSpacing)
        line = lblSpacingInfo;
    else if (box == TabStops)
        line = lblTabInfo;
    if (!line) return;
    line->setText(TParagraphValues::conversionText(box->value()));
    line->setVisible(true);
}

void TfrmParagraph::hideInformation()
{
    lblIndentInfo->setVisible(false);
    lblSpacingInfo->setVisible(false);
    lblTabInfo->setVisible(false);
}

// Only Enter events are acted on. A spin box shows its line, and any other watched widget hides
// all three lines. The base class result is returned, so no event is swallowed.
bool TfrmParagraph::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        if (auto *box = qobject_cast<QSpinBox *>(watched))
            showInformation(box);
        else
            hideInformation();
    }
    return QDialog::eventFilter(watched, event);
}
