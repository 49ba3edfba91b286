#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>
#include <vector>

class QPainter;

/// Lays a text document out into page-sized pieces and draws them, for the
/// page pictures, the exports and anything else that paints text by pages.
///
/// The layout is a copy of the source document laid out once per width and device
/// resolution; it stays cached until release() is called. The copy is kept in chunks
/// of whole paragraphs, each a document of its own, one after the other: an edit of
/// the source lays out again only the chunk it falls in (its edited paragraphs
/// replaced, or the chunk copied again when lists, tables, frames or pictures are
/// involved), so its cost does not grow with the document. Chunks end only between two
/// paragraphs of the main text flow that belong to no list, so that tables and list
/// numbers stay whole; their vertical positions add up exactly to those of one layout
/// of the whole document. Lines are indexed by position, so rendering a document page
/// by page costs one layout plus the lines of each page. Hidden text takes no room and
/// is not drawn; disabled text is drawn grey.
///
/// Chunks are copied and laid out only as far as a call needs them: measuring the
/// first page of a long document copies and lays out its first chunk, not the
/// document, and nothing is laid out behind the caller's back while the event loop
/// runs.
///
/// Depends on QtGui only.
class TFormatRange {
public:
    /// source must outlive this object or be detached with setSource(nullptr).
    explicit TFormatRange(QTextDocument *source = nullptr);
    ~TFormatRange();
    TFormatRange(const TFormatRange &) = delete;
    TFormatRange &operator=(const TFormatRange &) = delete;

    void setSource(QTextDocument *source);
    /// Follows source instead of the document followed so far, whose characters before
    /// sharedBeginning (a paragraph start) source has too, in the same paragraphs and
    /// formats: the chunks laid out from them stay.
    void replaceSource(QTextDocument *source, int sharedBeginning);

    /// Renders positions [start, end) into layoutTwips (twips, 1/1440 inch, in
    /// the painter's device coordinates converted with the device's logical
    /// resolution) and returns the first position not rendered.
    ///
    /// Pages break between lines only. At least one line is rendered per call,
    /// even one taller than the rectangle, so the result is always beyond start
    /// while start < end; with start >= end nothing is drawn and end is
    /// returned. A start inside a line renders that whole line. painter may be
    /// null or render false to measure only (at 96 dpi without a painter).
    int render(QPainter *painter, const QRect &layoutTwips, int start, int end, bool draw = true);

    /// Same as render() at the given resolution without drawing.
    int measure(int dpiX, int dpiY, const QRect &layoutTwips, int start, int end);

    /// Frees the cached layout; the next call lays the document out again.
    void release();

    /// Whether justified paragraphs are laid out fully justified (the
    /// default) or, without true justified layout, flush left. Line breaks are
    /// the same either way; only the spacing inside the lines differs.
    void setTrueJustification(bool on);
    bool trueJustification() const { return m_trueJustification; }

    /// Number of layouts made so far (for tests and benchmarks).
    int layoutCount() const { return m_layoutCount; }
    /// Characters positions in the source (a paragraph break counts once).
    int length() const;

    /// About how many characters a chunk of the copy holds (for tests: a small value
    /// puts chunk ends into a small document). Takes effect at the next layout.
    static void setChunkCharacters(int characters);

private:
    struct Line {
        int position; ///< first position of the line
        qreal bottom; ///< bottom of its band, in layout pixels
        bool breakBefore; ///< its paragraph starts a new page
        bool breakAfter; ///< a new page follows its paragraph
    };
    /// Whole paragraphs of the source, from start on, and their laid-out copy.
    struct Chunk {
        int start = 0; ///< source position of its first character
        int length = 0; ///< its characters, the last paragraph's break included
        std::unique_ptr<QTextDocument> copy; ///< made when its lines are first asked for
        /// Its lines so far, in its own positions and pixels; all of them once complete.
        std::vector<Line> lines;
        int indexedTo = 0;
        bool complete = false;
        qreal height = 0; ///< the copy's height, once complete
        qreal top = 0; ///< where it starts in the whole layout, once known
    };

    void ensureLayout(int dpi, int widthTwips);
    /// Forgets every chunk; they are planned and copied again as they are asked for.
    void resetChunks();
    /// Plans the next chunk after the last one; false at the end of the source.
    bool planMore();
    /// Chunks for the source's paragraphs from `from` to `to` (both paragraph starts, or
    /// `to` the end), ending at `to`; empty when a list reaches over either end.
    std::vector<Chunk> planRange(int from, int to) const;
    /// Takes the paragraphs of one chunk from block on, before `to`: about a chunk's worth,
    /// ending where a chunk may end after the last item of every list taken (reach: the
    /// furthest such item so far). Leaves block at the next chunk's first paragraph; false
    /// when a list taken begins before `from`.
    bool cutChunk(QTextBlock &block, int from, int to, int &reach, Chunk &chunk) const;
    /// Whether a chunk may start at source position `position`.
    bool chunkMayStartAt(int position) const;
    /// The chunk holding source position `position`, planning as far as needed; the last
    /// chunk for the end.
    int chunkAt(int position);
    void makeCopy(Chunk &chunk);
    /// Indexes the next lines of a chunk, laying them out; false when all are indexed.
    bool indexMore(Chunk &chunk);
    void indexAll(Chunk &chunk);
    /// Where chunk `index` starts in the whole layout; lays out the chunks before it.
    qreal topOf(int index);
    /// Brings an edit of the source into the chunks it touched.
    void applyEdit();
    void noteEdit(int position, int removed, int added);
    /// Replaces the edited paragraphs in the chunk's copy; false when it cannot.
    bool replaceParagraphs(Chunk &chunk, int from, int to, int delta);
    /// Appends the lines of the blocks from first to last (an invalid last: to the end).
    void appendLines(const QTextDocument &copy, QTextBlock first, const QTextBlock &last,
        std::vector<Line> &out) const;
    int paginate(qreal heightPx, int start, int end, qreal *top, qreal *bottom, int *lastChunk);

    QPointer<QTextDocument> m_source;
    QMetaObject::Connection m_changeConnection;
    QMetaObject::Connection m_editConnection;
    /// Source positions edited since the layout: [m_editFrom, m_editTo) replaces what
    /// was m_editDelta characters shorter; m_editFrom < 0 when nothing was edited.
    int m_editFrom = -1;
    int m_editTo = 0;
    int m_editDelta = 0;
    bool m_sawEdit = false;
    /// The chunks planned so far, in order, covering the source up to m_plannedTo; all of
    /// it once m_planComplete.
    std::vector<Chunk> m_chunks;
    int m_plannedTo = 0;
    bool m_planComplete = false;
    /// The first chunks whose top is known.
    size_t m_topsKnown = 0;
    QImage m_device; ///< stands for the target device's resolution during layout
    /// Keeps the copies' layouts from laying themselves out in the event loop.
    std::unique_ptr<QObject> m_timerFilter;
    int m_dpi = 0;
    int m_widthTwips = -1;
    QFont m_defaultFont; ///< the source's default font and direction at the layout
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    bool m_dirty = true;
    bool m_trueJustification = true;
    int m_layoutCount = 0;
};
