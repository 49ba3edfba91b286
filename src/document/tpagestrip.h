#pragma once

#include "teditorsettings.h"
#include "tpagesetup.h"

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QColor;
class QLabel;
class QMenu;
class QSlider;
class QSplitter;
class QTextDocument;
class QTimer;
class QToolButton;
class QWidget;
class TDocumentHost;
class TPageBuilder;
class TPgPreview;
class TPgRtfPreview;
class TPgThumbnails;
class TRichEditor;

/// The pages of a document window: the hidden page container (PgPreview1) holding the
/// document's pages as they print, the thumbnail strip bound to it (PgThumbnails1), live
/// pagination by the page builder, the paper-type menu, the page buttons and the zoom bar
/// with its label; and the window's share of the settings file (editor colour, default
/// font, zoom, margins).
///
/// The window creates it once its editor exists, places the controls the strip made
/// (Thumbnails(), ZoomBar(), ZoomLabel(), PaperButton(), PageButtons()) in its panels and
/// then calls SetUp(), which applies the settings. The window must destroy the strip before
/// its child widgets go.
class TPageStrip : public QObject {
    Q_OBJECT
public:
    /// @p window is the document window whose children the controls become; @p host may
    /// be null (then the strip keeps a settings file of its own).
    TPageStrip(QWidget *window, TRichEditor *editor, TDocumentHost *host);
    ~TPageStrip() override;

    /// The panels of the window the strip works with.
    struct Panels {
        QWidget *side = nullptr; ///< Panel1: thumbnails, zoom and paper button
        QWidget *top = nullptr; ///< Panel2, above the editor
        QWidget *right = nullptr; ///< Panel4: the tools beside the editor
        QWidget *centre = nullptr; ///< Panel5: holds the editor
        QWidget *editorTop = nullptr; ///< Panel6: takes the editor's colour
        QSplitter *splitter = nullptr; ///< PageSplitter1 between editor and tools
    };
    /// Connects the controls and the panels and applies the settings. Called once.
    void SetUp(const Panels &panels);

    // The controls, made by the strip for the window's layout.
    TPgPreview *Preview() const { return PgPreview1; }
    TPgThumbnails *Thumbnails() const { return PgThumbnails1; }
    /// The pagination settings bound to the container, with its reserved top and bottom.
    TPgRtfPreview *RtfPreview() const { return m_rtfPreview; }
    QSlider *ZoomBar() const { return m_zoomBar; }
    QLabel *ZoomLabel() const { return Label1; }
    QToolButton *PaperButton() const { return Image4; }
    /// First, previous, next and last page, in that order.
    QList<QToolButton *> PageButtons() const { return m_pageButtons; }

    /// Entry i is the position at which page i + 1 begins.
    const QList<int> &PageStarts() const { return m_pageStarts; }
    /// Whether a page change of the container moves the caret to that page.
    bool FollowThumbnails() const { return m_followThumbnails; }
    void SetFollowThumbnails(bool on) { m_followThumbnails = on; }
    /// A paper or orientation change is running; page changes then leave the caret.
    bool PaperChanging() const { return m_paperChanging; }
    /// The zoom bar's position as last applied.
    int ZoomPosition() const { return m_zoomPosition; }
    TPageBuilder &PageBuilder() { return *m_pageBuilder; }
    /// True while the strip rebuilds after a key: further key-ups are not to be heard.
    bool RebuildingAfterTyping() const { return m_rebuildingAfterTyping; }

    /// Rebuilds the pages from the editor, keeping the current page where it can. Every
    /// page is laid out when it returns.
    void Repaginate();
    /// Rebuilds the pages as Repaginate() does, but lays out only the first ones now and
    /// the rest in short slices while the window is idle; the strip shows the pages laid
    /// out so far. Edits meanwhile are laid out again from their page on. For a document
    /// just loaded.
    void RepaginateInBackground();
    /// The editor shows another document, whose characters before sharedBeginning (a
    /// paragraph start) the last one had too (the whole of a document whose beginning
    /// was shown): their pages stay, and the rest is laid out as RepaginateInBackground()
    /// does, from the first of its slices on.
    void DocumentReplaced(int sharedBeginning);
    /// Whether every page is laid out (no background layout is running).
    bool LayoutComplete() const;
    /// Lays out the pages the background layout has not reached yet, now, with the wait
    /// cursor and without running the event loop. Whoever hands the pages or their count
    /// out (printing, the print preview, the exports) calls it first.
    void CompleteLayout();
    /// How long the background layout's first slice and each later one take, about (for
    /// tests and benchmarks; 0 lays out one page a slice).
    void SetLayoutSliceMs(int firstMs, int laterMs)
    {
        m_firstSliceMs = firstMs;
        m_sliceMs = laterMs;
    }
    /// Makes the page holding the caret the current one (the strip selects it and
    /// scrolls it into view), leaving the caret and the editor's scrolling alone.
    void FollowCaret();
    /// The editor's key-up: keys that end a word rebuild the pages.
    void EditorKeyUp(int key);
    /// Chooses a paper size of the paper-type menu by its caption ("A4", "Envelope_DL").
    void SelectPaperType(const QString &caption);
    /// "Portrait" or "Landscape".
    void SelectOrientation(const QString &caption);
    /// Lays the pages out with the document's own page setup: the paper, orientation,
    /// margins and header and footer distances its file names, and the settings' defaults
    /// for what it does not name. Called after a load; the caller repaginates.
    void ApplyDocumentPage();
    /// The geometry the pages are laid out with.
    TPageSetup DocumentSetup() const;
    /// Gives the document @p setup (the print preview's margins): it is held with the
    /// document, which becomes modified so that a save writes it, and the pages are laid
    /// out again with it.
    void SetDocumentSetup(const TPageSetup &setup);
    /// Sets the editor's zoom for a zoom bar position (the label and ZoomApplied() follow).
    void ApplyZoom(int position);

    /// The settings the window shares: the frame's, or the strip's own without a frame.
    TSharedSettings &Settings();
    /// Gives the editor and its top panel @p colour and records it in the settings.
    void SetEditorColour(const QColor &colour);

public slots:
    void PgPreview1PageChanged();
    void ZoomBarChange(int position);
    void btnStartPageClick();
    void btnPriorPageClick();
    void btnNextPageClick();
    void btnEndPageClick();

signals:
    /// The background layout laid out more pages: @p pages are known so far; @p complete
    /// once they are all there (also after Repaginate()).
    void LayoutProgress(int pages, bool complete);
    /// The pages were built again from the editor (after Repaginate()).
    void Repaginated();
    /// The zoom changed; @p status is the status bar's text for it ("Zoom Factor: 90%").
    void ZoomApplied(const QString &status);
    /// The user moved the zoom bar (after ZoomApplied()).
    void ZoomBarChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Repaginate()'s work: the pages built again from the editor, for about @p budgetMs
    /// when not negative (then perhaps not all of them).
    void rebuild(int budgetMs = -1);
    /// One slice of the background layout.
    void layoutSlice();
    /// Tells the strip's captions and LayoutProgress() how far the layout is.
    void reportProgress();
    void buildPaperMenu();
    void loadSettings();
    void checkPaperAction(const QString &name);
    void beginPaperChange();
    void endPaperChange();
    void commitZoom();
    /// Holds the strip's page geometry with the document, for its next save.
    void recordDocumentPage();
    /// A new document's geometry: A4 portrait with the settings' margins and bands.
    TPageSetup defaults();
    /// Gives the container @p setup and shows its paper and orientation in the menu.
    void applySetup(const TPageSetup &setup);
    /// applySetup(), recorded with the document, and the pages laid out again.
    void changeSetup(const TPageSetup &setup);
    void setReserved(double topMm, double bottomMm);

    QWidget *m_window;
    TRichEditor *m_editor;
    TDocumentHost *m_host;
    Panels m_panels;

    TPgPreview *PgPreview1 = nullptr;
    TPgThumbnails *PgThumbnails1 = nullptr;
    TPgRtfPreview *m_rtfPreview = nullptr;
    QSlider *m_zoomBar = nullptr;
    QLabel *Label1 = nullptr;
    QToolButton *Image4 = nullptr;
    QList<QToolButton *> m_pageButtons;
    QMenu *PopupMenu4 = nullptr;

    std::unique_ptr<TPageBuilder> m_pageBuilder;
    std::optional<TSharedSettings> m_ownSettings;
    QList<int> m_pageStarts;
    QPointer<QTextDocument> m_startsDocument;
    QMetaObject::Connection m_startsConnection;
    /// Renders the pictures of pages not drawn yet while the window is idle.
    QTimer *m_idleRender = nullptr;
    /// Runs the slices of the background layout.
    QTimer *m_layoutTimer = nullptr;
    /// When the captions last showed the count of pages laid out so far.
    int m_firstSliceMs;
    int m_sliceMs;
    qint64 m_captionsShownAt = -1;
    QElapsedTimer m_captionClock;
    bool m_followThumbnails = true;
    bool m_paperChanging = false;
    int m_zoomPosition = 100;
    /// A drag of the zoom bar writes its position to the settings when the bar is let go,
    /// not at every step.
    bool m_zoomUncommitted = false;
    bool m_repaginating = false;
    bool m_followingCaret = false;
    bool m_rebuildingAfterTyping = false;
    bool m_inWheel = false;
    bool m_applyingDocumentPage = false;
    int m_rememberedPage = 1;
    int m_previousRightWidth = 90;
    QString m_paperType = QStringLiteral("A4");
    QString m_orientation = QStringLiteral("Portrait");
};
