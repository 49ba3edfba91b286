#pragma once

#include "tdocumenthost.h"
#include "teditorsettings.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class QMdiArea;
class QMenu;
class QMdiSubWindow;
class QTabBar;
class QToolBar;
class QToolButton;
class TAboutBox;
class THistoryForm;
class TDLLForm;
class TDllForms;
class TfrmEmoticons;
class TfrmCreativeArt;
class TfrmCustomText;
class TfrmFontSmoothing;
class TfrmRTF;
class TPrintPreviewForm;

/// The one top-level window: toolbar, one tab per document, and the area the
/// document windows live in. Frame commands go to the active document window.
class TMainForm : public QMainWindow, public TDocumentHost {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    /// The file named on the command line, opened at the first showing.
    void SetCommandLineFile(const QString &path) { m_commandLineFile = path; }
    /// Further files of the command line, opened in tabs of their own after the first.
    void SetMoreCommandLineFiles(const QStringList &paths) { m_moreCommandLineFiles = paths; }

    // TDocumentHost
    QString CurrentFileName() const override { return m_currentFileName; }
    void SetCurrentFileName(const QString &name) override { m_currentFileName = name; }
    void LockRedraw() override;
    void UnlockRedraw() override;
    void AddDocumentTab(TMDIChild *window) override;
    void RemoveDocumentTab(TMDIChild *window) override;
    void SetDocumentTabCaption(TMDIChild *window, const QString &caption) override;
    void SelectDocumentTab(TMDIChild *window) override;
    int DocumentCount() const override;
    TMDIChild *ActiveDocument() const override;
    bool IsFrameMaximized() const override { return isMaximized(); }
    void SetPdfTextExportEnabled(bool enabled) override { m_pdfTextExportEnabled = enabled; }
    void RecordHistory(const QString &path) override;
    QString MostRecentHistoryEntry() const override;
    bool HistoryIsEmpty() const override;
    void ShowWindowSwitcher() override;
    TWritingAidResult RunWritingAid(
        const QString &toolName, TMDIChild *window, const TWritingAidRequest &request) override;
    /// Default font, margins in millimetres, zoom and editor colour, shared by the
    /// document windows: read once, written when a window changes a value and at exit.
    TSharedSettings *SharedSettings() override { return &m_settings; }

    /// Creates an empty document window captioned caption.
    TMDIChild *CreateNewDocument(const QString &caption);
    QList<TMDIChild *> DocumentWindows() const;
    bool PdfTextExportEnabled() const { return m_pdfTextExportEnabled; }
    /// The document history's stored list, most recent first.
    const QStringList &History() const;
    THistoryForm *HistoryForm() const { return m_historyForm; }
    bool ArtAccepted() const { return m_artAccepted; }
    /// Fonts of the symbol character set, for the insertion tools.
    const QStringList &SymbolFontNames() const { return m_symbolFontNames; }
    int RedrawLockCount() const { return m_redrawLockCount; }

    static QStringList OpenFilters();

    /// Rebuilds the print preview's pages from the active document window's editor,
    /// keeping the current page where it can. Nothing without an active document.
    void PaginateForPreview();
    /// The page that was current in the print preview before its last rebuild.
    int PreviewLastPage() const { return m_previewLastPage; }
    TPrintPreviewForm *PrintPreviewForm() const { return m_printPreview; }

public slots:
    void FileNew();
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void OpenLastActiveDocument();
    void EditFind();
    void EditReplace();
    void ToolButton18Click();
    void ShowAbout();
    void btnHistoryClick();
    /// Opens the print preview on the active document (button and Ctrl+P).
    void ToolButton15Click();
    void mdiChildrenTabsChange(int index);
    /// Opens each file in a new tab and brings the frame to the front: the files another
    /// start of the program handed over, or files dropped on the frame. A file that
    /// cannot be opened is reported and gets no tab.
    void OpenDocumentFiles(const QStringList &paths);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Files dropped from a file manager on the frame, its tab strip or a document window
    // outside the editor open in new tabs; the editor keeps its own drops.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void fitOuterFrame();
    void refitWhenFramed();
    TSharedSettings m_settings;

    void buildToolBar();
    void buildShortcuts();
    /// The export popup on ToolButton2 and the routing of its items.
    void buildExportMenu(QToolButton *button);
    void subWindowActivated(QMdiSubWindow *window);
    void FitToWorkArea();
    /// The Cut/Copy (selection) and Paste (clipboard) buttons.
    void setCutCopyEnabled(bool enabled);
    void setPasteEnabled(bool enabled);
    void openCommandLineFile();
    void bringToFront();
    bool acceptsDrop(const QDropEvent *event) const;
    bool openFromHistory(const QString &path);
    void tileDocuments(Qt::Orientation orientation);
    QToolButton *addButton(const QString &name, const QString &hint, const QIcon &icon);
    int tabIndexOf(TMDIChild *window) const;
    /// Shows every window the number of documents open, leaving out a window that closes.
    void showDocumentCounts(const TMDIChild *closing = nullptr);

    QMdiArea *m_mdiArea = nullptr;
    QTabBar *mdiChildrenTabs = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QToolButton *btnCut = nullptr;
    QToolButton *btnCopy = nullptr;
    QToolButton *btnPaste = nullptr;
    TAboutBox *m_aboutBox = nullptr;
    THistoryForm *m_historyForm = nullptr;
    // The writing aids, created once and shown modally on demand.
    TfrmFontSmoothing *m_frmFontSmoothing = nullptr;
    TfrmCreativeArt *m_frmCreativeArt = nullptr;
    TfrmRTF *m_frmRTF = nullptr;
    TfrmCustomText *m_frmCustomText = nullptr;
    TDLLForm *m_dllForm = nullptr;
    TfrmEmoticons *m_frmEmoticons = nullptr;
    TDllForms *m_dllForms = nullptr;

    TPrintPreviewForm *m_printPreview = nullptr;
    int m_previewLastPage = 1;

    QStringList m_symbolFontNames;
    QString m_currentFileName;
    QString m_commandLineFile;
    QStringList m_moreCommandLineFiles;
    QPointer<TMDIChild> m_lastActive;
    int m_redrawLockCount = 0;
    /// Set by the character art dialog's Insert while it is shown: its picture is to go
    /// into the document. Cleared after every showing.
    bool m_artAccepted = false;
    int m_tabGuard = 0;
    bool m_firstShow = true;
    /// Set from the first fit until the window manager has framed the window (or a
    /// moment has passed): the fit is made again once the frame's size is known.
    bool m_fitUntilFramed = false;
    bool m_pdfTextExportEnabled = true;
};
