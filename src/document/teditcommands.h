#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QMenu;
class QToolButton;
class TMDIChild;
class TRichEditor;

/// The editing commands of a document window: the clipboard, undo and redo,
/// selecting and clearing, find and replace with their answers to the user,
/// the insertions (object, picture, table and the writing aids) and opening a
/// clicked link. Owns the editor's context menu. Owned by its window, which
/// must outlive it.
class TEditCommands : public QObject {
    Q_OBJECT
public:
    /// undo and redo are the window's toolbar buttons for the two commands.
    TEditCommands(TMDIChild &window, TRichEditor &editor, QToolButton *undo, QToolButton *redo);

    /// The editor's context menu ("PopupMenu1").
    QMenu *ContextMenu() const { return PopupMenu1; }
    /// Enables the menu's Cut and Copy, and its Paste.
    void SetCopyAvailable(bool available);
    void SetPasteAvailable(bool available);
    /// Enables the undo and redo buttons and names their next steps.
    void UpdateUndoButtons();

    /// Opens the editor's find or replace dialog with the selected text, once
    /// the current event has been handled (its key press must not reach the dialog).
    void OpenFindDialog();
    void OpenReplaceDialog();

    /// The file types Insert Picture offers, "All Pictures" first.
    static QStringList PictureFilters();

public slots:
    void CutClick();
    void CopyClick();
    void PasteClick();
    void SelectAllClick();
    void ClearSelectionClick();
    void ClearAllClick();
    void UndoClick();
    void RedoClick();
    /// Asks for a file and puts it in: a picture as a picture, any other
    /// file as a link to it that opens the file when clicked.
    void InsertObject1Click();
    /// "Insert Picture...": asks for a picture file and puts it at the caret.
    void InsertPicture1Click();
    void InsertTable1Click();
    /// Runs the writing aid named by its tool's object name (imgCustText,
    /// imgRTFCode, btnCustomText, btnSpecialChar, imgEmotiCon, InsertTable1)
    /// through the frame and puts what it returns into the document directly,
    /// leaving the clipboard alone. Edited RTF code replaces the document only
    /// when it changed and reads as RTF, as one undo step.
    void RunInsertionTool(const QString &toolName);
    /// Opens a clicked link with the desktop's handler for it. A local file is
    /// opened only after the user agreed to its real name; a program, script or
    /// launcher is never opened, its folder is shown instead.
    void EditorLinkClicked(const QString &link);

signals:
    /// The context menu is about to open for a right click at pos (the editor's
    /// viewport coordinates); a slot connected directly may add to it.
    void ContextMenuAboutToOpen(QMenu *menu, const QPoint &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildContextMenu();
    void connectSearchAnswers();
    void finishCommand(bool repaginate);

    TMDIChild &m_window;
    TRichEditor *m_editor;
    QToolButton *btnUndo;
    QToolButton *btnRedo;
    QMenu *PopupMenu1 = nullptr;
    QAction *m_popupCut = nullptr;
    QAction *m_popupCopy = nullptr;
    QAction *m_popupPaste = nullptr;
};
