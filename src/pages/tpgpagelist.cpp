/*
 * Owns the pages together with the shared header, footer, margins, printer metrics and resources,
 * and reports to the callbacks in m_notify. Pages report edits through PageChanged; between
 * BeginUpdate and EndUpdate the page-count and page-content notices are dropped and sent once when
 * the outermost bracket closes, and band or margin notices become one appearanceChanged at that
 * close. New pages take the list's orientation and page size, and m_current is a 1-based page
 * number that deletions and replacements keep in range; a list emptied by DeletePage or
 * ReplacePages gets a fresh page, and ClearPages adds one unless asked to keep the list empty.
 */
#include "tpgpagelist.h"

#include "tpgfontmapper.h"
#include "tpgpage.h"
#include "tpgvisibleobject.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <iterator>
#include <utility>

// Header and footer edits count as appearance changes and margin edits as margin changes; the
// margins read printer data from the m_printer member.
TPgPageList::TPgPageList()
    : m_footer([this] { notifyAppearance(m_notify.appearanceChanged); })
    , m_header([this] { notifyAppearance(m_notify.appearanceChanged); })
    , m_margins(&m_printer, [this] { notifyAppearance(m_notify.marginsChanged); })
    , m_canvas(*this)
{
    // An empty list already has its paper: its geometry is asked before the first page.
    refreshPageSize();
}

TPgPageList::~TPgPageList()
{
    // Pages refer to the resources and bands; they go first, without notifying anyone.
    m_notify = {};
    m_pages.clear();
}

// Fires at once, whatever the update bracket; used for notices that EndUpdate does not resend.
void TPgPageList::notify(const std::function<void()> &f) const
{
    if (f) f();
}

void TPgPageList::notifySilenced(const std::function<void()> &f) const
{
    // Dropped rather than queued: EndUpdate sends pageCountChanged and pagesChanged anyway when
    // the outermost bracket closes.
    if (m_updateCount == 0 && f) f();
}

void TPgPageList::notifyAppearance(const std::function<void()> &f)
{
    if (m_updateCount > 0)
        m_appearanceHeld = true;
    else if (f)
        f();
}

void TPgPageList::refreshPageSize()
{
    if (m_paperSize == TPgPaperSize::Custom) return;
    m_pageSize = PaperPageSize(m_paperSize, m_orientation);
}

TPgPage *TPgPageList::AddPage(int index)
{
    auto page = std::make_unique<TPgPage>(this);
    TPgPage *raw = page.get();
    // Not in the list yet, so these two report nothing.
    raw->SetOrientation(m_orientation);
    refreshPageSize();
    raw->SetPageSize(m_pageSize);
    // Example: with 3 pages, index 1 inserts the new page as page 2; index -1 or 3 appends it.
    if (index < 0 || index >= PageCount())
        m_pages.push_back(std::move(page));
    else
        m_pages.insert(m_pages.begin() + index, std::move(page));
    notifySilenced(m_notify.pageCountChanged);
    notifySilenced(m_notify.pagesChanged);
    // This makes the last page current, whether or not the new page was appended.
    SetCurrentPage(PageCount());
    notify(m_notify.newPage);
    return raw;
}

void TPgPageList::DeletePage(int index)
{
    if (index < 0 || index >= PageCount()) return;
    const TPgBaseObject *last = m_canvas.LastObject();
    // The canvas's last object is forgotten before the page that owns it is destroyed.
    for (int i = 0; last && i < m_pages[index]->ObjectCount(); ++i) {
        if (m_pages[index]->Object(i) == last) m_canvas.ForgetLastObject();
    }
    m_pages.erase(m_pages.begin() + index);
    // The current page keeps pointing at the same page where it can: a page deleted before
    // it moves it down by one, and deleting the last page makes the new last page current.
    if (m_current > index + 1 || m_current > PageCount()) --m_current;
    // Only an emptied list gets here; m_current is set to 1 first, so AddPage's SetCurrentPage
    // finds nothing to change and sends no currentPageChanged.
    if (m_current <= 0) {
        m_current = 1;
        AddPage(-1);
    }
    notifySilenced(m_notify.pageCountChanged);
    notifySilenced(m_notify.pagesChanged);
}

std::vector<TPgPage *> TPgPageList::ReplacePages(int first, int count, int newCount)
{
    first = std::clamp(first, 0, PageCount());
    // Example: with 5 pages, first 4 and count 3 shrink to count 1, replacing only the last page.
    count = std::clamp(count, 0, PageCount() - first);
    newCount = std::max(newCount, 0);
    const TPgBaseObject *last = m_canvas.LastObject();
    for (int i = first; last && i < first + count; ++i) {
        for (int j = 0; j < m_pages[size_t(i)]->ObjectCount(); ++j) {
            if (m_pages[size_t(i)]->Object(j) == last) m_canvas.ForgetLastObject();
        }
    }
    refreshPageSize();
    std::vector<std::unique_ptr<TPgPage>> fresh;
    std::vector<TPgPage *> made;
    fresh.reserve(size_t(newCount));
    made.reserve(size_t(newCount));
    for (int i = 0; i < newCount; ++i) {
        auto page = std::make_unique<TPgPage>(this);
        // Not in the list yet, so these two report nothing.
        page->SetOrientation(m_orientation);
        page->SetPageSize(m_pageSize);
        made.push_back(page.get());
        fresh.push_back(std::move(page));
    }
    const auto at = m_pages.erase(m_pages.begin() + first, m_pages.begin() + first + count);
    m_pages.insert(
        at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    // Indices after first have shifted, so the cached guess is reset.
    m_indexHint = 0;
    if (m_pages.empty()) {
        // Zero here lets AddPage's SetCurrentPage(1) go through and notify.
        m_current = 0;
        AddPage(-1);
    } else {
        m_current = std::clamp(m_current, 1, PageCount());
    }
    notifySilenced(m_notify.pageCountChanged);
    notifySilenced(m_notify.pagesChanged);
    return made;
}

void TPgPageList::ClearPages(bool keepEmpty, bool clearResources)
{
    m_pages.clear();
    m_canvas.ForgetLastObject();
    // With keepEmpty the list is left with no pages and no current page.
    m_current = 0;
    if (clearResources) m_resources.Clear();
    if (!keepEmpty) {
        m_current = 1;
        AddPage(-1);
    }
    notify(m_notify.cleared);
}

void TPgPageList::SetCurrentPage(int page)
{
    if (page == m_current || page < 1 || page > PageCount()) return;
    m_current = page;
    notify(m_notify.currentPageChanged);
}

TPgPage *TPgPageList::GetPage(int n) const
{
    Q_ASSERT_X(n >= 1 && n <= PageCount(), "TPgPageList::GetPage", "page number out of range");
    // Page numbers are 1-based; an out-of-range number asserts in debug builds and yields null
    // otherwise.
    if (n < 1 || n > PageCount()) return nullptr;
    return m_pages[n - 1].get();
}

TPgPage *TPgPageList::CurrentPageObject() const
{
    if (m_current < 1 || m_current > PageCount()) return nullptr;
    return m_pages[m_current - 1].get();
}

int TPgPageList::IndexOf(const TPgPage *page) const
{
    const size_t count = m_pages.size();
    // The cached index, the one after it and the last page are tried first, which is cheap for
    // walks in order and for a page just appended; on an empty list count - 1 wraps around, but
    // guess < count rejects it.
    for (const size_t guess : { m_indexHint, m_indexHint + 1, count - 1 }) {
        if (guess < count && m_pages[guess].get() == page) {
            m_indexHint = guess;
            return int(guess);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (m_pages[i].get() == page) {
            m_indexHint = i;
            return int(i);
        }
    }
    return -1;
}

void TPgPageList::BeginUpdate()
{
    ++m_updateCount;
}

void TPgPageList::EndUpdate()
{
    if (m_updateCount == 0) return;
    if (--m_updateCount == 0) {
        // Both notices go out at the outermost close even if nothing changed inside the bracket.
        notify(m_notify.pageCountChanged);
        notify(m_notify.pagesChanged);
        // Whoever drew pages before the bracket must draw them again with the new bands.
        if (std::exchange(m_appearanceHeld, false)) notify(m_notify.appearanceChanged);
    }
}

void TPgPageList::SetOrientation(TPgOrientation orientation)
{
    // The bracket folds each page's pagesChanged into one notice at EndUpdate.
    BeginUpdate();
    for (const auto &page : m_pages)
        page->SetOrientation(orientation);
    m_orientation = orientation;
    if (!m_pages.empty()) {
        m_pageSize = m_pages.front()->PageSize();
    } else if (m_paperSize != TPgPaperSize::Custom) {
        refreshPageSize();
    } else if ((m_pageSize.width > m_pageSize.height) != (orientation == pgLandscape)) {
        std::swap(m_pageSize.width, m_pageSize.height);
    }
    EndUpdate();
    notify(m_notify.orientationChanged);
}

void TPgPageList::SetPaperSize(TPgPaperSize size)
{
    if (size == m_paperSize) return;
    BeginUpdate();
    m_paperSize = size;
    refreshPageSize();
    // Every page is reset to the paper, whatever size it had before.
    for (const auto &page : m_pages)
        page->SetPageSize(m_pageSize);
    EndUpdate();
    notify(m_notify.paperSizeChanged);
}

void TPgPageList::SetCustomPageSize(const TPgPageSize &portrait)
{
    // The size is normalised to portrait and then turned for landscape: 11 x 8.5 and 8.5 x 11 both
    // give 8.5 x 11, or 11 x 8.5 in landscape.
    TPgPageSize size { qMin(portrait.width, portrait.height),
        qMax(portrait.width, portrait.height) };
    if (m_orientation == pgLandscape) std::swap(size.width, size.height);
    if (m_paperSize == TPgPaperSize::Custom && size == m_pageSize) return;
    BeginUpdate();
    m_paperSize = TPgPaperSize::Custom;
    m_pageSize = size;
    for (const auto &page : m_pages)
        page->SetPageSize(m_pageSize);
    EndUpdate();
    notify(m_notify.paperSizeChanged);
}

void TPgPageList::SetDocumentBands(const TDocumentPageSetup &setup, const QFont &font)
{
    // Only what is drawn counts: the rest of the setup is the geometry's business.
    TDocumentPageSetup bands;
    bands.titlePage = setup.titlePage;
    bands.facingPages = setup.facingPages;
    bands.header = setup.header;
    bands.footer = setup.footer;
    bands.firstHeader = setup.firstHeader;
    bands.firstFooter = setup.firstFooter;
    bands.evenHeader = setup.evenHeader;
    bands.evenFooter = setup.evenFooter;
    if (bands == m_documentBands && font == m_documentBandFont) return;
    m_documentBands = bands;
    m_documentBandFont = font;
    notifyAppearance(m_notify.appearanceChanged);
}

void TPgPageList::DrawDocumentBands(QPainter &painter, const TPgPageSize &pageSize, int ppiX,
    int ppiY, int pageNumber, int pageCount) const
{
    const QString &header = m_documentBands.headerFor(pageNumber);
    const QString &footer = m_documentBands.footerFor(pageNumber);
    if (header.isEmpty() && footer.isEmpty()) return;
    const TPgFontMapper &mapper = TPgFontMapper::Instance();
    const double left = m_margins.LeftMargin().AsInches();
    const double right = pageSize.width - m_margins.RightMargin().AsInches();
    // One line's height in the band font; header lines step down by it and footer lines are
    // stacked upward from the bottom.
    const double lineHeight = mapper.MeasureText(m_documentBandFont, QStringLiteral("Xg")).height();
    // A line is split at its tabs: left, centred, right, as the header styles of word
    // processors set their tab stops.
    const auto drawLine = [&](const QString &line, double top) {
        const QStringList parts = line.split(u'\t');
        for (int i = 0; i < parts.size() && i < 3; ++i) {
            // Anything after a third tab stays with the right-hand part.
            const QString text = i == 2 ? parts.mid(2).join(u' ') : parts[i];
            if (text.isEmpty()) continue;
            const double width = mapper.MeasureText(m_documentBandFont, text).width();
            double x = left;
            // Example: left 0.5, right 8.0 and a 2-inch text give a centred x of 3.25.
            if (i == 1) x = (left + right - width) / 2;
            if (i == 2) x = right - width;
            // x is scaled by ppiX and the top by ppiY, while the font is scaled by ppiX.
            mapper.PlaceText(
                painter, m_documentBandFont, ppiX, pgRound(x * ppiX), pgRound(top * ppiY), text);
        }
    };
    const auto linesOf = [&](const QString &text) {
        return TDocumentPageSetup::evaluate(text, pageNumber, pageCount).split(u'\n');
    };
    painter.save();
    painter.setPen(QPen(Qt::black));
    if (!header.isEmpty()) {
        double top = m_margins.TopMargin().AsInches();
        if (m_header.ShowsCaptions()) top += m_header.AutomaticHeight();
        for (const QString &line : linesOf(header)) {
            drawLine(line, top);
            top += lineHeight;
        }
    }
    if (!footer.isEmpty()) {
        double bottom = pageSize.height - m_margins.BottomMargin().AsInches();
        if (m_footer.ShowsCaptions()) bottom -= m_footer.AutomaticHeight();
        const QStringList lines = linesOf(footer);
        // Example: with the bottom at 10.5 inches, two lines of 0.2 inch start at 10.1, so the
        // last line ends on that edge.
        double top = bottom - lineHeight * lines.size();
        for (const QString &line : lines) {
            drawLine(line, top);
            top += lineHeight;
        }
    }
    painter.restore();
}

void TPgPageList::SetPrinterMetrics(const TPgPrinterMetrics &metrics)
{
    // The margins hold a pointer to this member, so they see the new metrics at once.
    m_printer = metrics;
    notifyAppearance(m_notify.marginsChanged);
}

TPgPageSize TPgPageList::currentSize() const
{
    const TPgPage *page = CurrentPageObject();
    return page ? page->PageSize() : m_pageSize;
}

TPgRectF TPgPageList::HeaderRectF() const
{
    const TPgPageSize s = currentSize();
    const double l = m_margins.LeftMargin().AsInches();
    const double t = m_margins.TopMargin().AsInches();
    const double r = m_margins.RightMargin().AsInches();
    // Rectangles are left, top, right, bottom in inches; the header band runs from the top margin
    // down by the header height.
    return { l, t, s.width - r, t + m_header.Height(pgInches) };
}

TPgRectF TPgPageList::FooterRectF() const
{
    const TPgPageSize s = currentSize();
    const double l = m_margins.LeftMargin().AsInches();
    const double r = m_margins.RightMargin().AsInches();
    const double b = m_margins.BottomMargin().AsInches();
    const double fh = m_footer.Height(pgInches);
    return { l, s.height - b - fh, s.width - r, s.height - b };
}

TPgRectF TPgPageList::ContentRectF() const
{
    const TPgPageSize s = currentSize();
    const double l = m_margins.LeftMargin().AsInches();
    const double t = m_margins.TopMargin().AsInches();
    const double r = m_margins.RightMargin().AsInches();
    const double b = m_margins.BottomMargin().AsInches();
    return { l, t + m_header.Height(pgInches), s.width - r,
        s.height - (m_footer.Height(pgInches) + b) };
}

const TPgValueRect &TPgPageList::HeaderRect()
{
    // All three band accessors fill and return the same m_bandRect, so a reference from one is
    // overwritten by the next call of any of them.
    m_bandRect.SetRect(HeaderRectF());
    return m_bandRect;
}

const TPgValueRect &TPgPageList::FooterRect()
{
    m_bandRect.SetRect(FooterRectF());
    return m_bandRect;
}

const TPgValueRect &TPgPageList::ContentRect()
{
    m_bandRect.SetRect(ContentRectF());
    return m_bandRect;
}

TPgBaseObject *TPgPageList::AddObject(
    std::unique_ptr<TPgBaseObject> object, TPgCoordsRelative origin, TPgPage *page)
{
    if (!page) page = CurrentPageObject();
    // With no page, an object passed in is destroyed on return and nothing is added.
    if (!object || !page) return nullptr;
    double dx = 0, dy = 0;
    switch (origin) {
    case pgFromPage:
        break;
    case pgFromPrinterMargins: {
        const TPgRectF pm = m_printer.PrinterMargins(m_orientation);
        dx = pm.left;
        dy = pm.top;
        break;
    }
    case pgFromUserMargins:
        dx = m_margins.LeftMargin().AsInches();
        dy = m_margins.TopMargin().AsInches();
        break;
    case pgFromHeaderLine:
        dx = m_margins.LeftMargin().AsInches();
        dy = m_margins.TopMargin().AsInches() + m_header.Height(pgInches);
        // Example: 0.5-inch margins and a 0.3-inch header give dx 0.5 and dy 0.8.
        break;
    }
    // The object is shifted in place before the page takes it; the returned pointer is owned by
    // the page.
    object->Offset(pgInches, dx, dy);
    TPgBaseObject *raw = object.get();
    if (auto *visible = dynamic_cast<TPgVisibleObject *>(raw)) visible->SetPageList(this);
    page->AddObject(std::move(object));
    return raw;
}

QList<int> TPgPageList::RangeOrder(int first, int last)
{
    QList<int> pages;
    // Both ends are included and the order runs downward when first > last: (3, 1) gives 3, 2, 1
    // and (2, 2) gives 2.
    if (first < last) {
        for (int p = first; p <= last; ++p)
            pages << p;
    } else {
        for (int p = first; p >= last; --p)
            pages << p;
    }
    return pages;
}

void TPgPageList::PageChanged(const TPgPage *page)
{
    // A page not yet in the list, such as one AddPage or ReplacePages is still setting up, reports
    // nothing.
    if (IndexOf(page) < 0) return;
    notifySilenced(m_notify.pagesChanged);
}
