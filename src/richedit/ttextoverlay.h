#pragma once

#include <QList>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>

class QTextDocument;

/// A second display overlay on the editor's block layouts, beside the one that
/// hides hidden text (THiddenTextHighlighter, which owns the layouts' formats
/// and merges this one's ranges after its own). Like that one it changes only
/// what the screen shows: the document, its formats, saving, page pictures and
/// exports never see it.
class TTextOverlay {
public:
    virtual ~TTextOverlay() = default;

    /// The document the display follows from now on; nullptr for none.
    virtual void setDocument(QTextDocument *document) = 0;
    /// Every change of the document's contents, before the touched blocks'
    /// overlay is rebuilt.
    virtual void contentsChange(int from, int removed, int added) = 0;
    /// Appends this overlay's ranges for block (offsets in the block).
    virtual void appendFormats(
        const QTextBlock &block, QList<QTextLayout::FormatRange> &ranges) const = 0;
    /// The paragraphs lost what was kept with them (the document got a new layout, which
    /// frees each paragraph's layout and data); the text is the same.
    virtual void blocksReset() { }

protected:
    /// Has the display take this overlay's ranges again for the blocks that
    /// touch positions [from, to]; nothing while no display holds the overlay.
    void refresh(int from, int to)
    {
        if (m_refresh) m_refresh(from, to);
    }

private:
    friend class THiddenTextHighlighter;
    std::function<void(int, int)> m_refresh;
};
