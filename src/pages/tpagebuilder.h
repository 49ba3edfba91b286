#pragma once

#include <QList>
#include <QMetaObject>
#include <QPicture>
#include <QPointer>
#include <QRect>

#include <vector>

class QTextDocument;
class TFormatRange;
class TPgGraphic;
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
    QList<int> Paginate(QTextDocument &document, TFormatRange &range, TPgPageList &pages,
        int widthTwips, int heightTwips);

    /// Forgets every kept picture; the next build renders all pages.
    void Invalidate();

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
    struct Page {
        int start;
        int next;
        bool valid;
        QPicture picture;
        TPgPage *page = nullptr; ///< its page in the list of the last build
        const TPgGraphic *graphic = nullptr; ///< its picture in that list's resources
    };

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
    int m_replaced = 0;
    /// Picture placement of the last build, in twips of the page.
    double m_left = 0, m_top = 0, m_printableW = 0, m_printableH = 0;
};
