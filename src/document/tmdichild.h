#pragma once

#include "tdocumentfile.h"
#include "tfilestamp.h"
#include "tformatcommands.h"
#include "tpagestrip.h"

#include "ttextattributes.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QSlider;
class QTextDocument;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class TDocumentHost;
struct TDocumentPageSetup;
class TEditCommands;
class TExportCommands;
class TFormatCommands;
class TRichEditor;
class TSpellCommands;
class TStatusPanels;
class TWarningBar;

/// One open document: its editor, the page strip beside it, the formatting
/// toolbar, the tool strip and the status bar. Owns its load, save and close
/// query; the frame only routes commands to the active window.
class TMDIChild : public QWidget {
    Q_OBJECT
public:
    /// caption is the document's name at creation ("New Document" or a path).
    TMDIChild(TDocumentHost *host, const QString &caption, QWidget *parent = nullptr);
    ~TMDIChild() override;

    /// Replaces the content with the file at path. The result carries the
    /// warnings of what the load skipped, or the reason it failed; the
    /// previous content stays then, and with tellUser the user is told why.
    TResult LoadDocument(const QString &path, bool tellUser = true);
    /// Writes the document if it is modified (or Save As just asked for it);
    /// a "New Document" goes to Save As. False when nothing was written
    /// because the user cancelled or the write failed.
    bool SaveDocument();
    /// Asks for a name and type and saves; false on cancel or failure.
    bool SaveDocumentAs();
    /// Shows the document a recovery file holds, as it was when the program ended
    /// without saving it: modified, under documentName (its file is written by the next
    /// save, or a "New Document" goes to Save As), whose file looked like stamp then.
    TResult RestoreDocument(
        const QString &recoveryFile, const QString &documentName, const TFileStamp &stamp);
    /// The close query: asks about a modified document (Yes saves it). True when the
    /// window may close; the window then closes without asking again.
    bool CloseQuery();
    /// Takes back a close the query agreed to (the quit it was part of was cancelled).
    void SetCloseAgreed(bool agreed) { m_closeAgreed = agreed; }
    /// Loads the most recent history entry into this window.
    void OpenLastDocument();

    /// The name this window's document is saved under: a full path,
    /// "New Document" or "Untitled".
    QString DocumentName() const { return m_documentName; }
    int SaveFilterIndex() const { return m_saveFilterIndex; }
    /// The document's file as this window last read or wrote it: a save asks before it
    /// writes over a file another program changed since.
    TFileStamp FileStamp() const { return m_fileStamp; }

    /// Shows modified in the status bar, sets the editor's flag and tells the frame.
    void SetModifiedIndicator(bool modified);
    void UpdatePasteState();
    void UpdateStatus();
    /// True when the editor has a selection to cut or copy.
    bool CanCopy() const;
    /// True when the clipboard holds something the editor can paste.
    bool CanPaste() const;
    /// Shows the bar above the editor naming what a load could not show; an
    /// empty list changes nothing. The bar stays until the user closes it.
    void ShowLoadWarnings(const QStringList &warnings);
    /// Rebuilds the page strip from the editor.
    void Repaginate() { m_pages->Repaginate(); }

    /// Called by the frame each time this window becomes the active one.
    void Activated();
    void Deactivated();

    /// The rich-text control the document is edited in.
    TRichEditor *Editor() const { return m_editor; }

    static QStringList SaveFilters();

    /// The formatting commands (toolbar, font and paragraph menus) and their state.
    TFormatCommands &Format() const { return *m_format; }
    /// The editing commands, the insertions and the editor's context menu.
    TEditCommands &Edit() const { return *m_edit; }
    /// The exports: page images, PDFs, the animated GIF and the slide presentation.
    TExportCommands &Exports() const { return *m_exports; }
    TStatusPanels &StatusPanels() const { return *StatusBar1; }
    /// Spelling: the underline, the context menu's suggestions, the dialog.
    TSpellCommands &Spelling() const { return *m_spell; }
    /// The frame the window lives in, or null.
    TDocumentHost *Host() const { return m_host; }
    /// When the window was created.
    QDateTime OpenTime() const { return m_openTime; }

    /// The paragraph dialog, which edits the caret's paragraph of the window
    /// it is given live and returns true for OK. Until one is installed the
    /// paragraph command does nothing.
    using ParagraphDialogFunction = std::function<bool(TMDIChild &window)>;
    static void SetParagraphDialog(ParagraphDialogFunction dialog);

    /// The lock-key panels and the insert/overwrite panel.
    void UpdateKeyIndicators();
    /// The word and character count of the status bar.
    void CountWords();
    /// The pages beside the editor: page container, thumbnails, paper menu, zoom bar and
    /// the window's share of the settings.
    TPageStrip &Pages() { return *m_pages; }
    /// Gives the document the headers and footers of @p setup (its other values are
    /// left as the document has them); the document becomes modified and its pages are
    /// laid out again. Nothing when they are the same.
    void SetDocumentHeaders(const TDocumentPageSetup &setup);

public slots:
    void EditorKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void EditorBackground1Click();
    /// "Header and Footer...": edits the document's headers and footers.
    void HeaderAndFooter1Click();
    void EditorChange();
    void EditorSelectionChange();
    void btnCloseClick();

    // Status bar and information boxes.
    void imgDocStatsClick();
    void imgToolTipsClick();
    void imgViewDocsClick();

signals:
    /// The document's modified state was set (also when it did not change).
    void ModifiedChanged(bool modified);
    /// Whether the editor has a selection to cut or copy; emitted on every status update.
    void CopyAvailable(bool available);
    /// Whether the clipboard holds something to paste; emitted when it may have changed.
    void PasteAvailable(bool available);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void buildSidePanels(QWidget *left, QWidget *right);
    /// Hands a side-panel tool to the command it runs.
    void connectSideTool(QToolButton *button);
    QToolButton *addToolButton(
        QToolBar *bar, const QString &name, const QString &hint, const QIcon &icon);
    QString documentFileNamePart() const;
    /// Save As, offering the type of the save dialog's filterIndex under the
    /// document's name with extension: the "save as RTF instead" answer to the
    /// plain-text and Markdown questions, and the save of a read-only type.
    bool saveAsInstead(const QString &extension, int filterIndex);
    /// False when the document's file changed on disk since this window read or wrote it
    /// and the user does not want it overwritten.
    bool mayOverwriteFile();
    /// False, after telling the user, when only the beginning of the document is there.
    bool mayWriteDocument();
    /// The file the document was read from or written to is the one at m_documentName now.
    void stampFile();
    /// Shows the document just read (with its warnings) under name, from its start.
    void showLoadedDocument(const TResult &result, const QString &name);
    void EditorKeyDown(int key, Qt::KeyboardModifiers modifiers);

    TDocumentHost *m_host = nullptr;
    TRichEditor *m_editor = nullptr;
    QString m_documentName;
    bool m_forceSave = false;
    /// Set while Save As writes the name the user just chose (and agreed to replace).
    bool m_savingAs = false;
    TFileStamp m_fileStamp;
    bool m_closeAgreed = false;
    bool m_firstActivation = true;
    bool m_firstShow = true;
    int m_saveFilterIndex = 1;

    QToolBar *ToolBar1 = nullptr;
    TStatusPanels *StatusBar1 = nullptr;
    TWarningBar *m_warningBar = nullptr;
    QSplitter *PageSplitter1 = nullptr;
    QToolButton *btnUndo = nullptr;
    QToolButton *btnRedo = nullptr;
    TFormatCommands::Controls m_formatControls;
    QList<QToolButton *> m_sideTools;
    TEditCommands *m_edit = nullptr;
    TFormatCommands *m_format = nullptr;
    TExportCommands *m_exports = nullptr;
    TSpellCommands *m_spell = nullptr;
    QToolButton *btnSpellChecker = nullptr;

    QDateTime m_openTime;
    /// Destroyed first on destruction: the child widgets' last events must not reach it.
    std::unique_ptr<TPageStrip> m_pages;
};
