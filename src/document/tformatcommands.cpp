/*
 * Turns the document window's formatting buttons and its two popup menus into attribute changes on
 * the rich editor. The constructor builds the menus, wires each button to a slot, answers the
 * editor's protection queries and watches its viewport for mouse releases. Character commands go
 * through CurrentAttributes and SetCurrentAttributes, which act on the selection or, without one,
 * on the word at the cursor, and most commands end in finishCommand. The methods share state:
 * m_updatingUi silences handlers while FollowSelection copies the text's state onto the controls,
 * m_allowProtectChange opens protected text during ProtectedText1Click only, two tracked indents
 * feed the indent steps, and heading mode and the format painter carry over from one call to the
 * next. Dialogs run modally on the heap and are checked through QPointer afterwards, because the
 * window can close while they run.
 */
#include "tformatcommands.h"

#include "installedfamily.h"
#include "teditcommands.h"
#include "tformatrules.h"
#include "tmdichild.h"
#include "tmenustyle.h"
#include "tmessagebox.h"
#include "trichedit.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <memory>

namespace {
// A function-local static, so one dialog function serves every window. It stays empty until
// SetParagraphDialog is called, and while it is empty the Paragraph button only gives focus back
// to the editor.
TFormatCommands::ParagraphDialogFunction &paragraphDialog()
{
    static TFormatCommands::ParagraphDialogFunction dialog;
    return dialog;
}

} // namespace

// Takes effect for every window from the next Paragraph click on. A click already in progress
// keeps the copy it made when it started.
void TFormatCommands::SetParagraphDialog(ParagraphDialogFunction dialog)
{
    paragraphDialog() = std::move(dialog);
}

// The window is the QObject parent, so this object is destroyed with the window. The menus are
// built before the controls are connected because buildMenus already attaches menus to btnFont and
// btnParagraph.
TFormatCommands::TFormatCommands(TMDIChild &window, TRichEditor &editor, const Controls &controls)
    : QObject(&window)
    , m_window(window)
    , m_editor(&editor)
    , m_controls(controls)
{
    buildMenus();
    connectControls();
    // The slot answers through a bool reference that the editor reads as soon as the signal
    // returns. Only a direct connection writes that reference in time; a queued call would come
    // too late.
    connect(m_editor, &TRichEditor::ProtectChange, this, &TFormatCommands::EditorProtectChange,
        Qt::DirectConnection);
    // The filter lets the format painter act on the mouse release that finishes a selection.
    m_editor->viewport()->installEventFilter(this);
}

void TFormatCommands::connectControls()
{
    const Controls &c = m_controls;
    // These eight buttons show a state, so FollowSelection and the slots can check them. All other
    // buttons stay plain push buttons.
    for (QToolButton *b : { c.btnBold, c.btnItalic, c.btnUnderline, c.btnLeftAlign,
             c.btnCenterAlign, c.btnJustify, c.btnFormatPainter, c.btnBullets })
        b->setCheckable(true);
    // One table pairs each button with its slot. Font and Paragraph also carry menus, so their
    // clicked signal fires only from the main part of the button, while the arrow opens the menu.
    const std::pair<QToolButton *, void (TFormatCommands::*)()> commands[] = {
        { c.btnFont, &TFormatCommands::btnFontClick },
        { c.btnBold, &TFormatCommands::btnBoldClick },
        { c.btnItalic, &TFormatCommands::btnItalicClick },
        { c.btnUnderline, &TFormatCommands::btnUnderlineClick },
        { c.btnFormatPainter, &TFormatCommands::btnFormatPainterClick },
        { c.btnLeftAlign, &TFormatCommands::btnLeftAlignClick },
        { c.btnCenterAlign, &TFormatCommands::btnCenterAlignClick },
        { c.btnJustify, &TFormatCommands::btnJustifyClick },
        { c.btnDedent, &TFormatCommands::btnDedentClick },
        { c.btnFirstIndentM, &TFormatCommands::btnFirstIndentMClick },
        { c.btnFirstIndentP, &TFormatCommands::btnFirstIndentPClick },
        { c.btnIndent, &TFormatCommands::btnIndentClick },
        { c.btnParagraph, &TFormatCommands::btnParagraphClick },
        { c.btnHighlight, &TFormatCommands::btnHighlightClick },
        { c.btnCharColor, &TFormatCommands::btnCharColorClick },
        { c.btnBullets, &TFormatCommands::btnBulletsClick },
        { c.btnIncFontSize, &TFormatCommands::btnIncFontSizeClick },
        { c.btnDecFontSize, &TFormatCommands::btnDecFontSizeClick },
    };
    for (const auto &[button, command] : commands)
        connect(button, &QToolButton::clicked, this, command);
}

void TFormatCommands::buildMenus()
{
    TEditCommands &edit = m_window.Edit();
    // Both menus are parented to the window, so they live and die with it rather than with this
    // object.
    PopupMenu2 = new QMenu(&m_window);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Find and Replace go to the same window's edit commands; this object only hosts the menu
    // items.
    QAction *find
        = PopupMenu2->addAction(QStringLiteral("&Find..."), &edit, &TEditCommands::OpenFindDialog);
    find->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    QAction *replace = PopupMenu2->addAction(
        QStringLiteral("Find and Replace..."), &edit, &TEditCommands::OpenReplaceDialog);
    replace->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    PopupMenu2->addSeparator();
    Subscript1 = PopupMenu2->addAction(
        QStringLiteral("Subscript"), this, &TFormatCommands::Subscript1Click);
    Subscript1->setObjectName(QStringLiteral("Subscript1"));
    Superscript1 = PopupMenu2->addAction(
        QStringLiteral("Superscript"), this, &TFormatCommands::Superscript1Click);
    Superscript1->setObjectName(QStringLiteral("Superscript1"));
    PopupMenu2->addSeparator();
    QAction *background = PopupMenu2->addAction(
        QStringLiteral("Editor Background..."), &m_window, &TMDIChild::EditorBackground1Click);
    background->setObjectName(QStringLiteral("EditorBackground1"));
    QMenu *standard = PopupMenu2->addMenu(QStringLiteral("Standard Formatting"));
    standard->setObjectName(QStringLiteral("StandardFormatting1"));
    standard->addAction(QStringLiteral("All Caps"), this, &TFormatCommands::AllCaps1Click)
        ->setObjectName(QStringLiteral("AllCaps1"));
    standard->addAction(QStringLiteral("Small Caps"), this, &TFormatCommands::SmallCaps1Click)
        ->setObjectName(QStringLiteral("SmallCaps1"));
    standard->addSeparator();
    HiddenText1 = standard->addAction(
        QStringLiteral("Hidden Text"), this, &TFormatCommands::HiddenText1Click);
    HiddenText1->setObjectName(QStringLiteral("HiddenText1"));
    DisabledText1 = standard->addAction(
        QStringLiteral("Disabled Text"), this, &TFormatCommands::DisabledText1Click);
    DisabledText1->setObjectName(QStringLiteral("DisabledText1"));
    ProtectedText1 = standard->addAction(
        QStringLiteral("Protected Text"), this, &TFormatCommands::ProtectedText1Click);
    ProtectedText1->setObjectName(QStringLiteral("ProtectedText1"));
    // These items show state, so FollowSelection sets their checks from the text at the cursor.
    for (QAction *a : { Subscript1, Superscript1, HiddenText1, DisabledText1, ProtectedText1 })
        a->setCheckable(true);
    PopupMenu2->addSeparator();
    QAction *table = PopupMenu2->addAction(
        QStringLiteral("Insert Table..."), &edit, &TEditCommands::InsertTable1Click);
    table->setObjectName(QStringLiteral("InsertTable1"));
    table->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+T")));
    QAction *object = PopupMenu2->addAction(
        QStringLiteral("Insert Object..."), &edit, &TEditCommands::InsertObject1Click);
    object->setObjectName(QStringLiteral("InsertObject1"));
    object->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+O")));
    QAction *picture = PopupMenu2->addAction(
        QStringLiteral("Insert Picture..."), &edit, &TEditCommands::InsertPicture1Click);
    picture->setObjectName(QStringLiteral("InsertPicture1"));
    picture->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+P")));
    PopupMenu2->addSeparator();
    QAction *headers = PopupMenu2->addAction(
        QStringLiteral("Header and Footer..."), &m_window, &TMDIChild::HeaderAndFooter1Click);
    headers->setObjectName(QStringLiteral("HeaderAndFooter1"));
    // The menu shows the keys, but the frame's shortcuts act on them: the
    // button hands its menu's items to the window, where a second live
    // shortcut (one per open document) would make every key ambiguous.
    for (QAction *a : PopupMenu2->actions()) {
        a->setShortcutVisibleInContextMenu(true);
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    m_controls.btnFont->setMenu(PopupMenu2);
    m_controls.btnFont->setPopupMode(QToolButton::MenuButtonPopup);

    PopupMenu3 = new QMenu(&m_window);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    // An entry of three null pointers stands for a separator, as the loop below handles.
    const std::tuple<const char *, const char *, void (TFormatCommands::*)()> items[] = {
        { "Single Line Spacing", "SingleLineSpacing1", &TFormatCommands::SingleLineSpacing1Click },
        { "1.5 Line Spacing", "N15LineSpacing1", &TFormatCommands::N15LineSpacing1Click },
        { "Double Line Spacing", "DoubleLineSpacing1", &TFormatCommands::DoubleLineSpacing1Click },
        { nullptr, nullptr, nullptr },
        { "Heading 1 - Bold / 16", "Heading11", &TFormatCommands::Heading11Click },
        { "Heading 2 - Bold / Italic / 14", "Heading21", &TFormatCommands::Heading21Click },
        { "Heading 3 - Bold / 13", "Heading31", &TFormatCommands::Heading31Click },
        { "Default Text", "DefaultText1", &TFormatCommands::DefaultText1Click },
    };
    for (const auto &[text, name, command] : items) {
        if (!text) {
            PopupMenu3->addSeparator();
            continue;
        }
        PopupMenu3->addAction(QString::fromLatin1(text), this, command)
            ->setObjectName(QString::fromLatin1(name));
    }
    m_controls.btnParagraph->setMenu(PopupMenu3);
    m_controls.btnParagraph->setPopupMode(QToolButton::MenuButtonPopup);
    // The style is applied once every item is in place, so it covers all of them.
    TMenuStyle::Apply(PopupMenu2);
    TMenuStyle::Apply(PopupMenu3);
}

void TFormatCommands::FollowSelection()
{
    // The rollback restores the flag's earlier value when the method ends, so a nested call does
    // not clear it too early. While the flag is set, every guarded slot returns at once.
    const QScopedValueRollback updating(m_updatingUi, true);
    const TParaAttributes paragraph = m_editor->Paragraph();
    // The tracked indents are reset from the paragraph at the cursor, so the next indent step
    // starts from that paragraph's real values: the first indent feeds the start steps and the
    // left indent feeds the hanging steps.
    m_startIndentPt = paragraph.FirstIndent();
    m_hangingIndentPt = paragraph.LeftIndent();

    const TTextAttributes a = CurrentAttributes();
    m_controls.btnBold->setChecked(a.Bold());
    m_controls.btnItalic->setChecked(a.Italic());
    m_controls.btnUnderline->setChecked(a.Underline());
    m_controls.lblFontSize->setText(QString::number(a.Size()));
    ProtectedText1->setChecked(a.Protected());
    DisabledText1->setChecked(a.Disabled());
    HiddenText1->setChecked(a.Hidden());
    Superscript1->setChecked(a.Position() == TTextAttributes::VerticalPosition::Superscript);
    Subscript1->setChecked(a.Position() == TTextAttributes::VerticalPosition::Subscript);
    m_controls.btnBullets->setChecked(paragraph.Bullets());
}

void TFormatCommands::UpdateAlignmentButtons()
{
    // Alignment codes: 0 left, 2 centre, 3 justify. Any other value, 1 for example, leaves all
    // three buttons unchecked.
    const int alignment = m_editor->Paragraph().Alignment();
    m_controls.btnLeftAlign->setChecked(alignment == 0);
    m_controls.btnCenterAlign->setChecked(alignment == 2);
    m_controls.btnJustify->setChecked(alignment == 3);
}

bool TFormatCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor->viewport() && event->type() == QEvent::MouseButtonRelease
        && m_painterActive) {
        // The selection is complete when the button comes up: paint onto it.
        applyFormatPainter();
    }
    // The event is never consumed, so the editor still handles the release itself.
    return QObject::eventFilter(watched, event);
}

// ---- helpers ------------------------------------------------------------------

TTextAttributes TFormatCommands::CurrentAttributes() const
{
    // A selection of one or more characters is read; otherwise the word at the cursor is read.
    return m_editor->SelLength() > 0 ? m_editor->SelAttributes() : m_editor->WordAttributes();
}

bool TFormatCommands::SetCurrentAttributes(const TTextAttributes &attributes)
{
    // Writes to the same target that CurrentAttributes reads and hands back the editor's result
    // unchanged.
    return m_editor->SelLength() > 0 ? m_editor->SetSelAttributes(attributes)
                                     : m_editor->SetWordAttributes(attributes);
}

void TFormatCommands::finishCommand(bool repaginate)
{
    // Only commands that can move text between pages ask for repagination. Focus goes back to the
    // editor so typing continues after a toolbar click.
    if (repaginate) m_window.Repaginate();
    m_editor->setFocus();
}

void TFormatCommands::EditorProtectChange(int start, int end, bool &allow)
{
    Q_UNUSED(start);
    Q_UNUSED(end);
    // This is false at all times except inside ProtectedText1Click, so any other edit that would
    // change protected text is refused.
    allow = m_allowProtectChange;
}

// ---- character toggles ----------------------------------------------------------

void TFormatCommands::toggleStyle(QToolButton *button, bool (TTextAttributes::*get)() const,
    void (TTextAttributes::*set)(bool), bool repaginate)
{
    if (m_updatingUi) return;
    // The change object has only one attribute set by this method. For example, on plain text
    // Bold() is false, so the change sets bold to true, and the button is then re-read from the
    // text.
    TTextAttributes change;
    (change.*set)(!(CurrentAttributes().*get)());
    SetCurrentAttributes(change);
    // The button follows the text, also when protected text refused the change.
    button->setChecked((CurrentAttributes().*get)());
    finishCommand(repaginate);
}

void TFormatCommands::btnBoldClick()
{
    // Bold and underline repaginate, while italic passes false.
    toggleStyle(m_controls.btnBold, &TTextAttributes::Bold, &TTextAttributes::SetBold, true);
}

void TFormatCommands::btnItalicClick()
{
    toggleStyle(m_controls.btnItalic, &TTextAttributes::Italic, &TTextAttributes::SetItalic, false);
}

void TFormatCommands::btnUnderlineClick()
{
    toggleStyle(
        m_controls.btnUnderline, &TTextAttributes::Underline, &TTextAttributes::SetUnderline, true);
}

void TFormatCommands::Superscript1Click()
{
    if (m_updatingUi) return;
    // The item's check has already flipped: checked now means it was unchecked.
    TTextAttributes change;
    // Choosing superscript replaces subscript, because both are the same single position value.
    // Unchecking returns the text to the normal position.
    change.SetPosition(Superscript1->isChecked() ? TTextAttributes::VerticalPosition::Superscript
                                                 : TTextAttributes::VerticalPosition::Normal);
    SetCurrentAttributes(change);
    finishCommand(false);
}

void TFormatCommands::Subscript1Click()
{
    if (m_updatingUi) return;
    TTextAttributes change;
    // Same logic as Superscript1Click, with the roles of the two positions swapped.
    change.SetPosition(Subscript1->isChecked() ? TTextAttributes::VerticalPosition::Subscript
                                               : TTextAttributes::VerticalPosition::Normal);
    SetCurrentAttributes(change);
    finishCommand(false);
}

void TFormatCommands::HiddenText1Click()
{
    if (m_updatingUi) return;
    TTextAttributes change;
    // Toggles the current state of the text rather than reading the item's check, and then sets
    // the check from the re-read text.
    change.SetHidden(!CurrentAttributes().Hidden());
    SetCurrentAttributes(change);
    HiddenText1->setChecked(CurrentAttributes().Hidden());
    finishCommand(true);
}

void TFormatCommands::DisabledText1Click()
{
    if (m_updatingUi) return;
    TTextAttributes change;
    change.SetDisabled(!CurrentAttributes().Disabled());
    SetCurrentAttributes(change);
    DisabledText1->setChecked(CurrentAttributes().Disabled());
    finishCommand(true);
}

void TFormatCommands::ProtectedText1Click()
{
    if (m_updatingUi) return;
    {
        // Only this command may change protected text, and only while it runs.
        const QScopedValueRollback allow(m_allowProtectChange, true);
        TTextAttributes change;
        change.SetProtected(!CurrentAttributes().Protected());
        SetCurrentAttributes(change);
        ProtectedText1->setChecked(CurrentAttributes().Protected());
    }
    finishCommand(false);
}

// ---- font and colour ------------------------------------------------------------

void TFormatCommands::btnFontClick()
{
    // exec runs a nested event loop, and this object may be destroyed during it; self tells
    // whether it still exists.
    QPointer<TFormatCommands> self(this);
    // On the heap: closing the window while the dialog runs takes the dialog
    // with it, which a dialog on the stack would not survive.
    // A family the system only stands in for ("Arial", drawn by Liberation
    // Sans) is missing from the dialog's list, which would then start on some
    // other family and hand that back on OK. The dialog starts on the family
    // that really draws the text, and that family keeps the text's own name.
    const QFont initial = m_editor->SelAttributes().Font();
    const QString drawnBy = InstalledFamily(initial);
    // For example, initial family Arial drawn by Liberation Sans gives standIn true. The dialog
    // then opens on Liberation Sans, and a Liberation Sans result is renamed back to Arial. Any
    // other family the user picks is kept as is.
    const bool standIn = drawnBy != initial.family();
    // The dialog offers nothing below 4 points; a smaller size typed in is raised to it.
    const auto named = [initial, drawnBy, standIn](QFont font) {
        if (standIn && font.family() == drawnBy) font.setFamily(initial.family());
        // pointSizeF() is positive only for fonts sized in points, so pixel-sized fonts pass
        // through untouched. For example, 3.5 points is raised to 4.
        if (font.pointSizeF() > 0 && font.pointSizeF() < 4) font.setPointSize(4);
        return font;
    };
    QFont shown = initial;
    if (standIn) shown.setFamily(drawnBy);
    QPointer<QFontDialog> dialog = new QFontDialog(shown, &m_window);
    dialog->setObjectName(QStringLiteral("FontDialog"));
    dialog->setOption(QFontDialog::DontUseNativeDialog);
    // The font dialog knows no colour: the text keeps its own unless one is
    // chosen with the dialog's Colour button, which OK and Apply then give it.
    auto colour = std::make_shared<QColor>();
    const auto fontChange = [named, colour](const QFont &font) {
        TTextAttributes change;
        change.Assign(named(font));
        if (colour->isValid()) change.SetColor(*colour);
        return change;
    };
    // If the dialog has no button box, it runs without Apply and Colour.
    if (auto *box = dialog->findChild<QDialogButtonBox *>()) {
        QPushButton *apply = box->addButton(QDialogButtonBox::Apply);
        connect(apply, &QPushButton::clicked, this, [this, dialog, fontChange] {
            if (!dialog) return;
            // Apply writes to the selection only, repaints and repaginates, and leaves the dialog
            // open. Changes applied this way stay even if the dialog is cancelled later.
            m_editor->SetSelAttributes(fontChange(dialog->currentFont()));
            m_editor->viewport()->update();
            m_window.Repaginate();
        });
        QPushButton *pick
            = box->addButton(QStringLiteral("Colour..."), QDialogButtonBox::ActionRole);
        pick->setObjectName(QStringLiteral("btnFontDialogColour"));
        connect(pick, &QPushButton::clicked, this, [this, dialog, colour] {
            // A colour already picked in this dialog comes first, then the selection's own colour,
            // and black if neither is valid.
            const QColor current = colour->isValid() ? *colour : m_editor->SelAttributes().Color();
            // The colour dialog is parented to the font dialog, so it sits over it and closes with
            // it.
            const QColor chosen = PickColour(dialog,
                current.isValid() ? current : QColor(Qt::black), QStringLiteral("Font Colour"));
            if (chosen.isValid()) *colour = chosen;
        });
    }
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // If the window or the dialog went away during exec, nothing else is touched.
    if (!self || !dialog) return;
    // The selected font is read before the dialog is deleted.
    const TTextAttributes chosen = fontChange(dialog->selectedFont());
    delete dialog;
    if (accepted) SetCurrentAttributes(chosen);
    // The controls are refreshed on Cancel too, since Apply may already have changed the text.
    m_window.EditorSelectionChange();
    finishCommand(true);
}

QColor TFormatCommands::PickColour(QWidget *parent, const QColor &initial, const QString &title)
{
    // Returns an invalid colour on Cancel, or when the parent or the dialog was destroyed during
    // exec, and callers test isValid before using the result.
    QPointer<QWidget> owner(parent);
    // On the heap, like the font dialog: closing the window while the dialog
    // runs takes the dialog with it.
    QPointer<QColorDialog> dialog = new QColorDialog(initial, parent);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setWindowTitle(title);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!owner || !dialog) return QColor();
    const QColor chosen = accepted ? dialog->selectedColor() : QColor();
    delete dialog;
    return chosen;
}

void TFormatCommands::btnHighlightClick()
{
    QPointer<TFormatCommands> self(this);
    // An invalid background colour opens the dialog on white.
    const QColor current = m_editor->SelAttributes().BackColor();
    const QColor chosen = PickColour(&m_window, current.isValid() ? current : QColor(Qt::white),
        QStringLiteral("Highlight Colour"));
    if (!self) return;
    if (chosen.isValid()) {
        TTextAttributes change;
        change.SetBackColor(chosen);
        // Only the selection receives the colour; the word-at-cursor path is not used here.
        m_editor->SetSelAttributes(change);
    }
    finishCommand(true);
}

void TFormatCommands::btnCharColorClick()
{
    QPointer<TFormatCommands> self(this);
    const QColor current = m_editor->SelAttributes().Color();
    const QColor chosen = PickColour(
        &m_window, current.isValid() ? current : QColor(Qt::black), QStringLiteral("Font Colour"));
    if (!self) return;
    if (chosen.isValid()) {
        TTextAttributes change;
        change.SetColor(chosen);
        m_editor->SetSelAttributes(change);
    }
    finishCommand(true);
}

void TFormatCommands::btnIncFontSizeClick()
{
    if (m_updatingUi) return;
    TTextAttributes change;
    // No upper limit is applied; the label shows whatever size the editor ended up with.
    change.SetSize(CurrentAttributes().Size() + 1);
    SetCurrentAttributes(change);
    m_controls.lblFontSize->setText(QString::number(CurrentAttributes().Size()));
    finishCommand(true);
}

void TFormatCommands::btnDecFontSizeClick()
{
    if (m_updatingUi) return;
    const int size = CurrentAttributes().Size();
    // The floor is 3: a size of 4 steps down to 3, and at 3 or below nothing changes, although the
    // editor still repaginates and takes focus.
    if (size > 3) {
        TTextAttributes change;
        change.SetSize(size - 1);
        SetCurrentAttributes(change);
        m_controls.lblFontSize->setText(QString::number(CurrentAttributes().Size()));
    }
    finishCommand(true);
}

// ---- paragraph --------------------------------------------------------------------

void TFormatCommands::setAlignment(int alignment)
{
    TParaAttributes change;
    change.SetAlignment(alignment);
    // Justify switches advanced typography on before the paragraph change. The other alignments
    // never switch it off.
    if (alignment == 3) m_editor->SetAdvancedTypography(true);
    m_editor->SetParagraph(change);
    UpdateAlignmentButtons();
    finishCommand(true);
}

void TFormatCommands::btnLeftAlignClick()
{
    setAlignment(0);
}

void TFormatCommands::btnCenterAlignClick()
{
    setAlignment(2);
}

void TFormatCommands::btnJustifyClick()
{
    setAlignment(3);
}

void TFormatCommands::btnBulletsClick()
{
    if (m_updatingUi) return;
    TParaAttributes change;
    // Toggles according to the paragraph at the cursor and then re-reads it for the button.
    change.SetBullets(!m_editor->Paragraph().Bullets());
    m_editor->SetParagraph(change);
    m_controls.btnBullets->setChecked(m_editor->Paragraph().Bullets());
    finishCommand(true);
}

void TFormatCommands::btnIndentClick()
{
    // The rules return the next step, or nothing at the limit. The step starts from the tracked
    // value, which only FollowSelection, stepIndent and ResetTrackedIndents set.
    stepIndent(TFormatRules::IncreaseIndent(m_startIndentPt),
        QStringLiteral("Maximum Indentation."), false);
}

void TFormatCommands::btnDedentClick()
{
    stepIndent(TFormatRules::DecreaseIndent(m_startIndentPt),
        QStringLiteral("Minimum Indentation."), false);
}

void TFormatCommands::btnFirstIndentPClick()
{
    // P raises and M lowers the hanging indent, which is written as the paragraph's left indent.
    stepIndent(TFormatRules::IncreaseHangingIndent(m_hangingIndentPt),
        QStringLiteral("Maximum Hanging Indentation."), true);
}

void TFormatCommands::btnFirstIndentMClick()
{
    stepIndent(TFormatRules::DecreaseHangingIndent(m_hangingIndentPt),
        QStringLiteral("Minimum Hanging Indentation."), true);
}

// Sets the start indent (or, hanging, the following lines' indent) to next, or tells the
// user the limit when there is no next step. The tracked value only moves when protected
// text let the change through.
void TFormatCommands::stepIndent(std::optional<int> next, const QString &limitMessage, bool hanging)
{
    if (!next) {
        // At the limit the paragraph is left alone, and neither repagination nor refocusing
        // happens.
        TMessageBox::information(&m_window, limitMessage);
        return;
    }
    TParaAttributes change;
    if (hanging)
        change.SetLeftIndent(*next);
    else
        change.SetFirstIndent(*next);
    // The conditional picks which tracked member receives the new value.
    if (m_editor->SetParagraph(change)) (hanging ? m_hangingIndentPt : m_startIndentPt) = *next;
    finishCommand(true);
}

void TFormatCommands::ResetTrackedIndents()
{
    // The next indent step is then computed from 0 points.
    m_startIndentPt = 0;
    m_hangingIndentPt = 0;
}

void TFormatCommands::btnParagraphClick()
{
    // A copy, so a SetParagraphDialog call made while the dialog runs does not affect this call.
    const ParagraphDialogFunction dialog = paragraphDialog();
    if (!dialog) {
        m_editor->setFocus();
        return;
    }
    // The dialog edits the paragraphs live; Cancel puts each back as it was
    // (its tab stops excepted: a new tab size stays).
    const QList<TParaAttributes> before = m_editor->Paragraphs();
    // Restoring the paragraphs counts as an edit, so the modified state is saved here and written
    // back on Cancel.
    const bool modified = m_editor->Modified();
    QPointer<TFormatCommands> self(this);
    // The function returns true when the dialog was accepted.
    const bool accepted = dialog(m_window);
    if (!self) return;
    if (!accepted) {
        QList<TParaAttributes> restore;
        for (const TParaAttributes &was : before) {
            // Each restored paragraph gets only these seven fields, so anything else the dialog
            // changed stays as it is. The list is applied in the same order as it was captured.
            TParaAttributes r;
            r.SetAlignment(was.Alignment());
            r.SetFirstIndent(was.FirstIndent());
            r.SetLeftIndent(was.LeftIndent());
            r.SetLineSpacing(was.LineSpacingRule(), was.LineSpacingAmount());
            r.SetRightIndent(was.RightIndent());
            r.SetSpaceAfter(was.SpaceAfter());
            r.SetSpaceBefore(was.SpaceBefore());
            restore.append(r);
        }
        m_editor->SetParagraphs(restore);
        m_window.SetModifiedIndicator(modified);
    }
    finishCommand(true);
}

void TFormatCommands::SingleLineSpacing1Click()
{
    TParaAttributes change;
    change.SetLineSpacing(LineSpacing::Single);
    m_editor->SetParagraph(change);
    finishCommand(true);
}

void TFormatCommands::N15LineSpacing1Click()
{
    TParaAttributes change;
    // At-least spacing uses an amount in twips derived from the selection's font size.
    change.SetLineSpacing(LineSpacing::AtLeast,
        TFormatRules::OneAndHalfSpacingTwips(m_editor->SelAttributes().Size()));
    m_editor->SetParagraph(change);
    finishCommand(true);
}

void TFormatCommands::DoubleLineSpacing1Click()
{
    TParaAttributes change;
    change.SetLineSpacing(LineSpacing::Multiple, 40); // two lines, in twentieths
    m_editor->SetParagraph(change);
    finishCommand(true);
}

// ---- headings -----------------------------------------------------------------------

void TFormatCommands::applyHeading(int level)
{
    // Heading mode lasts until Default Text or until Enter is released in a heading.
    m_headingMode = true;
    TParaAttributes paragraph;
    paragraph.SetStyleNumber(level);
    paragraph.SetKeepWithNext(true);
    paragraph.SetSpaceBefore(12);
    paragraph.SetSpaceAfter(3);
    m_editor->SetParagraph(paragraph);

    TTextAttributes kerning;
    kerning.SetKerningThreshold(320);
    // The kerning goes through SetCurrentAttributes and so reaches the word at the cursor when
    // nothing is selected, while the heading style below goes to the selection only.
    SetCurrentAttributes(kerning);

    // level must be 1 to 3, since it indexes this table: 1 gives 16, 2 gives 14 and 3 gives 13.
    // Only level 2 is italic.
    static constexpr int Sizes[] = { 16, 14, 13 };
    TTextAttributes style;
    style.SetBold(true);
    style.SetItalic(level == 2);
    style.SetUnderline(false);
    style.SetStrikeOut(false);
    style.SetSize(Sizes[level - 1]);
    m_editor->SetSelAttributes(style);
    m_window.EditorSelectionChange();
    finishCommand(false);
}

void TFormatCommands::Heading11Click()
{
    applyHeading(1);
}

void TFormatCommands::Heading21Click()
{
    applyHeading(2);
}

void TFormatCommands::Heading31Click()
{
    applyHeading(3);
}

void TFormatCommands::applyDefaultText()
{
    // Clears heading mode, removes keep-with-next and the heading spacing, and gives the selection
    // the editor's default character attributes.
    m_headingMode = false;
    TParaAttributes paragraph;
    paragraph.SetKeepWithNext(false);
    paragraph.SetSpaceBefore(0);
    paragraph.SetSpaceAfter(0);
    m_editor->SetParagraph(paragraph);
    TTextAttributes text;
    text.Assign(m_editor->DefAttributes());
    m_editor->SetSelAttributes(text);
}

void TFormatCommands::DefaultText1Click()
{
    TTextAttributes kerning;
    // The kerning threshold is cleared before the defaults are applied.
    kerning.SetKerningThreshold(0);
    SetCurrentAttributes(kerning);
    applyDefaultText();
    m_window.EditorSelectionChange();
    finishCommand(false);
}

void TFormatCommands::HeadingKeyUp(int key)
{
    // The paragraph that follows a heading starts as default text.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_headingMode) {
        // Because heading mode ends here, only the paragraph right after a heading is reset.
        applyDefaultText();
        m_window.EditorSelectionChange();
    }
}

// ---- case conversion ------------------------------------------------------------------

void TFormatCommands::convertCase(bool toUpper)
{
    const QTextCursor selection = m_editor->textCursor();
    if (!selection.hasSelection()) {
        TMessageBox::information(&m_window, QStringLiteral("Make a selection first."));
        return;
    }
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    // When the editor refuses an edit of this range, the method returns silently.
    if (!m_editor->editAllowed(start, end)) return;

    // Run by run, so every run keeps its format and pictures stay in place;
    // the conversion keeps the length, so positions stay valid while replacing.
    struct Piece {
        int from;
        QString text;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    QTextDocument *doc = m_editor->document();
    // Walks every block from the one holding start until a block begins at or after end, and clips
    // each fragment to the selection. For example, with a selection 5 to 12 and a fragment at 3 of
    // length 6, from is 5, to is 9 and the text is mid(2, 4).
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int from = qMax(f.position(), start);
            const int to = qMin(f.position() + f.length(), end);
            if (from >= to) continue;
            const QString text = f.text().mid(from - f.position(), to - from);
            const QString converted
                = toUpper ? TFormatRules::AllCaps(text) : TFormatRules::SmallCaps(text);
            // Pieces the conversion leaves unchanged are skipped, so untouched text keeps its
            // fragments as they are.
            if (converted != text) pieces.push_back({ from, converted, f.charFormat() });
        }
    }
    if (!pieces.empty()) {
        QTextCursor c(doc);
        // All replacements form one edit block, so a single undo reverses the whole conversion.
        c.beginEditBlock();
        for (const Piece &p : pieces) {
            c.setPosition(p.from);
            c.setPosition(p.from + int(p.text.size()), QTextCursor::KeepAnchor);
            // Each replacement carries the fragment's own format, so the run's look is kept.
            c.insertText(p.text, p.format);
        }
        c.endEditBlock();
        QTextCursor restored(doc);
        // The selection is rebuilt from its anchor and position, so its direction survives the
        // edit.
        restored.setPosition(selection.anchor());
        restored.setPosition(selection.position(), QTextCursor::KeepAnchor);
        m_editor->setTextCursor(restored);
    }
    finishCommand(true);
}

void TFormatCommands::AllCaps1Click()
{
    convertCase(true);
}

void TFormatCommands::SmallCaps1Click()
{
    convertCase(false);
}

// ---- format painter ---------------------------------------------------------------------

void TFormatCommands::btnFormatPainterClick()
{
    // A second click while the painter is armed paints onto the current selection at once.
    if (m_painterActive) {
        applyFormatPainter();
        return;
    }
    const TTextAttributes selected = m_editor->SelAttributes();
    // The capture starts from empty attributes and copies only these nine fields, so the vertical
    // position and the hidden, disabled and protected flags are not carried over.
    m_capturedAttributes = TTextAttributes();
    m_capturedAttributes.SetBold(selected.Bold());
    m_capturedAttributes.SetItalic(selected.Italic());
    m_capturedAttributes.SetUnderline(selected.Underline());
    m_capturedAttributes.SetStrikeOut(selected.StrikeOut());
    m_capturedAttributes.SetCharset(selected.Charset());
    m_capturedAttributes.SetBackColor(selected.BackColor());
    m_capturedAttributes.SetColor(selected.Color());
    m_capturedAttributes.SetName(selected.Name());
    // SizeF keeps fractional point sizes.
    m_capturedAttributes.SetSize(selected.SizeF());
    m_painterActive = true;
    m_controls.btnFormatPainter->setChecked(true);
    // The pointing hand marks painter mode until the attributes are applied.
    m_editor->viewport()->setCursor(Qt::PointingHandCursor);
    finishCommand(true);
}

void TFormatCommands::applyFormatPainter()
{
    // The painter is switched off first, so each capture is applied exactly once and a later mouse
    // release does nothing.
    m_painterActive = false;
    m_editor->viewport()->setCursor(Qt::IBeamCursor);
    m_controls.btnFormatPainter->setChecked(false);
    // Without a selection, the word at the cursor receives the captured attributes.
    if (m_editor->SelLength() == 0)
        m_editor->SetWordAttributes(m_capturedAttributes);
    else
        m_editor->SetSelAttributes(m_capturedAttributes);
    m_capturedAttributes = TTextAttributes();
    m_window.EditorSelectionChange();
    finishCommand(true);
}
