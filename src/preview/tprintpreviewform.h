#pragma once

/// @file tprintpreviewform.h
/// The print preview window.

#include "tmarginsform.h"
#include "tpagesetup.h"
#include "tpgbandsettings.h"
#include "tpgprinter.h"
#include "tpgtypes.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTextDocument;
class TFormatRange;
class THeaderFooterForm;
class TPageBuilder;
class TPgPageNavigator;
class TPgPreview;
class TPgPropertyComboBox;
class TPgPropertyGraphic;
class TPgRtfPreview;
class TPgThumbnails;

/// The print preview window: a document's pages as they print (PgPreview1), with the
/// navigator, the thumbnail grid, the printer, paper, quality, copies, black-and-white,
/// orientation and pages-per-sheet controls, the margins and header/footer dialogs, and
/// printing of all pages, the current page or a range.
///
/// The window knows no document window: its host gives it a paginator (SetPaginator(),
/// the frame's PaginateForPreview), which lays the active document out into the preview
/// through Rebuild(). Every layout change made here (paper, orientation, margins, bands)
/// calls the paginator again. Messages go through TMessageBox, the range question
/// through TInputBox, so tests can answer both.
///
/// The window is modal (Open()); while it is shown the document cannot change, and no
/// rebuild processes events, so nothing can close or edit the document meanwhile.
class TPrintPreviewForm : public QDialog {
    Q_OBJECT

public:
    /// What the window needs of the document it opens on.
    struct Source {
        /// The document's name: a path, "New Document" or "Untitled".
        QString fileName;
        /// The document's page: paper, orientation, margins and bands, as its window lays
        /// it out.
        TPageSetup setup;
        /// The header and footer texts set in this window for the document, if any;
        /// without, the bands are empty.
        std::optional<TPgBandSettings> bands;
    };

    explicit TPrintPreviewForm(QWidget *parent = nullptr);
    ~TPrintPreviewForm() override;

    /// Lays the active document out into the preview (the host's PaginateForPreview).
    void SetPaginator(std::function<void()> paginator) { m_paginator = std::move(paginator); }

    /// Prepares the window for @p source (title, margins, paper, orientation), builds
    /// the pages and shows page 1 whole; then runs the window modally.
    int Open(const Source &source);
    /// Open() without running the window (tests show it themselves).
    void Prepare(const Source &source);
    /// Drops the pages built for the last Prepare() (a long document's pictures take
    /// megabytes), leaving one blank page; the next Prepare() builds them again. Open()
    /// does it when the window closes.
    void ReleasePages();

    /// Renders @p document (laid out by @p range) into the preview's pages inside one
    /// update: the page current before the rebuild is written to @p lastPage and shown
    /// again, or the last page when there are fewer now.
    void Rebuild(QTextDocument &document, TFormatRange &range, int &lastPage);
    /// Asks the host to rebuild the pages (the paginator); nothing without one.
    void PaginateForPreview();
    /// Sets the preview's margins and bands to @p margins in one update, and the
    /// pagination component's reserved spaces with them.
    void ApplyMargins(const TMarginsMm &margins);

    /// "Page: 2 of  5" (two spaces before the count).
    static QString PageLabel(int page, int count);
    /// The document title for @p fileName ("Letter to Bank.v2.rtf" reads "Letter to
    /// Bank"); "New Document" stays as it is.
    static QString DocumentTitle(const QString &fileName);
    /// The quality for the list's @p index when the list changes (first) or after a print
    /// or orientation change (second); false leaves the quality as it is.
    static bool QualityFor(int index, bool afterPrint, TPgPrintQuality *quality);

    TPgPreview *Preview() const { return PgPreview1; }
    TPgThumbnails *Thumbnails() const { return PgThumbnails1; }
    TPgPageNavigator *Navigator() const { return PgPageNavigator1; }
    TPgPropertyComboBox *PrinterList() const { return PgPropertyComboBox1; }
    TPgPropertyComboBox *PaperList() const { return PgPropertyComboBox2; }
    TPgPropertyGraphic *OrientationGraphic() const { return PgPropertyGraphic1; }
    TPgPropertyGraphic *PagesPerSheetGraphic() const { return PgPropertyGraphic2; }
    TPgRtfPreview *RtfPreview() const { return m_rtfPreview; }
    TMarginsForm *MarginsForm() const { return m_marginsForm; }
    THeaderFooterForm *HeaderFooterForm() const { return m_headerFooterForm; }
    QComboBox *QualityList() const { return ComboBox2; }
    QSpinBox *CopiesBox() const { return NumSpinEdit1; }
    QCheckBox *BlackAndWhiteBox() const { return chkBW; }
    QLabel *PageLabelControl() const { return Label3; }
    QLabel *TitleLabel() const { return lblDocTitle; }
    /// How many rebuilds ran (for tests and the benchmark).
    int RebuildCount() const { return m_rebuilds; }

public slots:
    void StyledButton1Click(); ///< Range
    void btnPrintPageClick(); ///< Current Page
    void StyledButton3Click(); ///< All Pages
    void btnMarginsClick();
    void btnHeaderClick();
    void ComboBox2Change(int index);
    void NumSpinEdit1Change(int value);
    void PgPropertyComboBox1Change();
    void PgPropertyComboBox2Change();
    void PgPreview1OrientationChanged();
    void PgPreview1AfterPrint();
    void PgPreview1PageChanged();

signals:
    /// The margins dialog applied @p margins to the preview, whose page is now @p setup:
    /// the host gives the document that page and keeps the margins as the defaults of new
    /// documents.
    void MarginsApplied(const TMarginsMm &margins, const TPageSetup &setup);
    /// The header and footer dialog set the bands to @p bands: the host keeps them with
    /// the document.
    void BandsApplied(const TPgBandSettings &bands);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildTopBand(QWidget *band);
    void buildLeftPanel(QWidget *panel);
    void applyQuality(bool afterPrint);
    void prepareJob();
    /// Shows a failed job's reason; true when the job printed.
    bool reportJob(const TResult &result);
    void setReserved();

    TPgPreview *PgPreview1 = nullptr;
    TPgThumbnails *PgThumbnails1 = nullptr;
    TPgPageNavigator *PgPageNavigator1 = nullptr;
    TPgPropertyComboBox *PgPropertyComboBox1 = nullptr;
    TPgPropertyComboBox *PgPropertyComboBox2 = nullptr;
    TPgPropertyGraphic *PgPropertyGraphic1 = nullptr;
    TPgPropertyGraphic *PgPropertyGraphic2 = nullptr;
    QPushButton *StyledButton1 = nullptr;
    QPushButton *btnPrintPage = nullptr;
    QPushButton *StyledButton3 = nullptr;
    QPushButton *btnMargins = nullptr;
    QPushButton *btnHeader = nullptr;
    QPushButton *btnClose = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lblDocTitle = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QCheckBox *chkBW = nullptr;
    QSpinBox *NumSpinEdit1 = nullptr;
    TPgRtfPreview *m_rtfPreview = nullptr;
    TMarginsForm *m_marginsForm = nullptr;
    THeaderFooterForm *m_headerFooterForm = nullptr;
    std::unique_ptr<TPageBuilder> m_builder;
    std::function<void()> m_paginator;
    bool m_rebuilding = false;
    /// The bands of a document that has none set.
    TPgBandSettings m_emptyBands;
    int m_rebuilds = 0;
};
