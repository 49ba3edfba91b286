#pragma once

/// @file tpgpagelist.h
/// The document model of the page engine.

#include "tpgcanvas.h"
#include "tpgfooter.h"
#include "tpgheader.h"
#include "tpgmargins.h"
#include "tpgprintermetrics.h"
#include "tpgresourcetable.h"
#include "tpgvaluerect.h"

#include "tdocumentpagesetup.h"

#include <QFont>

#include <functional>
#include <memory>
#include <vector>

class TPgBaseObject;
class TPgPage;

/// An ordered list of pages with the settings they share: header and footer bands,
/// margins, paper size, default orientation, pages per sheet, the printer metrics, the
/// resource store and the drawing facade (Canvas()).
///
/// The list is the page builder's output and what the preview control, the printer wrapper
/// and the exports read; it needs no window and no printer. Whoever knows the target
/// printer hands its geometry in with SetPrinterMetrics(); until then the list works
/// with TPgPrinterMetrics::Defaults().
///
/// Page numbers are 1-based, page indexes 0-based. The owner (e.g. the preview) learns of
/// changes through the callbacks of Notifications; "pages changed", "page count changed",
/// "appearance changed" and "margins changed" are held back while an update bracket is
/// open; when it closes, "page count changed" and "pages changed" are sent once, then
/// "appearance changed" once if either of the last two was held back.
class TPgPageList {
public:
    /// The owner's callbacks, each may be empty. All run synchronously.
    struct Notifications {
        std::function<void()> newPage;
        std::function<void()> pagesChanged;
        std::function<void()> pageCountChanged;
        std::function<void()> currentPageChanged;
        std::function<void()> orientationChanged;
        std::function<void()> paperSizeChanged;
        std::function<void()> appearanceChanged;
        std::function<void()> marginsChanged;
        std::function<void()> cleared;
    };

    TPgPageList();
    ~TPgPageList();

    TPgPageList(const TPgPageList &) = delete;
    TPgPageList &operator=(const TPgPageList &) = delete;

    void SetNotifications(Notifications n) { m_notify = std::move(n); }

    /// Creates a page with the list's orientation and page size, appends it (@p index -1)
    /// or inserts it at @p index, makes the last page current and reports "new page".
    TPgPage *AddPage(int index = -1);
    /// Deletes the page at 0-based @p index (out of range: ignored). The list is never
    /// left empty: deleting the only page adds a fresh one.
    void DeletePage(int index);
    /// Replaces the @p count pages from 0-based @p first on (clamped to the list) by
    /// @p newCount empty pages with the list's orientation and page size, and returns
    /// them. Unlike AddPage() and DeletePage() it reports only "pages changed" and "page
    /// count changed" (held back by an update bracket) and keeps the current page's
    /// number, clamped to the new count: for whoever rebuilds a stretch of pages. The
    /// pictures of the removed pages stay in the resources.
    std::vector<TPgPage *> ReplacePages(int first, int count, int newCount);
    /// Frees all pages; @p clearResources also empties the resource store. Unless
    /// @p keepEmpty, one new empty page is added and made current.
    void ClearPages(bool keepEmpty, bool clearResources);

    int CurrentPage() const { return m_current; }
    /// Ignores values equal to the current one or outside 1..PageCount().
    void SetCurrentPage(int page);
    int PageCount() const { return int(m_pages.size()); }
    /// Page @p n (1-based); the caller must pass 1..PageCount().
    TPgPage *GetPage(int n) const;
    /// The current page, or nullptr while the list is empty.
    TPgPage *CurrentPageObject() const;
    int IndexOf(const TPgPage *page) const;

    void BeginUpdate();
    /// Without a matching BeginUpdate() does nothing.
    void EndUpdate();
    bool IsUpdating() const { return m_updateCount > 0; }

    TPgOrientation Orientation() const { return m_orientation; }
    /// Turns every page; the list page size becomes page 1's. "pages changed" reaches the
    /// owner once, then "orientation changed".
    void SetOrientation(TPgOrientation orientation);

    TPgPaperSize PaperSize() const { return m_paperSize; }
    /// Gives every page the new paper dimensions (Custom keeps every page's size).
    void SetPaperSize(TPgPaperSize size);
    /// Makes the paper Custom, of @p portrait (inches, the narrow side first), turned for
    /// the list's orientation, and gives every page that size.
    void SetCustomPageSize(const TPgPageSize &portrait);

    TPgPagesPerSheet PagesPerSheet() const { return m_pagesPerSheet; }
    void SetPagesPerSheet(TPgPagesPerSheet value) { m_pagesPerSheet = value; }

    /// The size given to new pages, in inches.
    const TPgPageSize &PageSize() const { return m_pageSize; }

    TPgHeader &Header() { return m_header; }
    TPgFooter &Footer() { return m_footer; }
    const TPgHeader &Header() const { return m_header; }
    const TPgFooter &Footer() const { return m_footer; }
    TPgMargins &Margins() { return m_margins; }
    const TPgMargins &Margins() const { return m_margins; }
    TPgResourceTable &Resources() { return m_resources; }
    TPgCanvas &Canvas() { return m_canvas; }

    /// The document's own headers and footers (with their first-page and even-page
    /// variants and their fields), drawn in @p font on every page: the header from the top
    /// of the header band, the footer up to the bottom of the footer band, below and above
    /// the band's own captions when those show. "appearance changed" when they changed.
    void SetDocumentBands(const TDocumentPageSetup &setup, const QFont &font);
    const TDocumentPageSetup &DocumentBands() const { return m_documentBands; }
    /// Draws the document's header and footer of page @p pageNumber of @p pageCount, a page
    /// of @p pageSize drawn at (@p ppiX, @p ppiY).
    void DrawDocumentBands(QPainter &painter, const TPgPageSize &pageSize, int ppiX, int ppiY,
        int pageNumber, int pageCount) const;

    /// The printer geometry used for printer margins and for the printable area the page
    /// builder fills; the owner replaces it with the target printer's.
    const TPgPrinterMetrics &PrinterMetrics() const { return m_printer; }
    void SetPrinterMetrics(const TPgPrinterMetrics &metrics);

    /// Band and content rectangles of the current page, in inches. The result object is
    /// reused by every call.
    const TPgValueRect &HeaderRect();
    const TPgValueRect &FooterRect();
    const TPgValueRect &ContentRect();
    /// The same rectangles as plain values.
    TPgRectF HeaderRectF() const;
    TPgRectF FooterRectF() const;
    TPgRectF ContentRectF() const;

    /// Places @p object on @p page (nullptr: the current page), offset from the origin
    /// @p origin.
    TPgBaseObject *AddObject(
        std::unique_ptr<TPgBaseObject> object, TPgCoordsRelative origin, TPgPage *page = nullptr);

    /// The order in which a range of pages prints: upward when first < last, else downward
    /// (RangeOrder(5, 2) is 5, 4, 3, 2).
    static QList<int> RangeOrder(int first, int last);

    /// Called by a page after a change of its size, orientation or objects.
    void PageChanged(const TPgPage *page);

private:
    void refreshPageSize();
    TPgPageSize currentSize() const;
    void notify(const std::function<void()> &f) const;
    void notifySilenced(const std::function<void()> &f) const;
    /// "appearance changed" or "margins changed", remembered while held back.
    void notifyAppearance(const std::function<void()> &f);

    std::vector<std::unique_ptr<TPgPage>> m_pages;
    /// Where IndexOf found its last page: callers mostly go through the pages in order or
    /// ask for the page just added, so the search starts there.
    mutable std::size_t m_indexHint = 0;
    int m_current = 0;
    TPgPrinterMetrics m_printer;
    TPgResourceTable m_resources;
    TPgFooter m_footer;
    TPgHeader m_header;
    TPgMargins m_margins;
    TPgCanvas m_canvas;
    TPgOrientation m_orientation = pgPortrait;
    TPgPagesPerSheet m_pagesPerSheet = pgOnePage;
    TPgPaperSize m_paperSize = TPgPaperSize::A4;
    TPgPageSize m_pageSize;
    int m_updateCount = 0;
    bool m_appearanceHeld = false;
    TPgValueRect m_bandRect;
    Notifications m_notify;
    TDocumentPageSetup m_documentBands;
    QFont m_documentBandFont;
};
