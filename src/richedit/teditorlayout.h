#pragma once

#include "tparagraphlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QBasicTimer>
#include <QTextDocument>

#include <vector>

/// The editor's layout of a document whose main flow is paragraphs only (no tables, no
/// floating frames), laid out for a width and without pages.
///
/// It breaks and stacks lines exactly as Qt's document layout does, paragraph by
/// paragraph (TParagraphLayout), and keeps each paragraph's height in a list with sums
/// kept per run of paragraphs. An edit lays out again the paragraphs it touched and
/// moves nothing else: the paragraphs below take their place from the sums when they are
/// drawn, hit or asked for. So a key costs the same at any length of document, where
/// Qt's layout moves every laid-out paragraph below the edit.
///
/// As Qt's, it lays out from the top as far as it is asked (a paragraph's place, a part
/// to draw, a point to hit), and takes the paragraphs below as long as their text would
/// make them until it gets there: the scroll range is an estimate until then.
///
/// A document that stops being suited (a table comes in, the width goes) is told once
/// through unsuited(); whoever installed the layout gives it Qt's back.
class TEditorLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
    // Read and set by the editor's text control by this name, as on Qt's layout.
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)
public:
    explicit TEditorLayout(QTextDocument *doc);

    /// Whether doc's layout can be this one.
    static bool suits(const QTextDocument &doc);
    /// Lays out the whole of doc, whichever layout it has (Qt's lays out all when asked
    /// for its size; this one only estimates the part below what it was asked for).
    static void layOutWhole(const QTextDocument &doc);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    /// The size as far as known: laid out down to where it was asked, estimated below.
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    /// Lays out every paragraph from the top down to the one at position.
    void layOutTo(int position) const;
    /// The first position not laid out yet (the document's length when all is).
    int laidOutTo() const;

    int cursorWidth() const { return m_cursorWidth; }
    void setCursorWidth(int width) { m_cursorWidth = width; }

signals:
    /// The document no longer suits this layout (see suits()).
    void unsuited();

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void resizeInlineObject(
        QTextInlineObject item, int posInDocument, const QTextFormat &format) override;
    void timerEvent(QTimerEvent *event) override;

private:
    /// One paragraph: how far it takes the flow down (the space above it and its lines),
    /// in 64ths of a pixel, and whether that is laid out or estimated.
    struct Entry {
        int spacing = 0; ///< the space above its lines
        int extent = 0;
        int right = 0; ///< its widest line's right end and right margin, in the frame
        bool laidOut = false;
    };
    /// Paragraphs in a run whose extents are summed together.
    static constexpr int Run = 128;

    void resetAll();
    void layOutEntry(int index, const QTextBlock &block) const;
    int estimate(const QTextBlock &block) const;
    /// The space above block (the larger of its top margin and the bottom margin of the
    /// paragraph before it), none for the first one.
    int spacingAbove(const QTextBlock &block) const;
    /// Where the flow reaches the top of entry index (its space above included).
    qint64 topOf(int index) const;
    /// The entry whose span holds y (in 64ths of a pixel), or the last one.
    int entryAt(qint64 y) const;
    /// Lays out from the top down to the entry index.
    void layOutToEntry(int index) const;
    /// Lays out entries from the top until the flow reaches y.
    void layOutToY(qint64 y) const;
    /// Places block's lines where the flow puts them now.
    void place(const QTextBlock &block, int index) const;
    void placeAt(const QTextBlock &block, qint64 y) const;
    void sumRuns() const;
    void touched(int index) const;
    qint64 flowHeight() const;
    void reportSize();
    void reportSizeSoon() const;
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block,
        const QRectF &textClip) const;
    /// Whether the document still suits, count paragraphs from first changed; tells
    /// unsuited() once when it does not.
    bool checkSuited(const QTextBlock &first, int count);
    bool tellSuited(bool suited);

    QTextDocument m_imageSource; ///< lends Qt's own picture handler
    TParagraphLayout::Frame m_frame;
    mutable std::vector<Entry> m_entries;
    mutable std::vector<qint64> m_runs; ///< the sum of each run's extents
    mutable int m_runsValid = 0; ///< runs before this one are summed
    mutable int m_frontier = 0; ///< entries before this one are all laid out
    mutable int m_widest = 0; ///< the largest right end of the entries
    mutable bool m_widestKnown = true; ///< false: the entry that had it changed
    mutable qint64 m_perCharacter = 0; ///< estimate: 64ths of a pixel per character
    mutable qint64 m_sumCharacters = 0; ///< of the paragraphs laid out, for the estimate
    mutable qint64 m_sumExtents = 0;
    mutable bool m_frontierMoved = false; ///< laid out further since the size was told
    int m_lineEstimate = 0;
    qreal m_dpiScale = 0; ///< of the device the entries were laid out for
    int m_cursorWidth = 1;
    QBasicTimer m_sizeTimer;
    QSizeF m_reportedSize;
    bool m_unsuited = false;
    bool m_sized = false; ///< the entries' heights were estimated for a width
};
