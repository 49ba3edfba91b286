#pragma once

#include <QList>
#include <QMetaObject>
#include <QPicture>
#include <QPointer>
#include <QRect>

#include <memory>
#include <vector>

class QTextDocument;
class TFormatRange;
class TPgGraphic;
class TPgGraphicObject;
class TPgPage;
class TPgPageList;

/// The page builder: renders a text document page by page into page pictures recorded at
/// 600 units per inch against the printer's printable area, and places each on a page of
/// a page list, so that whatever shows or prints the list shows the document exactly as
/// it prints.
///
/// Its input is the document with the format range that lays it out, and the page
/// geometry the list carries: paper size and orientation, margins, header and footer
/// heights and the printer metrics (whose printable area sizes the pictures). Its output
/// is the list's pages and the first position of every page. It needs QtGui only, no
/// window and no printer.
///
/// A builder keeps the pictures of its last build and, on the next one, reuses those of
/// pages whose text and page boundaries have not changed since (an edit invalidates the
/// pages its paragraph touches); every other page is rendered again. When the list still
/// holds the pages of its last build, a new build starts at the first edited page, and
/// once its page starts line up again with the old ones past every edit it keeps the
/// old pages from there (only moved): an edit costs the pages it changed, not the
/// document's length. The result is always the same as a build from scratch. One
/// builder serves one document at a time; given another document it forgets what it
/// kept.
class TPageBuilder {
public:
    TPageBuilder();
    ~TPageBuilder();

    TPageBuilder(const TPageBuilder &) = delete;
    TPageBuilder &operator=(const TPageBuilder &) = delete;

    /// Replaces the pages of @p pages by the pages of @p document: the list is cleared
    /// (its resources too) and every picture goes on a page of its own. @p range must
    /// lay out @p document (its source) and @p document must outlive the kept pictures'
    /// use, i.e. the next call or Invalidate(). The caller brackets the call with the
    /// list's BeginUpdate()/EndUpdate() when listeners should hear one change.
    ///
    /// The text is laid out in a rectangle of @p widthTwips x @p heightTwips (at least an
    /// inch each way); the pictures are placed at the margins, below the header, as large
    /// as the printable area of the list's PrinterMetrics(). Returns the first position of
    /// every page (entry 0 is 0).
    ///
    /// With @p budgetMs not negative the build stops once it has taken about that long
    /// (always after at least one page): the list then holds the pages from the start up to
    /// where it stopped, and Complete() is false. A later call with the same document,
    /// range, list and geometry goes on from there, or from the first page an edit touched
    /// when that is earlier; pages after it are measured again. The builds of a document
    /// always progress and end with the same pages as one build from scratch.
    QList<int> Paginate(QTextDocument &document, TFormatRange &range, TPgPageList &pages,
        int widthTwips, int heightTwips, int budgetMs = -1);
    /// Paginate() into the body of @p pages: the width of its content rectangle less a
    /// small allowance against rounding, and its height. Every view of a document's pages
    /// builds them this way, so that they break alike.
    QList<int> PaginateInto(
        QTextDocument &document, TFormatRange &range, TPgPageList &pages, int budgetMs = -1);
    /// Whether the last build reached the document's end (always true after an unbudgeted
    /// one). Whoever hands the list out to print or export it builds without a budget first.
    bool Complete() const { return m_complete; }

    /// Forgets every kept picture; the next build renders all pages.
    void Invalidate();
    /// The next build is of document instead of the one built so far, whose characters
    /// before sharedBeginning (a paragraph start) document has too: the pages that end
    /// before it stay, as after an edit there.
    void ReplaceDocument(QTextDocument *document, int sharedBeginning);

    /// With deferred rendering on, a build only measures the pages it does not keep; each
    /// such page's picture is rendered when the page is first drawn (or its picture asked
    /// for), or by RenderDeferred(). The pages then draw what the document holds at that
    /// time, so whoever edits the document between a build and the drawing of its pages
    /// builds again first (or calls RenderDeferred() before the edit). Off by default.
    void SetDeferredRendering(bool on) { m_defer = on; }
    /// Renders pictures still deferred, in page order, for about @p budgetMs (all of them
    /// when negative). Returns whether any is left.
    bool RenderDeferred(int budgetMs);
    /// Whether the document changed since the last build (deferred pictures then wait).
    bool EditedSinceBuild() const { return m_edited; }

    /// Pages rendered (not reused) by the last build.
    int PagesRendered() const { return m_rendered; }
    /// The 0-based index of the first page the last build replaced in the list (the page
    /// count when it replaced none), and how many it replaced it with.
    int FirstPageChanged() const { return m_firstChanged; }
    int PagesReplaced() const { return m_replaced; }
    /// The layout rectangle of the last build, in twips.
    QRect LayoutRect() const { return m_layout; }

    /// The picture kind of the page pictures: a vector picture whose resolution is 600
    /// units per inch, so text is laid out at that resolution.
    class PagePicture : public QPicture {
    protected:
        int metric(PaintDeviceMetric metric) const override;
    };

private:
    /// A page's picture still to be rendered, shared with the object that draws it.
    struct Deferred {
        int start;
        int next;
        bool done = false;
        QPicture picture;
    };
    /// What a deferred picture is rendered with; outlived by the pages only as a weak
    /// reference (a page drawn after its builder is gone stays blank).
    struct Context {
        TFormatRange *range = nullptr;
        QRect layout;
        QSize frame;
    };
    struct Page {
        int start;
        int next;
        bool valid;
        QPicture picture;
        TPgPage *page = nullptr; ///< its page in the list of the last build
        TPgGraphicObject *object = nullptr; ///< its picture object on that page
        std::shared_ptr<Deferred> deferred; ///< set while its picture is not rendered
    };
    static QPicture render(const Context &context, int start, int next);
    /// The page's picture when it has one (rendered now or earlier).
    static bool rendered(const Page &page);

    void attach(QTextDocument *document);
    void contentsChange(int position, int removed, int added);
    /// Whether @p pages holds exactly the pages of the last build, in order.
    bool holdsLastBuild(const TPgPageList &pages) const;
    /// Puts @p page's picture on @p target, a page of @p pages.
    void place(TPgPageList &pages, Page &page, TPgPage *target) const;

    QPointer<QTextDocument> m_document;
    const TPgPageList *m_list = nullptr;
    QMetaObject::Connection m_connection;
    std::vector<Page> m_pages;
    QRect m_layout;
    QSize m_frame;
    QString m_fontKey;
    int m_rendered = 0;
    int m_firstChanged = 0;
    bool m_defer = false;
    bool m_edited = false;
    size_t m_deferredFrom = 0; ///< no deferred picture before this page index
    std::shared_ptr<Context> m_context;
    int m_replaced = 0;
    bool m_complete = true;
    /// Picture placement of the last build, in twips of the page.
    double m_left = 0, m_top = 0, m_printableW = 0, m_printableH = 0;
};
