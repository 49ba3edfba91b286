/*
 * Runs a document window's editing, search, link and insertion commands against its editor. It is
 * a child of the window; the constructor wires the undo and redo buttons, builds the editor's
 * context menu, answers the editor's search signals with message boxes, and installs a key filter
 * so Cut, Paste, Undo and Redo keys go through the same handlers as the menu and buttons. Handlers
 * that change the text end in finishCommand, which rebuilds the window's pages and returns focus
 * to the editor. Insertions either run a file dialog or ask the host to run a writing aid, then
 * put the result into the editor themselves.
 */
#include "teditcommands.h"

#include "rtfwriter.h"
#include "tdocumenthost.h"
#include "tfiledialog.h"
#include "tformatcommands.h"
#include "tformatrules.h"
#include "tlinktarget.h"
#include "tmdichild.h"
#include "tmenustyle.h"
#include "tmessagebox.h"
#include "trichedit.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

TEditCommands::TEditCommands(
    TMDIChild &window, TRichEditor &editor, QToolButton *undo, QToolButton *redo)
    : QObject(&window)
    , m_window(window)
    , m_editor(&editor)
    , btnUndo(undo)
    , btnRedo(redo)
{
    connect(btnUndo, &QToolButton::clicked, this, &TEditCommands::UndoClick);
    connect(btnRedo, &QToolButton::clicked, this, &TEditCommands::RedoClick);
    buildContextMenu();
    connectSearchAnswers();
    connect(m_editor, &TRichEditor::LinkClicked, this, &TEditCommands::EditorLinkClicked);
    // The filter must be installed on the editor itself; eventFilter checks that the key came from
    // m_editor.
    m_editor->installEventFilter(this);
}

void TEditCommands::buildContextMenu()
{
    // Parented to the window, so the menu goes with it.
    PopupMenu1 = new QMenu(&m_window);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m_popupCut = PopupMenu1->addAction(QStringLiteral("Cu&t"), this, &TEditCommands::CutClick);
    m_popupCut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    m_popupCopy = PopupMenu1->addAction(QStringLiteral("&Copy"), this, &TEditCommands::CopyClick);
    m_popupCopy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    m_popupPaste
        = PopupMenu1->addAction(QStringLiteral("&Paste"), this, &TEditCommands::PasteClick);
    m_popupPaste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Select All"), this, &TEditCommands::SelectAllClick)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Clear All"), this, &TEditCommands::ClearAllClick);
    QAction *clearSelection = PopupMenu1->addAction(
        QStringLiteral("Clear Selection"), this, &TEditCommands::ClearSelectionClick);
    clearSelection->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    // "Clear Selection" keeps its shortcut while the context menu is closed.
    clearSelection->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // An action's shortcut only fires while the action is on a visible widget, hence its addition
    // to the window; WidgetWithChildrenShortcut limits Ctrl+D to when focus is inside this window.
    m_window.addAction(clearSelection);
    for (QAction *action : PopupMenu1->actions()) {
        action->setShortcutVisibleInContextMenu(true);
        // Object names come from the captions without ampersands and spaces, plus "1": "Cu&t"
        // gives "Cut1", "Clear Selection" gives "ClearSelection1".
        if (!action->isSeparator())
            action->setObjectName(
                QString(action->text()).remove(QLatin1Char('&')).remove(QLatin1Char(' '))
                + QLatin1Char('1'));
    }

    TMenuStyle::Apply(PopupMenu1);

    // CustomContextMenu replaces the editor's own menu with customContextMenuRequested, whose
    // position is in viewport coordinates.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Emitted before the popup so receivers can adjust the menu's items for this position.
        emit ContextMenuAboutToOpen(PopupMenu1, pos);
        PopupMenu1->popup(m_editor->viewport()->mapToGlobal(pos));
    });
}

void TEditCommands::connectSearchAnswers()
{
    connect(m_editor, &TRichEditor::TextNotFound, this, [this](const QString &text) {
        TMessageBox::information(&m_window, QStringLiteral("Cannot find \"%1\".").arg(text));
    });
    // continueAtOtherEnd is an out-parameter the editor reads once the emit returns, so the
    // handler must run inside the emit; a direct connection makes it do so.
    connect(
        m_editor, &TRichEditor::SearchReachedEnd, this,
        [this](const QString &, bool backward, bool &continueAtOtherEnd) {
            const QString question = backward
                ? QStringLiteral("The beginning of the document has been reached.\n"
                                 "Do you want to continue searching from the end?")
                : QStringLiteral("The end of the document has been reached.\n"
                                 "Do you want to continue searching from the beginning?");
            continueAtOtherEnd
                = TMessageBox::show(&m_window, TMessageBox::Kind::Confirmation, question)
                == QMessageBox::Yes;
        },
        Qt::DirectConnection);
    connect(m_editor, &TRichEditor::TextReplaced, this, [this](const QString &, int count) {
        TMessageBox::information(
            &m_window, QStringLiteral("%1 occurrence(s) replaced.").arg(count));
    });
}

void TEditCommands::OpenFindDialog()
{
    // Queued, so the dialog opens after the current event (a key or menu click) is done; the
    // selection is read when the dialog opens, not when it was asked for.
    QMetaObject::invokeMethod(
        this, [this] { m_editor->FindDialog(m_editor->textCursor().selectedText()); },
        Qt::QueuedConnection);
}

void TEditCommands::OpenReplaceDialog()
{
    QMetaObject::invokeMethod(
        this, [this] { m_editor->ReplaceDialog(m_editor->textCursor().selectedText()); },
        Qt::QueuedConnection);
}

void TEditCommands::SetCopyAvailable(bool available)
{
    // Cut and Copy both need a selection, so one flag drives both.
    m_popupCut->setEnabled(available);
    m_popupCopy->setEnabled(available);
}

void TEditCommands::SetPasteAvailable(bool available)
{
    m_popupPaste->setEnabled(available);
}

void TEditCommands::UpdateUndoButtons()
{
    btnUndo->setEnabled(m_editor->CanUndo());
    // The tooltips read "Undo " or "Redo " followed by the word TFormatRules gives for the kind of
    // step that would be undone or redone.
    btnUndo->setToolTip(QStringLiteral("Undo ") + TFormatRules::UndoKindWord(m_editor->UndoKind()));
    btnRedo->setEnabled(m_editor->CanRedo());
    btnRedo->setToolTip(QStringLiteral("Redo ") + TFormatRules::UndoKindWord(m_editor->RedoKind()));
}

void TEditCommands::finishCommand(bool repaginate)
{
    // Focus returns to the editor whether or not the pages are rebuilt.
    if (repaginate) m_window.Repaginate();
    m_editor->setFocus();
}

bool TEditCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        // The editing keys reach the window's commands, which also rebuild the pages.
        auto *key = static_cast<QKeyEvent *>(event);
        // Only the keys whose handlers change the text are taken; Copy and every other key reach
        // the editor untouched.
        void (TEditCommands::*command)() = nullptr;
        if (key->matches(QKeySequence::Cut))
            command = &TEditCommands::CutClick;
        else if (key->matches(QKeySequence::Paste))
            command = &TEditCommands::PasteClick;
        else if (key->matches(QKeySequence::Undo))
            command = &TEditCommands::UndoClick;
        else if (key->matches(QKeySequence::Redo)
            || (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier))
            command = &TEditCommands::RedoClick;
        if (command) {
            (this->*command)();
            // Consuming the event keeps the editor from performing the same command a second time.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- editing commands -------------------------------------------------------------------

void TEditCommands::CutClick()
{
    m_editor->CutToClipboard();
    finishCommand(true);
}

void TEditCommands::CopyClick()
{
    m_editor->CopyToClipboard();
    m_editor->setFocus();
}

void TEditCommands::PasteClick()
{
    m_editor->PasteFromClipboard();
    finishCommand(true);
}

void TEditCommands::SelectAllClick()
{
    m_editor->SelectAll();
    m_editor->setFocus();
}

void TEditCommands::ClearSelectionClick()
{
    m_editor->ClearSelection();
    // The indents being tracked refer to text that is now gone.
    m_window.Format().ResetTrackedIndents();
    finishCommand(true);
}

void TEditCommands::ClearAllClick()
{
    // Through the control, so protected text stays protected.
    m_editor->SelectAll();
    m_editor->ClearSelection();
    m_window.Format().ResetTrackedIndents();
    finishCommand(true);
}

void TEditCommands::UndoClick()
{
    m_editor->Undo();
    // The hints name the next steps, which the editor knows once the step is done.
    m_window.EditorChange();
    finishCommand(true);
}

void TEditCommands::RedoClick()
{
    m_editor->Redo();
    m_window.EditorChange();
    finishCommand(true);
}

// ---- insertions ---------------------------------------------------------------------------

void TEditCommands::InsertObject1Click()
{
    TFileDialog::Request request;
    request.title = QStringLiteral("Insert Object");
    request.filters = { QStringLiteral("All Files (*)") };
    // The file dialog is modal; the window and this object may be destroyed while it runs, so self
    // is checked before any member is touched again.
    QPointer<TEditCommands> self(this);
    const QString path = TFileDialog::run(&m_window, request);
    if (!self) return;
    if (path.isEmpty()) {
        m_editor->setFocus();
        return;
    }
    if (!QFileInfo(path).isFile()) {
        TMessageBox::information(&m_window,
            QStringLiteral("Unable to insert \"%1\": the file does not exist.")
                .arg(QDir::toNativeSeparators(path)));
        if (self) m_editor->setFocus();
        return;
    }
    // Refused only by protected text, which the editor has already guarded.
    m_editor->InsertObject(path);
    finishCommand(true);
}

void TEditCommands::EditorLinkClicked(const QString &link)
{
    const QUrl url(link);
    // Only targets a viewer opens; a local file must still be there.
    static const QStringList openable = { QStringLiteral("file"), QStringLiteral("http"),
        QStringLiteral("https"), QStringLiteral("ftp"), QStringLiteral("mailto") };
    // The scheme is compared in lower case, so "HTTP:" and "http:" both pass; an invalid URL or
    // any other scheme goes straight to the failure message.
    bool ok = url.isValid() && openable.contains(url.scheme().toLower());
    if (ok && url.isLocalFile()) {
        // A document can name any file: what opens is said first, by its real
        // name (through any symbolic link), and what would run is not opened.
        const QFileInfo named(url.toLocalFile());
        // canonicalFilePath is empty when the file is missing, so target.exists() then fails as
        // well; both the named path and its resolved target must exist.
        const QFileInfo target(named.canonicalFilePath());
        ok = named.exists() && target.exists();
        // Either the link's own name or its resolved target running when opened is enough to
        // refuse it; the folder of the resolved target is opened instead.
        if (ok && (TLinkTarget::runsWhenOpened(named) || TLinkTarget::runsWhenOpened(target))) {
            TMessageBox::information(&m_window,
                QStringLiteral("The link leads to a program or script, \"%1\", which is not run. "
                               "Its folder is shown instead.")
                    .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
            QDesktopServices::openUrl(QUrl::fromLocalFile(target.absolutePath()));
            return;
        }
        if (ok) {
            QPointer<QWidget> window(&m_window);
            const auto answer = TMessageBox::show(&m_window, TMessageBox::Kind::Confirmation,
                QStringLiteral("Open \"%1\"?")
                    .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
            // The window may be gone once the modal question closes; nothing is opened then.
            if (!window || answer != QMessageBox::Yes) return;
            ok = QDesktopServices::openUrl(QUrl::fromLocalFile(target.absoluteFilePath()));
        }
    } else if (ok) {
        ok = QDesktopServices::openUrl(url);
    }
    if (!ok) {
        // A local link is shown as a native path, any other as the link's text exactly as given.
        const QString target
            = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : link;
        TMessageBox::information(
            &m_window, QStringLiteral("Unable to open the link \"%1\".").arg(target));
    }
}

QStringList TEditCommands::PictureFilters()
{
    // Every format the editor reads comes first, PNG included.
    return { QStringLiteral("All Pictures (*.png *.gif *.jpg *.jpeg *.bmp *.emf *.wmf)"),
        QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.emf *.wmf)"),
        QStringLiteral("CompuServe GIF Image (*.gif)"), QStringLiteral("JPEG Image File (*.jpg)"),
        QStringLiteral("JPEG Image File (*.jpeg)"), QStringLiteral("Bitmaps (*.bmp)"),
        QStringLiteral("Enhanced Metafiles (*.emf)"), QStringLiteral("Metafiles (*.wmf)"),
        QStringLiteral("Portable Network Graphics (*.png)") };
}

void TEditCommands::InsertPicture1Click()
{
    TFileDialog::Request request;
    request.title = QStringLiteral("Insert Picture");
    request.filters = PictureFilters();
    QPointer<TEditCommands> self(this);
    const QString path = TFileDialog::run(&m_window, request);
    if (!self || path.isEmpty()) return;
    // The picture goes straight into the text at its own size, as one undo
    // step, without taking over the user's clipboard; metafiles keep their
    // original bytes for saving.
    const TResult inserted = m_editor->InsertPicture(path);
    // The editor's reason is shown as it stands; a refused picture changes nothing, so the pages
    // are not rebuilt.
    if (!inserted) {
        TMessageBox::information(&m_window, inserted.reason());
        if (self) m_editor->setFocus();
        return;
    }
    finishCommand(true);
}

void TEditCommands::InsertTable1Click()
{
    RunInsertionTool(QStringLiteral("InsertTable1"));
}

namespace {
// The RTF \fcharset of the text a writing aid puts in a face of its own.
constexpr int AnsiCharset = 0;
constexpr int SymbolCharset = 2;
// The longest side, in 96 dpi pixels, of a picture the editor shows at full size.
constexpr int MaxPictureSide = 2048;
} // namespace

void TEditCommands::RunInsertionTool(const QString &toolName)
{
    TDocumentHost *host = m_window.Host();
    // Without a host no aid can be shown, and nothing happens.
    if (!host) return;
    // Only the code editor gets the document as RTF; its serialisation, under a wait cursor, can
    // take a while on a large document.
    const bool codeEditor = toolName == QLatin1String("imgRTFCode");
    TWritingAidRequest request;
    request.fontFamily = m_editor->SelAttributes().Name();
    if (codeEditor) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        request.rtfCode = RtfWriter::write(*m_editor->document());
        QGuiApplication::restoreOverrideCursor();
    }
    QPointer<TEditCommands> self(this);
    const TWritingAidResult result = host->RunWritingAid(toolName, &m_window, request);
    if (!self) return;
    bool changed = false;
    switch (result.kind) {
    case TWritingAidResult::Kind::Nothing:
        break;
    case TWritingAidResult::Kind::Text: {
        // With a face given, the inserted text alone takes it; its size and
        // colour stay those of the text it goes into.
        TTextAttributes font;
        // With no face given, an untouched attribute set is passed, so the text is inserted
        // without its own face.
        if (!result.fontFamily.isEmpty()) {
            font.SetName(result.fontFamily);
            font.SetCharset(result.symbolCharset ? SymbolCharset : AnsiCharset);
        }
        changed = m_editor->InsertText(result.text, font);
        break;
    }
    case TWritingAidResult::Kind::Picture: {
        PictureData picture;
        picture.bytes = result.pictureData;
        if (result.metafile) {
            // A metafile's own size is in hundredths of a millimetre.
            picture.kind = PictureKind::Emf;
            // 96 px is 2540 hundredths of a millimetre, so a 300 px wide metafile gets picw 300 *
            // 2540 / 96 = 7937 (integer division).
            picture.picw = result.pictureSize.width() * 2540 / 96;
            picture.pich = result.pictureSize.height() * 2540 / 96;
        } else {
            picture.kind = PictureKind::Png;
            const QImage image = QImage::fromData(result.pictureData, "PNG");
            // A PNG's own size is its pixel size; data that does not decode as PNG gives a null
            // image of size 0 x 0.
            picture.picw = image.width();
            picture.pich = image.height();
        }
        // Twips at 96 dpi: 15 to a pixel. A picture larger than the editor shows one
        // (a table of many columns) is made smaller as a whole, keeping its shape.
        const QSize size = result.pictureSize;
        // qMax(1, ...) keeps an empty size from dividing by zero. For 4096 x 1024, fit is 2048 /
        // 4096 = 0.5, giving goals of 2048 * 15 = 30720 and 512 * 15 = 7680 twips; a 200 x 100
        // picture keeps fit 1.0: 3000 by 1500.
        const qreal fit
            = qMin(1.0, qreal(MaxPictureSide) / qMax(1, qMax(size.width(), size.height())));
        picture.goalw = qMax(1, qRound(size.width() * fit)) * 15;
        picture.goalh = qMax(1, qRound(size.height() * fit)) * 15;
        const TResult inserted = m_editor->InsertPicture(picture);
        if (!inserted) TMessageBox::information(&m_window, inserted.reason());
        changed = inserted.ok();
        break;
    }
    case TWritingAidResult::Kind::Table: {
        const TResult inserted = m_editor->InsertRtf(result.rtfCode);
        if (!inserted) TMessageBox::information(&m_window, inserted.reason());
        changed = inserted.ok();
        break;
    }
    case TWritingAidResult::Kind::RtfCode: {
        // An RtfCode result counts only when the code editor was asked for, and only when the user
        // changed the code; identical code leaves the document and its undo history alone.
        if (!codeEditor || result.rtfCode == request.rtfCode) break;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const TResult applied = m_editor->ReplaceWithRtf(result.rtfCode);
        QGuiApplication::restoreOverrideCursor();
        if (!applied) {
            TMessageBox::warning(&m_window,
                QStringLiteral("The RTF code was not applied; the document is as it was.\n%1")
                    .arg(applied.reason()));
            break;
        }
        changed = true;
        break;
    }
    }
    // Message boxes above are modal too, so the object is checked again before the window is used.
    if (!self) return;
    // Pages are rebuilt only when something went into the document; the focus returns to the
    // editor either way.
    if (changed) m_window.Repaginate();
    m_editor->setFocus();
}
