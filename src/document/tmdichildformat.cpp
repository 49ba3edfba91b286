// The formatting commands of the document window: its toolbar, its font and
// paragraph menus, the editing commands of its context menu and the
// insertions. Each command ends by rebuilding the page strip when it changes
// what a page shows, and by giving the focus back to the editor.

#include "tdocumenthost.h"
#include "tfiledialog.h"
#include "tformatrules.h"
#include "tkeyboardstate.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "trichedit.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

namespace {
// Returns the one paragraph-dialog callable kept in a function-local static, so every document
// window shares whatever SetParagraphDialog last stored; until something is stored it stays empty,
// and btnParagraphClick then only gives the focus back to the editor.
TMDIChild::ParagraphDialogFunction &paragraphDialog()
{
    static TMDIChild::ParagraphDialogFunction dialog;
    return dialog;
}

// Sets a flag for the lifetime of the object, also when the work between fails.
class FlagGuard {
public:
    // Raises the flag as soon as the guard is built; the destructor lowers it when the scope ends,
    // whether the work finished or stopped early.
    explicit FlagGuard(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagGuard() { m_flag = false; }
    // Copying is deleted so that only one guard lowers a given flag; a copy would lower it a
    // second time when it went out of scope.
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    // Holds a reference, so the guard must not outlive the flag it sets; here the flag is a member
    // of the window that runs the command.
    bool &m_flag;
};
} // namespace

void TMDIChild::SetParagraphDialog(ParagraphDialogFunction dialog)
{
    // Moves the callable into the shared static, replacing any earlier one for all windows at
    // once.
    paragraphDialog() = std::move(dialog);
}

void TMDIChild::connectToolButton(const char *name, void (TMDIChild::*handler)())
{
    // Looks the button up by object name among the window's children; if no button has that name,
    // nothing is connected and nothing is reported.
    if (auto *button = findChild<QToolButton *>(QString::fromLatin1(name)))
        connect(button, &QToolButton::clicked, this, handler);
}

void TMDIChild::buildFormatCommands()
{
    // The menus are built first because later steps use their actions: the loop over PopupMenu1
    // and the checkable Subscript1 and similar items.
    buildFormatMenus();

    // Made checkable so the button can show a pressed state: for the painter while formatting is
    // captured, and for bullets while the paragraph has them.
    btnFormatPainter->setCheckable(true);
    btnBullets->setCheckable(true);

    connectToolButton("btnFont", &TMDIChild::btnFontClick);
    connectToolButton("btnUndo", &TMDIChild::UndoClick);
    connectToolButton("btnRedo", &TMDIChild::RedoClick);
    connectToolButton("btnBold", &TMDIChild::btnBoldClick);
    connectToolButton("btnItalic", &TMDIChild::btnItalicClick);
    connectToolButton("btnUnderline", &TMDIChild::btnUnderlineClick);
    connectToolButton("btnFormatPainter", &TMDIChild::btnFormatPainterClick);
    connectToolButton("btnLeftAlign", &TMDIChild::btnLeftAlignClick);
    connectToolButton("btnCenterAlign", &TMDIChild::btnCenterAlignClick);
    connectToolButton("btnJustify", &TMDIChild::btnJustifyClick);
    connectToolButton("btnDedent", &TMDIChild::btnDedentClick);
    connectToolButton("btnFirstIndentM", &TMDIChild::btnFirstIndentMClick);
    connectToolButton("btnFirstIndentP", &TMDIChild::btnFirstIndentPClick);
    connectToolButton("btnIndent", &TMDIChild::btnIndentClick);
    connectToolButton("btnParagraph", &TMDIChild::btnParagraphClick);
    connectToolButton("btnHighlight", &TMDIChild::btnHighlightClick);
    connectToolButton("btnCharColor", &TMDIChild::btnCharColorClick);
    connectToolButton("btnBullets", &TMDIChild::btnBulletsClick);
    connectToolButton("btnIncFontSize", &TMDIChild::btnIncFontSizeClick);
    connectToolButton("btnDecFontSize", &TMDIChild::btnDecFontSizeClick);
    connectToolButton("imgToolTips", &TMDIChild::imgToolTipsClick);
    connectToolButton("imgDocStats", &TMDIChild::imgDocStatsClick);
    connectToolButton("imgViewDocs", &TMDIChild::imgViewDocsClick);
    // These tools share one handler, RunInsertionTool, which receives the tool's object name and
    // passes it to the host.
    for (const char *tool :
        { "imgCustText", "imgRTFCode", "btnCustomText", "btnSpecialChar", "imgEmotiCon" }) {
        if (auto *button = findChild<QToolButton *>(QString::fromLatin1(tool))) {
            const QString name = QString::fromLatin1(tool);
            connect(button, &QToolButton::clicked, this, [this, name] { RunInsertionTool(name); });
        }
    }

    // Any unnamed, non-separator action gets a name built from its text, with ampersands and
    // spaces removed and a '1' appended; for example "Select &All" becomes "SelectAll1".
    for (QAction *action : PopupMenu1->actions()) {
        if (!action->isSeparator() && action->objectName().isEmpty())
            action->setObjectName(
                QString(action->text()).remove(QLatin1Char('&')).remove(QLatin1Char(' '))
                + QLatin1Char('1'));
        // "Clear Selection" keeps its shortcut while the context menu is closed.
        if (action->text() == QLatin1String("Clear Selection")) {
            // Added to the window with a widget-with-children context, so the key works while the
            // focus is anywhere inside this document window, even when the menu is not shown.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
    }

    connect(Editor, &TRichEditor::KeyDown, this, &TMDIChild::EditorKeyDown);
    // The connection is direct because the slot writes the allow reference during the emit; the
    // slot must run before the editor reads the answer.
    connect(Editor, &TRichEditor::ProtectChange, this, &TMDIChild::EditorProtectChange,
        Qt::DirectConnection);
    // A selection can appear or vanish without the caret moving (Select All
    // with the caret at the end): cut and copy follow it all the same.
    connect(Editor, &QTextEdit::copyAvailable, this, [this](bool selected) {
        // These actions are enabled and disabled on every change of whether a selection exists.
        // The frame's cut and copy are updated only for the window the host treats as active.
        m_popupCut->setEnabled(selected);
        m_popupCopy->setEnabled(selected);
        if (m_host && isActiveWindowOfHost()) m_host->SetCutCopyEnabled(selected);
    });
    connect(Editor, &TRichEditor::LinkClicked, this, &TMDIChild::EditorLinkClicked);
    // The filter is installed on both the editor and its viewport: key events reach the editor and
    // mouse releases reach the viewport, and eventFilter checks which one it was given.
    Editor->installEventFilter(this);
    Editor->viewport()->installEventFilter(this);
}

void TMDIChild::buildFormatMenus()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Find and replace open once the menu's event has been handled.
    QAction *find = PopupMenu2->addAction(QStringLiteral("&Find..."));
    find->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    connect(find, &QAction::triggered, this, [this] {
        // Queued, so the dialog opens after the menu has finished handling its trigger; the
        // selected text is read when the queued call runs, not when the item was clicked.
        QMetaObject::invokeMethod(
            this, [this] { Editor->FindDialog(Editor->textCursor().selectedText()); },
            Qt::QueuedConnection);
    });
    QAction *replace = PopupMenu2->addAction(QStringLiteral("Find and Replace..."));
    replace->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    connect(replace, &QAction::triggered, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { Editor->ReplaceDialog(Editor->textCursor().selectedText()); },
            Qt::QueuedConnection);
    });
    PopupMenu2->addSeparator();
    Subscript1
        = PopupMenu2->addAction(QStringLiteral("Subscript"), this, &TMDIChild::Subscript1Click);
    Subscript1->setObjectName(QStringLiteral("Subscript1"));
    Superscript1
        = PopupMenu2->addAction(QStringLiteral("Superscript"), this, &TMDIChild::Superscript1Click);
    Superscript1->setObjectName(QStringLiteral("Superscript1"));
    PopupMenu2->addSeparator();
    QAction *background = PopupMenu2->addAction(
        QStringLiteral("Editor Background..."), this, &TMDIChild::EditorBackground1Click);
    background->setObjectName(QStringLiteral("EditorBackground1"));
    QMenu *standard = PopupMenu2->addMenu(QStringLiteral("Standard Formatting"));
    standard->setObjectName(QStringLiteral("StandardFormatting1"));
    standard->addAction(QStringLiteral("All Caps"), this, &TMDIChild::AllCaps1Click)
        ->setObjectName(QStringLiteral("AllCaps1"));
    standard->addAction(QStringLiteral("Small Caps"), this, &TMDIChild::SmallCaps1Click)
        ->setObjectName(QStringLiteral("SmallCaps1"));
    standard->addSeparator();
    HiddenText1
        = standard->addAction(QStringLiteral("Hidden Text"), this, &TMDIChild::HiddenText1Click);
    HiddenText1->setObjectName(QStringLiteral("HiddenText1"));
    DisabledText1 = standard->addAction(
        QStringLiteral("Disabled Text"), this, &TMDIChild::DisabledText1Click);
    DisabledText1->setObjectName(QStringLiteral("DisabledText1"));
    ProtectedText1 = standard->addAction(
        QStringLiteral("Protected Text"), this, &TMDIChild::ProtectedText1Click);
    ProtectedText1->setObjectName(QStringLiteral("ProtectedText1"));
    // These five items show a check mark. The subscript and superscript handlers read that mark as
    // already toggled, and the other three set it again from the text afterwards.
    for (QAction *a : { Subscript1, Superscript1, HiddenText1, DisabledText1, ProtectedText1 })
        a->setCheckable(true);
    PopupMenu2->addSeparator();
    QAction *table = PopupMenu2->addAction(
        QStringLiteral("Insert Table..."), this, &TMDIChild::InsertTable1Click);
    table->setObjectName(QStringLiteral("InsertTable1"));
    table->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+T")));
    QAction *object = PopupMenu2->addAction(
        QStringLiteral("Insert Object..."), this, &TMDIChild::InsertObject1Click);
    object->setObjectName(QStringLiteral("InsertObject1"));
    object->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+O")));
    QAction *picture = PopupMenu2->addAction(
        QStringLiteral("Insert Picture..."), this, &TMDIChild::InsertPicture1Click);
    picture->setObjectName(QStringLiteral("InsertPicture1"));
    picture->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+P")));
    // The menu shows the keys, but the frame's shortcuts act on them: the
    // button hands its menu's items to the window, where a second live
    // shortcut (one per open document) would make every key ambiguous.
    for (QAction *a : PopupMenu2->actions()) {
        a->setShortcutVisibleInContextMenu(true);
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    // In MenuButtonPopup mode the button's main part emits clicked, which runs btnFontClick, and
    // its arrow opens PopupMenu2.
    btnFont->setMenu(PopupMenu2);
    btnFont->setPopupMode(QToolButton::MenuButtonPopup);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopupMenu3
        ->addAction(
            QStringLiteral("Single Line Spacing"), this, &TMDIChild::SingleLineSpacing1Click)
        ->setObjectName(QStringLiteral("SingleLineSpacing1"));
    PopupMenu3
        ->addAction(QStringLiteral("1.5 Line Spacing"), this, &TMDIChild::N15LineSpacing1Click)
        ->setObjectName(QStringLiteral("N15LineSpacing1"));
    PopupMenu3
        ->addAction(
            QStringLiteral("Double Line Spacing"), this, &TMDIChild::DoubleLineSpacing1Click)
        ->setObjectName(QStringLiteral("DoubleLineSpacing1"));
    PopupMenu3->addSeparator();
    PopupMenu3->addAction(QStringLiteral("Heading 1 - Bold / 16"), this, &TMDIChild::Heading11Click)
        ->setObjectName(QStringLiteral("Heading11"));
    PopupMenu3
        ->addAction(
            QStringLiteral("Heading 2 - Bold / Italic / 14"), this, &TMDIChild::Heading21Click)
        ->setObjectName(QStringLiteral("Heading21"));
    PopupMenu3->addAction(QStringLiteral("Heading 3 - Bold / 13"), this, &TMDIChild::Heading31Click)
        ->setObjectName(QStringLiteral("Heading31"));
    PopupMenu3->addAction(QStringLiteral("Default Text"), this, &TMDIChild::DefaultText1Click)
        ->setObjectName(QStringLiteral("DefaultText1"));
    // In the same way, the Paragraph button runs btnParagraphClick, and its arrow opens the
    // spacing and heading menu.
    btnParagraph->setMenu(PopupMenu3);
    btnParagraph->setPopupMode(QToolButton::MenuButtonPopup);
}

// ---- helpers ------------------------------------------------------------------

TTextAttributes TMDIChild::CurrentAttributes() const
{
    // With a selection, the selection's attributes are read; with none, the attributes of the word
    // at the caret are read instead.
    return Editor->SelLength() > 0 ? Editor->SelAttributes() : Editor->WordAttributes();
}

bool TMDIChild::SetCurrentAttributes(const TTextAttributes &attributes)
{
    // Writes to the same target CurrentAttributes reads from, and passes on the editor's result,
    // which is false when the change was refused.
    return Editor->SelLength() > 0 ? Editor->SetSelAttributes(attributes)
                                   : Editor->SetWordAttributes(attributes);
}

void TMDIChild::finishCommand(bool repaginate)
{
    // Repaginates only when the caller says the command changed what a page shows. The focus goes
    // back to the editor in both cases.
    if (repaginate) Repaginate();
    Editor->setFocus();
}

void TMDIChild::EditorProtectChange(int start, int end, bool &allow)
{
    Q_UNUSED(start);
    Q_UNUSED(end);
    // The editor asks before it changes protected text, and the answer is just the flag;
    // ProtectedText1Click raises that flag only while it runs.
    allow = m_allowProtectChange;
}

// ---- character toggles ----------------------------------------------------------

void TMDIChild::toggleStyle(QToolButton *button, bool (TTextAttributes::*get)() const,
    void (TTextAttributes::*set)(bool), bool repaginate)
{
    // Returns at once while m_updatingUi is set, so a click that arrives while the controls are
    // being refreshed changes no text.
    if (m_updatingUi) return;
    TTextAttributes change;
    (change.*set)(!(CurrentAttributes().*get)());
    SetCurrentAttributes(change);
    // The button follows the text, also when protected text refused the change.
    button->setChecked((CurrentAttributes().*get)());
    finishCommand(repaginate);
}

void TMDIChild::btnBoldClick()
{
    toggleStyle(btnBold, &TTextAttributes::Bold, &TTextAttributes::SetBold, true);
}

void TMDIChild::btnItalicClick()
{
    toggleStyle(btnItalic, &TTextAttributes::Italic, &TTextAttributes::SetItalic, false);
}

void TMDIChild::btnUnderlineClick()
{
    toggleStyle(btnUnderline, &TTextAttributes::Underline, &TTextAttributes::SetUnderline, true);
}

void TMDIChild::Superscript1Click()
{
    if (m_updatingUi) return;
    // The item's check has already flipped: checked now means it was unchecked.
    TTextAttributes change;
    // The new position is taken from the item's check mark, not from the text. Checking it applies
    // superscript, and unchecking it returns the text to the normal position.
    change.SetPosition(Superscript1->isChecked() ? TTextAttributes::VerticalPosition::Superscript
                                                 : TTextAttributes::VerticalPosition::Normal);
    SetCurrentAttributes(change);
    finishCommand(false);
}

void TMDIChild::Subscript1Click()
{
    if (m_updatingUi) return;
    TTextAttributes change;
    // This mirrors Superscript1Click, but with the subscript position.
    change.SetPosition(Subscript1->isChecked() ? TTextAttributes::VerticalPosition::Subscript
                                               : TTextAttributes::VerticalPosition::Normal);
    SetCurrentAttributes(change);
    finishCommand(false);
}

void TMDIChild::HiddenText1Click()
{
    if (m_updatingUi) return;
    TTextAttributes change;
    // Flips hidden text from what the text has now, and then sets the check mark from the result,
    // so a change that was refused leaves the mark matching the text.
    change.SetHidden(!CurrentAttributes().Hidden());
    SetCurrentAttributes(change);
    HiddenText1->setChecked(CurrentAttributes().Hidden());
    finishCommand(true);
}

void TMDIChild::DisabledText1Click()
{
    if (m_updatingUi) return;
    TTextAttributes change;
    change.SetDisabled(!CurrentAttributes().Disabled());
    SetCurrentAttributes(change);
    DisabledText1->setChecked(CurrentAttributes().Disabled());
    finishCommand(true);
}

void TMDIChild::ProtectedText1Click()
{
    if (m_updatingUi) return;
    {
        // Only this command may change protected text, and only while it runs.
        FlagGuard allow(m_allowProtectChange);
        TTextAttributes change;
        change.SetProtected(!CurrentAttributes().Protected());
        SetCurrentAttributes(change);
        ProtectedText1->setChecked(CurrentAttributes().Protected());
    }
    finishCommand(false);
}

// ---- font and colour ------------------------------------------------------------

void TMDIChild::btnFontClick()
{
    QPointer<TMDIChild> self(this);
    // On the heap: closing the window while the dialog runs takes the dialog
    // with it, which a dialog on the stack would not survive.
    // A family the system only stands in for ("Arial", drawn by Liberation
    // Sans) is missing from the dialog's list, which would then start on some
    // other family and hand that back on OK. The dialog starts on the family
    // that really draws the text, and that family keeps the text's own name.
    const QFont initial = Editor->SelAttributes().Font();
    // QFontInfo gives the family the system really matched for the font, which can differ from the
    // family name the text asks for.
    const QString drawnBy = QFontInfo(initial).family();
    const bool standIn
        = !QFontDatabase::families().contains(initial.family()) && drawnBy != initial.family();
    // The dialog offers nothing below 4 points; a smaller size typed in is raised to it.
    const auto named = [initial, drawnBy, standIn](QFont font) {
        if (standIn && font.family() == drawnBy) font.setFamily(initial.family());
        if (font.pointSizeF() > 0 && font.pointSizeF() < 4) font.setPointSize(4);
        return font;
    };
    QFont shown = initial;
    if (standIn) shown.setFamily(drawnBy);
    // The QPointer becomes null if the dialog is destroyed along with the window, which the checks
    // after exec rely on.
    QPointer<QFontDialog> dialog = new QFontDialog(shown, this);
    dialog->setObjectName(QStringLiteral("FontDialog"));
    dialog->setOption(QFontDialog::DontUseNativeDialog);
    // The Apply button is added only if the dialog has a button box; the non-native dialog is
    // asked for so that such a box exists.
    if (auto *box = dialog->findChild<QDialogButtonBox *>()) {
        QPushButton *apply = box->addButton(QDialogButtonBox::Apply);
        // Apply writes the current font to the selection at once and repaginates, while the dialog
        // stays open; the lambda does nothing if the dialog is already gone.
        connect(apply, &QPushButton::clicked, this, [this, dialog, named] {
            if (!dialog) return;
            TTextAttributes font;
            font.Assign(named(dialog->currentFont()));
            Editor->SetSelAttributes(font);
            Editor->viewport()->update();
            Repaginate();
        });
    }
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!self || !dialog) return;
    // The chosen font is read before the dialog is deleted; if the dialog was cancelled, this
    // value is computed but not used.
    const QFont chosen = named(dialog->selectedFont());
    delete dialog;
    if (accepted) {
        TTextAttributes font;
        font.Assign(chosen);
        SetCurrentAttributes(font);
    }
    // This runs even on Cancel, because Apply may already have changed the text that the controls
    // reflect.
    EditorSelectionChange();
    finishCommand(true);
}

QColor TMDIChild::PickColour(const QColor &initial, const QString &title)
{
    QPointer<TMDIChild> self(this);
    // On the heap, like the font dialog: closing the window while the dialog
    // runs takes the dialog with it.
    QPointer<QColorDialog> dialog = new QColorDialog(initial, this);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setWindowTitle(title);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // An invalid colour means there is no choice: the dialog was cancelled, or the window or the
    // dialog was destroyed. The callers test isValid before they apply anything.
    if (!self || !dialog) return QColor();
    const QColor chosen = accepted ? dialog->selectedColor() : QColor();
    delete dialog;
    return chosen;
}

void TMDIChild::btnHighlightClick()
{
    QPointer<TMDIChild> self(this);
    const QColor current = Editor->SelAttributes().BackColor();
    // The dialog starts on the selection's highlight, or on white when the selection has no valid
    // background colour.
    const QColor chosen = PickColour(
        current.isValid() ? current : QColor(Qt::white), QStringLiteral("Highlight Colour"));
    if (!self) return;
    if (chosen.isValid()) {
        TTextAttributes change;
        change.SetBackColor(chosen);
        // Unlike the toggles, the colours are applied to the selection only, never to the word at
        // the caret.
        Editor->SetSelAttributes(change);
    }
    finishCommand(true);
}

void TMDIChild::btnCharColorClick()
{
    QPointer<TMDIChild> self(this);
    const QColor current = Editor->SelAttributes().Color();
    const QColor chosen = PickColour(
        current.isValid() ? current : QColor(Qt::black), QStringLiteral("Font Colour"));
    if (!self) return;
    if (chosen.isValid()) {
        TTextAttributes change;
        change.SetColor(chosen);
        Editor->SetSelAttributes(change);
    }
    finishCommand(true);
}

void TMDIChild::btnIncFontSizeClick()
{
    if (m_updatingUi) return;
    TTextAttributes change;
    // The size goes up by one point from the current one, and the label then shows the size the
    // text really has after the change.
    change.SetSize(CurrentAttributes().Size() + 1);
    SetCurrentAttributes(change);
    lblFontSize->setText(QString::number(CurrentAttributes().Size()));
    finishCommand(true);
}

void TMDIChild::btnDecFontSizeClick()
{
    if (m_updatingUi) return;
    const int size = CurrentAttributes().Size();
    // Sizes of 3 and below are not reduced: a size of 4 goes down to 3, and at 3 a click only
    // repaginates and returns the focus.
    if (size > 3) {
        TTextAttributes change;
        change.SetSize(size - 1);
        SetCurrentAttributes(change);
        lblFontSize->setText(QString::number(CurrentAttributes().Size()));
    }
    finishCommand(true);
}

// ---- paragraph --------------------------------------------------------------------

void TMDIChild::setAlignment(int alignment)
{
    TParaAttributes change;
    change.SetAlignment(alignment);
    // When the value is 3, which is what the justify button passes, advanced typography is
    // switched on before the paragraph is set.
    if (alignment == 3) Editor->SetAdvancedTypography(true);
    Editor->SetParagraph(change);
    updateAlignmentButtons();
    finishCommand(true);
}

void TMDIChild::btnLeftAlignClick()
{
    setAlignment(0);
}

void TMDIChild::btnCenterAlignClick()
{
    setAlignment(2);
}

void TMDIChild::btnJustifyClick()
{
    setAlignment(3);
}

void TMDIChild::btnBulletsClick()
{
    if (m_updatingUi) return;
    TParaAttributes change;
    // Flips the paragraph's bullets and then sets the button from what the paragraph ended up
    // with.
    change.SetBullets(!Editor->Paragraph().Bullets());
    Editor->SetParagraph(change);
    btnBullets->setChecked(Editor->Paragraph().Bullets());
    finishCommand(true);
}

void TMDIChild::btnIndentClick()
{
    // TFormatRules returns the next start-indent step from the tracked value, or nothing when that
    // value is already at the limit.
    stepIndent(TFormatRules::IncreaseIndent(m_startIndentPt),
        QStringLiteral("Maximum Indentation."), false);
}

void TMDIChild::btnDedentClick()
{
    stepIndent(TFormatRules::DecreaseIndent(m_startIndentPt),
        QStringLiteral("Minimum Indentation."), false);
}

void TMDIChild::btnFirstIndentPClick()
{
    // The hanging buttons step m_hangingIndentPt through TFormatRules in the same way, and tell
    // the user the hanging limit when there is no next step.
    stepIndent(TFormatRules::IncreaseHangingIndent(m_hangingIndentPt),
        QStringLiteral("Maximum Hanging Indentation."), true);
}

void TMDIChild::btnFirstIndentMClick()
{
    stepIndent(TFormatRules::DecreaseHangingIndent(m_hangingIndentPt),
        QStringLiteral("Minimum Hanging Indentation."), true);
}

// Sets the start indent (or, hanging, the following lines' indent) to next, or tells the
// user the limit when there is no next step. The tracked value only moves when protected
// text let the change through.
void TMDIChild::stepIndent(std::optional<int> next, const QString &limitMessage, bool hanging)
{
    // An empty step means the limit has been reached, so only the message is shown and neither the
    // paragraph nor the focus is touched.
    if (!next) {
        TMessageBox::information(this, limitMessage);
        return;
    }
    TParaAttributes change;
    // A hanging step sets the left indent; a normal step sets the first-line indent.
    if (hanging)
        change.SetLeftIndent(*next);
    else
        change.SetFirstIndent(*next);
    // The tracked value is updated only when SetParagraph succeeds, so the next step still starts
    // from the indent the text really has.
    if (Editor->SetParagraph(change)) (hanging ? m_hangingIndentPt : m_startIndentPt) = *next;
    finishCommand(true);
}

void TMDIChild::resetTrackedIndents()
{
    // Both tracked values go back to 0, so the next indent step starts again from the lowest one.
    m_startIndentPt = 0;
    m_hangingIndentPt = 0;
}

void TMDIChild::btnParagraphClick()
{
    // The callable is copied, so replacing the shared one while the dialog runs cannot destroy the
    // function that is running.
    const ParagraphDialogFunction dialog = paragraphDialog();
    if (!dialog) {
        Editor->setFocus();
        return;
    }
    // The dialog edits the paragraph live; Cancel puts it back as it was.
    const TParaAttributes before = Editor->Paragraph();
    const bool modified = Editor->Modified();
    QPointer<TMDIChild> self(this);
    const bool accepted = dialog(*this);
    if (!self) return;
    if (!accepted) {
        // On cancel, seven saved fields are written back in one SetParagraph call; fields that are
        // not listed here are not restored.
        TParaAttributes restore;
        restore.SetAlignment(before.Alignment());
        restore.SetFirstIndent(before.FirstIndent());
        restore.SetLeftIndent(before.LeftIndent());
        restore.SetLineSpacing(before.LineSpacingRule(), before.LineSpacingAmount());
        restore.SetRightIndent(before.RightIndent());
        restore.SetSpaceAfter(before.SpaceAfter());
        restore.SetSpaceBefore(before.SpaceBefore());
        Editor->SetParagraph(restore);
        // The modified state is restored as well, so a document that was unmodified before the
        // dialog stays unmodified after it is cancelled.
        SetModifiedIndicator(modified);
    }
    finishCommand(true);
}

void TMDIChild::SingleLineSpacing1Click()
{
    TParaAttributes change;
    change.SetLineSpacing(LineSpacing::Single);
    Editor->SetParagraph(change);
    finishCommand(true);
}

void TMDIChild::N15LineSpacing1Click()
{
    TParaAttributes change;
    // 1.5 spacing is an at-least rule, with a twips value that TFormatRules computes from the
    // selection's font size.
    change.SetLineSpacing(
        LineSpacing::AtLeast, TFormatRules::OneAndHalfSpacingTwips(Editor->SelAttributes().Size()));
    Editor->SetParagraph(change);
    finishCommand(true);
}

void TMDIChild::DoubleLineSpacing1Click()
{
    TParaAttributes change;
    change.SetLineSpacing(LineSpacing::Multiple, 40); // two lines, in twentieths
    Editor->SetParagraph(change);
    finishCommand(true);
}

// ---- headings -----------------------------------------------------------------------

void TMDIChild::applyHeading(int level)
{
    // This flag lets headingKeyUp turn the next paragraph into default text when the user presses
    // Enter.
    m_headingMode = true;
    TParaAttributes paragraph;
    paragraph.SetStyleNumber(level);
    paragraph.SetKeepWithNext(true);
    paragraph.SetSpaceBefore(12);
    paragraph.SetSpaceAfter(3);
    Editor->SetParagraph(paragraph);

    // The kerning threshold goes through SetCurrentAttributes, so it reaches the word at the caret
    // when nothing is selected; the heading style that follows goes to the selection only.
    TTextAttributes kerning;
    kerning.SetKerningThreshold(320);
    SetCurrentAttributes(kerning);

    // Indexed by level minus one, so the level must be 1, 2 or 3. For example, level 2 gives 14
    // points, bold and italic.
    static constexpr int Sizes[] = { 16, 14, 13 };
    TTextAttributes style;
    style.SetBold(true);
    style.SetItalic(level == 2);
    style.SetUnderline(false);
    style.SetStrikeOut(false);
    style.SetSize(Sizes[level - 1]);
    Editor->SetSelAttributes(style);
    // Called after the new style is set, once the selection's attributes have changed.
    EditorSelectionChange();
    finishCommand(false);
}

void TMDIChild::Heading11Click()
{
    applyHeading(1);
}

void TMDIChild::Heading21Click()
{
    applyHeading(2);
}

void TMDIChild::Heading31Click()
{
    applyHeading(3);
}

void TMDIChild::applyDefaultText()
{
    // Clearing the mode means the next Enter leaves the paragraph's format alone, so only the
    // first paragraph after a heading is reset.
    m_headingMode = false;
    TParaAttributes paragraph;
    paragraph.SetKeepWithNext(false);
    paragraph.SetSpaceBefore(0);
    paragraph.SetSpaceAfter(0);
    Editor->SetParagraph(paragraph);
    TTextAttributes text;
    // The selection gets the editor's default attributes, which replace the heading's bold, italic
    // and size.
    text.Assign(Editor->DefAttributes());
    Editor->SetSelAttributes(text);
}

void TMDIChild::DefaultText1Click()
{
    TTextAttributes kerning;
    // The kerning threshold is set to 0 before the default attributes are applied.
    kerning.SetKerningThreshold(0);
    SetCurrentAttributes(kerning);
    applyDefaultText();
    EditorSelectionChange();
    finishCommand(false);
}

void TMDIChild::headingKeyUp(int key)
{
    // The paragraph that follows a heading starts as default text.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_headingMode) {
        applyDefaultText();
        EditorSelectionChange();
    }
}

// ---- case conversion ------------------------------------------------------------------

void TMDIChild::convertCase(bool toUpper)
{
    const QTextCursor selection = Editor->textCursor();
    if (!selection.hasSelection()) {
        TMessageBox::information(this, QStringLiteral("Make a selection first."));
        return;
    }
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    // Returns without a message when the editor does not allow editing in the range.
    if (!Editor->editAllowed(start, end)) return;

    // Run by run, so every run keeps its format and pictures stay in place;
    // the conversion keeps the length, so positions stay valid while replacing.
    struct Piece {
        int from;
        QString text;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    QTextDocument *doc = Editor->document();
    // Walks every block that starts before the end of the selection, beginning with the block that
    // holds its start.
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Each fragment is clipped to the selection. For a fragment at 10 with length 8 and a
            // selection from 12 to 15, from is 12, to is 15, and the text is mid(2, 3).
            const int from = qMax(f.position(), start);
            const int to = qMin(f.position() + f.length(), end);
            if (from >= to) continue;
            const QString text = f.text().mid(from - f.position(), to - from);
            const QString converted
                = toUpper ? TFormatRules::AllCaps(text) : TFormatRules::SmallCaps(text);
            // Only runs whose text really changes are recorded, so runs that are already in the
            // target case are left untouched.
            if (converted != text) pieces.push_back({ from, converted, f.charFormat() });
        }
    }
    if (!pieces.empty()) {
        QTextCursor c(doc);
        // All replacements form one edit block, so a single undo brings the whole conversion back.
        c.beginEditBlock();
        for (const Piece &p : pieces) {
            c.setPosition(p.from);
            c.setPosition(p.from + int(p.text.size()), QTextCursor::KeepAnchor);
            c.insertText(p.text, p.format);
        }
        c.endEditBlock();
        // The restored cursor sets the original anchor first and then the position, so the
        // selection keeps the direction it had.
        QTextCursor restored(doc);
        restored.setPosition(selection.anchor());
        restored.setPosition(selection.position(), QTextCursor::KeepAnchor);
        Editor->setTextCursor(restored);
    }
    finishCommand(true);
}

void TMDIChild::AllCaps1Click()
{
    convertCase(true);
}

void TMDIChild::SmallCaps1Click()
{
    convertCase(false);
}

// ---- format painter ---------------------------------------------------------------------

void TMDIChild::btnFormatPainterClick()
{
    // A second click while the painter is active applies what was captured instead of capturing
    // again.
    if (m_painterActive) {
        applyFormatPainter();
        return;
    }
    const TTextAttributes selected = Editor->SelAttributes();
    // The captured set starts empty, so only the nine listed properties are carried over and
    // nothing else in the selection.
    m_capturedAttributes = TTextAttributes();
    m_capturedAttributes.SetBold(selected.Bold());
    m_capturedAttributes.SetItalic(selected.Italic());
    m_capturedAttributes.SetUnderline(selected.Underline());
    m_capturedAttributes.SetStrikeOut(selected.StrikeOut());
    m_capturedAttributes.SetCharset(selected.Charset());
    m_capturedAttributes.SetBackColor(selected.BackColor());
    m_capturedAttributes.SetColor(selected.Color());
    m_capturedAttributes.SetName(selected.Name());
    // SizeF is used, so fractional point sizes are kept.
    m_capturedAttributes.SetSize(selected.SizeF());
    m_painterActive = true;
    btnFormatPainter->setChecked(true);
    Editor->viewport()->setCursor(Qt::PointingHandCursor);
    finishCommand(true);
}

void TMDIChild::applyFormatPainter()
{
    // The painter is switched off before anything is applied, so a mouse release during the work
    // cannot apply it a second time.
    m_painterActive = false;
    Editor->viewport()->setCursor(Qt::IBeamCursor);
    btnFormatPainter->setChecked(false);
    // With no selection, the captured formatting goes to the word at the caret.
    if (Editor->SelLength() == 0)
        Editor->SetWordAttributes(m_capturedAttributes);
    else
        Editor->SetSelAttributes(m_capturedAttributes);
    m_capturedAttributes = TTextAttributes();
    EditorSelectionChange();
    finishCommand(true);
}

bool TMDIChild::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Editor->viewport() && event->type() == QEvent::MouseButtonRelease
        && m_painterActive) {
        // The selection is complete when the button comes up: paint onto it.
        applyFormatPainter();
        // Returning false lets the release reach the viewport, so the editor still completes its
        // own handling of the click.
        return false;
    }
    if (watched == Editor && event->type() == QEvent::KeyRelease) {
        // X turns a lock off when its key comes up, not when it goes down.
        if (TKeyboardState::isToggleKey(static_cast<QKeyEvent *>(event)->key()))
            UpdateKeyIndicators();
    }
    if (watched == Editor && event->type() == QEvent::KeyPress) {
        // The editing keys reach the window's commands, which also rebuild the pages.
        auto *key = static_cast<QKeyEvent *>(event);
        // Only cut, paste, undo and redo are diverted. Ctrl+Y is also treated as redo, besides the
        // platform's own redo key. Copy is not diverted.
        void (TMDIChild::*command)() = nullptr;
        if (key->matches(QKeySequence::Cut))
            command = &TMDIChild::CutClick;
        else if (key->matches(QKeySequence::Paste))
            command = &TMDIChild::PasteClick;
        else if (key->matches(QKeySequence::Undo))
            command = &TMDIChild::UndoClick;
        else if (key->matches(QKeySequence::Redo)
            || (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier))
            command = &TMDIChild::RedoClick;
        if (command) {
            (this->*command)();
            // The key is consumed, so the editor does not carry out the same action a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- editing commands -------------------------------------------------------------------

void TMDIChild::CutClick()
{
    Editor->CutToClipboard();
    finishCommand(true);
}

void TMDIChild::CopyClick()
{
    // Copy leaves the document unchanged, so there is no repagination here.
    Editor->CopyToClipboard();
    Editor->setFocus();
}

void TMDIChild::PasteClick()
{
    Editor->PasteFromClipboard();
    finishCommand(true);
}

void TMDIChild::SelectAllClick()
{
    Editor->SelectAll();
    Editor->setFocus();
}

void TMDIChild::ClearSelectionClick()
{
    Editor->ClearSelection();
    // The tracked indents are reset to 0 after text is cleared.
    resetTrackedIndents();
    finishCommand(true);
}

void TMDIChild::ClearAllClick()
{
    // Through the control, so protected text stays protected.
    Editor->SelectAll();
    Editor->ClearSelection();
    resetTrackedIndents();
    finishCommand(true);
}

void TMDIChild::UndoClick()
{
    // Undo goes through the editor control, and EditorChange runs after it.
    Editor->Undo();
    // The hints name the next steps, which the editor knows once the step is done.
    EditorChange();
    finishCommand(true);
}

void TMDIChild::RedoClick()
{
    Editor->Redo();
    EditorChange();
    finishCommand(true);
}

// ---- insertions ---------------------------------------------------------------------------

void TMDIChild::InsertObject1Click()
{
    TFileDialog::Request request;
    request.title = QStringLiteral("Insert Object");
    request.filters = { QStringLiteral("All Files (*)") };
    QPointer<TMDIChild> self(this);
    const QString path = TFileDialog::run(this, request);
    if (!self) return;
    if (path.isEmpty()) {
        Editor->setFocus();
        return;
    }
    // A missing path, or one that is not a regular file, is reported instead of being passed to
    // the editor.
    if (!QFileInfo(path).isFile()) {
        TMessageBox::information(this,
            QStringLiteral("Unable to insert \"%1\": the file does not exist.")
                .arg(QDir::toNativeSeparators(path)));
        // The message box can outlive the window, so the focus is set only if the window still
        // exists.
        if (self) Editor->setFocus();
        return;
    }
    // Refused only by protected text, which the editor has already guarded.
    Editor->InsertObject(path);
    finishCommand(true);
}

void TMDIChild::EditorLinkClicked(const QString &link)
{
    const QUrl url(link);
    // Only targets a viewer opens; a local file must still be there.
    static const QStringList openable = { QStringLiteral("file"), QStringLiteral("http"),
        QStringLiteral("https"), QStringLiteral("ftp"), QStringLiteral("mailto") };
    // The scheme is compared in lower case, so "HTTP" counts as http; any scheme that is not in
    // the list is refused before anything is opened.
    bool ok = url.isValid() && openable.contains(url.scheme().toLower());
    if (ok && url.isLocalFile()) ok = QFileInfo::exists(url.toLocalFile());
    // A failure from the desktop service is also reported through the same message.
    if (ok) ok = QDesktopServices::openUrl(url);
    if (!ok) {
        // A local file is named by its native path; any other link is shown just as it was
        // clicked.
        const QString target
            = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : link;
        TMessageBox::information(
            this, QStringLiteral("Unable to open the link \"%1\".").arg(target));
    }
}

void TMDIChild::InsertPicture1Click()
{
    TFileDialog::Request request;
    request.title = QStringLiteral("Insert Picture");
    request.filters = { QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.emf *.wmf)"),
        QStringLiteral("CompuServe GIF Image (*.gif)"), QStringLiteral("JPEG Image File (*.jpg)"),
        QStringLiteral("JPEG Image File (*.jpeg)"), QStringLiteral("Bitmaps (*.bmp)"),
        QStringLiteral("Enhanced Metafiles (*.emf)"), QStringLiteral("Metafiles (*.wmf)") };
    QPointer<TMDIChild> self(this);
    const QString path = TFileDialog::run(this, request);
    // Cancelling the dialog returns without setting the focus.
    if (!self || path.isEmpty()) return;
    // The picture goes straight into the text at its own size, as one undo
    // step, without taking over the user's clipboard; metafiles keep their
    // original bytes for saving.
    const TResult inserted = Editor->InsertPicture(path);
    // The editor's reason for the failure is shown to the user as it stands.
    if (!inserted) {
        TMessageBox::information(this, inserted.reason());
        if (self) Editor->setFocus();
        return;
    }
    finishCommand(true);
}

void TMDIChild::InsertTable1Click()
{
    RunInsertionTool(QStringLiteral("InsertTable1"));
}

void TMDIChild::RunInsertionTool(const QString &toolName)
{
    // Without a host there is no tool to run, and the focus is not moved either.
    if (!m_host) return;
    QPointer<TMDIChild> self(this);
    const bool resultWaiting = m_host->RunWritingAid(toolName, this);
    if (!self) return;
    // A true result means the tool left its output on the clipboard, so it is pasted at the caret
    // and the pages are rebuilt.
    if (resultWaiting) {
        Editor->PasteFromClipboard();
        Repaginate();
    }
    Editor->setFocus();
}

void TMDIChild::imgViewDocsClick()
{
    // Without a host this does nothing.
    if (m_host) m_host->ShowWindowSwitcher();
}
