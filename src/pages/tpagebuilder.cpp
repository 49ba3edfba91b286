#include "tpagebuilder.h"

#include "tformatrange.h"
#include "tpgcanvas.h"
#include "tpggraphicobject.h"
#include "tpgpage.h"
#include "tpgpagelist.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace {
constexpr int PictureDpi = 600;
constexpr int TwipsPerInch = 1440;
constexpr int MinimumLayoutTwips = TwipsPerInch;
} // namespace

int TPageBuilder::PagePicture::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return PictureDpi;
    default:
        return QPicture::metric(m);
    }
}

TPageBuilder::TPageBuilder()
    : m_context(std::make_shared<Context>())
{
}

TPageBuilder::~TPageBuilder()
{
    QObject::disconnect(m_connection);
}

void TPageBuilder::Invalidate()
{
    m_pages.clear();
}

void TPageBuilder::ReplaceDocument(QTextDocument *document, int sharedBeginning)
{
    std::vector<Page> pages;
    pages.swap(m_pages);
    attach(document);
    m_pages = std::move(pages);
    m_edited = true;
    m_complete = false;
    // A page's end depends on the paragraph after it too: that paragraph must be shared.
    for (Page &page : m_pages) {
        if (page.next >= sharedBeginning) page.valid = false;
    }
}

void TPageBuilder::attach(QTextDocument *doc)
{
    if (doc == m_document) return;
    QObject::disconnect(m_connection);
    m_document = doc;
    m_pages.clear();
    m_connection = QObject::connect(doc, &QTextDocument::contentsChange, doc,
        [this](int position, int removed, int added) { contentsChange(position, removed, added); });
}

void TPageBuilder::contentsChange(int position, int removed, int added)
{
    m_edited = true;
    if (m_pages.empty() || !m_document) return;
    // Lines are broken from the start of their paragraph on, so an edit can change every
    // line of its paragraph from the first; list numbers and table columns reach further.
    const QTextBlock block = m_document->findBlock(position);
    const QTextBlock last = m_document->findBlock(position + added);
    for (QTextBlock b = block; b.isValid(); b = b.next()) {
        if (b.textList() || QTextCursor(b).currentTable()) {
            m_pages.clear();
            return;
        }
        if (b == last) break;
    }
    const int from = block.isValid() ? std::min(block.position(), position) : position;
    const int delta = added - removed;
    // The paragraph after the edited ones shares its spacing with the last of them, so
    // the page holding its first line is drawn again too (new positions).
    const QTextBlock after = last.isValid() ? last.next() : QTextBlock();
    const int afterStart = after.isValid() ? after.position() : -1;
    for (Page &page : m_pages) {
        if (!page.valid) continue;
        // Wholly before the edited paragraph; a page ending where it starts may take its
        // first line when that line shrank, so it is measured again.
        if (page.next < from) continue;
        if (page.start >= position + removed) {
            page.start += delta; // wholly after the edit: only moved
            page.next += delta;
            if (page.deferred) {
                page.deferred->start = page.start;
                page.deferred->next = page.next;
            }
            if (afterStart < 0 || page.next <= afterStart || page.start > afterStart) continue;
        }
        page.valid = false;
    }
}

bool TPageBuilder::holdsLastBuild(const TPgPageList &pages) const
{
    if (m_list != &pages || m_pages.empty() || size_t(pages.PageCount()) != m_pages.size())
        return false;
    // A list someone else changed has other pages at its ends (the page objects are
    // replaced whenever the list is built again).
    return pages.GetPage(1) == m_pages.front().page
        && pages.GetPage(pages.PageCount()) == m_pages.back().page;
}

bool TPageBuilder::rendered(const Page &page)
{
    return !page.deferred || page.deferred->done;
}

QPicture TPageBuilder::render(const Context &context, int start, int next)
{
    PagePicture picture;
    QPainter painter(&picture);
    context.range->render(&painter, context.layout, start, next);
    painter.end();
    picture.setBoundingRect(QRect(QPoint(0, 0), context.frame));
    return picture;
}

void TPageBuilder::place(TPgPageList &pages, Page &page, TPgPage *target) const
{
    if (page.deferred && page.deferred->done) {
        page.picture = page.deferred->picture;
        page.deferred.reset();
    }
    TPgBaseObject *object
        = pages.Canvas().StretchDraw(m_left, m_top, m_left + m_printableW, m_top + m_printableH,
            page.deferred ? TPgGraphic() : TPgGraphic::FromPicture(page.picture), pgTwips, target);
    page.page = target;
    page.object = dynamic_cast<TPgGraphicObject *>(object);
    if (page.deferred && page.object) {
        page.object->SetDeferredPicture([context = std::weak_ptr<Context>(m_context),
                                            deferred = page.deferred]() -> TPgGraphic {
            const std::shared_ptr<Context> with = context.lock();
            if (!deferred->done) {
                if (!with || !with->range) return TPgGraphic();
                deferred->picture = render(*with, deferred->start, deferred->next);
                deferred->done = true;
            }
            return TPgGraphic::FromPicture(deferred->picture);
        });
    }
}

bool TPageBuilder::RenderDeferred(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    // Pictures rendered now must show the pages as built.
    if (m_edited) return m_deferredFrom < m_pages.size();
    for (; m_deferredFrom < m_pages.size(); ++m_deferredFrom) {
        Page &page = m_pages[m_deferredFrom];
        if (rendered(page)) continue;
        if (budgetMs >= 0 && clock.elapsed() >= budgetMs) return true;
        if (!m_context->range) return true;
        page.deferred->picture = render(*m_context, page.deferred->start, page.deferred->next);
        page.deferred->done = true;
    }
    return false;
}

QList<int> TPageBuilder::PaginateInto(
    QTextDocument &document, TFormatRange &range, TPgPageList &pages, int budgetMs)
{
    const TPgRectF content = pages.ContentRectF();
    return Paginate(document, range, pages, qRound(content.width() * 1440) - 14,
        qRound(content.height() * 1440), budgetMs);
}

QList<int> TPageBuilder::Paginate(QTextDocument &document, TFormatRange &range, TPgPageList &pages,
    int widthTwips, int heightTwips, int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    m_rendered = 0;
    attach(&document);
    m_edited = false;
    // Margins that leave the paper no room for text would lay out a word, or a letter,
    // per page: thousands of pages. The text keeps at least an inch each way instead
    // and runs into the margins.
    const QRect layout(
        0, 0, std::max(MinimumLayoutTwips, widthTwips), std::max(MinimumLayoutTwips, heightTwips));
    const TPgPrinterMetrics &printer = pages.PrinterMetrics();
    const double printableW = printer.PrintableWidth(pgTwips);
    const double printableH = printer.PrintableHeight(pgTwips);
    const QSize frame(qRound(printableW * PictureDpi / TwipsPerInch),
        qRound(printableH * PictureDpi / TwipsPerInch));
    const QFont font = document.defaultFont();
    const QString fontKey = font.toString();
    const double left = qRound(pages.Margins().LeftMargin().AsUnit(pgTwips));
    const double top
        = qRound(pages.Margins().TopMargin().AsUnit(pgTwips)) + pages.Header().Height(pgTwips);
    if (layout != m_layout || frame != m_frame || fontKey != m_fontKey || left != m_left
        || top != m_top || printableW != m_printableW || printableH != m_printableH)
        m_pages.clear();
    m_layout = layout;
    m_frame = frame;
    m_context->range = &range;
    m_context->layout = layout;
    m_context->frame = frame;
    m_fontKey = fontKey;
    m_left = left;
    m_top = top;
    m_printableW = printableW;
    m_printableH = printableH;

    // Kept pictures by their (start, next), in order.
    std::vector<Page> old;
    old.swap(m_pages);
    const bool inPlace = [&] {
        std::swap(old, m_pages);
        const bool holds = holdsLastBuild(pages);
        std::swap(old, m_pages);
        return holds;
    }();
    m_list = &pages;

    // The first page to build: after the pages before the first edit, which stay.
    size_t first = 0;
    if (inPlace) {
        while (first < old.size() && old[first].valid)
            ++first;
    }
    size_t lastInvalid = 0;
    for (size_t i = first; i < old.size(); ++i) {
        if (!old[i].valid) lastInvalid = i;
    }

    TPgCanvas &canvas = pages.Canvas();
    const bool compare = canvas.CompareGraphics();
    canvas.SetCompareGraphics(false); // every page picture is different
    const TPgCoordsRelative coords = canvas.CoordsRelativeTo();
    canvas.SetCoordsRelativeTo(pgFromPage);

    const int end = range.length();
    std::vector<Page> built;
    size_t oldIndex = first;
    size_t keepFrom = old.size(); // old pages from here on stay in the list, moved
    int start = first > 0 ? old[first - 1].next : 0;
    // A list that ended before the document's end still does unless this build reaches it.
    const bool wasComplete = m_complete || !inPlace;
    m_complete = true;
    if (!inPlace || first < old.size() || start < end) {
        for (;;) {
            Page page { start, 0, true, QPicture() };
            const int measured = range.measure(PictureDpi, PictureDpi, layout, start, end);
            while (oldIndex < old.size() && (!old[oldIndex].valid || old[oldIndex].start < start))
                ++oldIndex;
            const bool same = oldIndex < old.size() && old[oldIndex].start == start
                && old[oldIndex].next == measured;
            if (same && inPlace && oldIndex > lastInvalid && oldIndex > first) {
                // Past every edit and lined up again: the rest is the old pages, moved,
                // and they end where the last build ended.
                keepFrom = oldIndex;
                m_complete = wasComplete;
                break;
            }
            if (same) {
                page.picture = old[oldIndex].picture;
                page.deferred = old[oldIndex].deferred;
                page.next = measured;
            } else if (m_defer) {
                page.next = measured;
                page.deferred = std::make_shared<Deferred>(Deferred { start, measured });
            } else {
                PagePicture picture;
                QPainter painter(&picture);
                page.next = range.render(&painter, layout, start, end);
                painter.end();
                picture.setBoundingRect(QRect(QPoint(0, 0), frame));
                page.picture = picture;
                ++m_rendered;
            }
            const int next = page.next;
            built.push_back(std::move(page));
            // The format range always renders at least one line; a page that does not
            // advance would be a fault of it, and ends the build rather than loop.
            if (next >= end || next <= start) break;
            start = next;
            if (budgetMs >= 0 && clock.elapsed() >= budgetMs) {
                // The old pages from here on are not lined up yet: they leave the list,
                // and the next build goes on from this page's end.
                m_complete = false;
                break;
            }
        }
    }

    if (!inPlace) {
        first = 0;
        keepFrom = old.size();
        pages.ClearPages(true, true);
    } else {
        // The replaced pages' pictures leave the resources with them.
        TPgGraphicList &graphics = pages.Resources().Graphics();
        for (size_t i = first; i < keepFrom; ++i) {
            const TPgGraphicObject *object = old[i].object;
            if (object && !object->PictureDeferred() && object->Picture())
                graphics.Remove(object->Picture());
        }
    }
    const std::vector<TPgPage *> made
        = pages.ReplacePages(int(first), int(keepFrom - first), int(built.size()));
    for (size_t i = 0; i < built.size(); ++i)
        place(pages, built[i], made[i]);
    if (!inPlace) pages.SetCurrentPage(pages.PageCount());
    canvas.SetCompareGraphics(compare);
    canvas.SetCoordsRelativeTo(coords);
    m_firstChanged = int(first);
    m_replaced = int(built.size());

    // The kept pages before and after the built ones, in order.
    m_pages.reserve(first + built.size() + (old.size() - keepFrom));
    for (size_t i = 0; i < first; ++i)
        m_pages.push_back(std::move(old[i]));
    for (Page &page : built)
        m_pages.push_back(std::move(page));
    for (size_t i = keepFrom; i < old.size(); ++i)
        m_pages.push_back(std::move(old[i]));

    m_deferredFrom = m_defer ? std::min(m_deferredFrom, first) : m_pages.size();
    if (!inPlace) m_deferredFrom = 0;

    QList<int> pageStarts;
    pageStarts.reserve(qsizetype(m_pages.size()));
    for (const Page &page : m_pages)
        pageStarts.append(page.start);
    return pageStarts;
}
