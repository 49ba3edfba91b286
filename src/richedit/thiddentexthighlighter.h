#pragma once

#include <QObject>
#include <QPointer>
#include <QTextCharFormat>

#include <functional>

class QTextDocument;
class TTextOverlay;

/// Hides text with the Hidden character property on screen, and greys text with
/// the Disabled property: its characters
/// take no width and draw nothing, yet stay in the document (positions, Text(),
/// saving and undo see them as they are). The look is an overlay on the
/// blocks' layouts (QTextLayout::setFormats); the document's formats are never
/// changed. Only blocks whose hidden runs change are laid out again, and a
/// document none of whose formats hides or greys text costs one look at each
/// of its formats rather than at each fragment.
///
/// A second overlay (TTextOverlay, e.g. the spelling underline) may share the
/// layouts: its ranges are merged after the hidden runs'.
class THiddenTextHighlighter : public QObject {
    Q_OBJECT
public:
    explicit THiddenTextHighlighter(QObject *parent = nullptr);

    /// Follows document from now on; its hidden text is hidden at once.
    void setDocument(QTextDocument *document);
    /// Sets the look of every paragraph again: their layouts and data were made anew
    /// (the document got another layout).
    void refresh();

    /// Merges overlay's ranges into the layouts from now on (nullptr: none).
    /// The overlay must outlive this highlighter or be removed first.
    void setOverlay(TTextOverlay *overlay);

    /// before is called with the range of paragraphs just before they are laid out
    /// again, after once it is done. Paragraphs not laid out yet whose look changed are
    /// announced with before alone: the document's layout takes them in with a later
    /// change.
    void setRelayoutHooks(
        std::function<void(int from, int length)> before, std::function<void()> after)
    {
        m_beforeRelayout = std::move(before);
        m_afterRelayout = std::move(after);
    }

    /// The overlay that hides a run.
    static QTextCharFormat hiddenFormat();

private:
    void contentsChange(int from, int removed, int added);
    /// How update() has the changed blocks laid out again.
    enum class Relayout {
        Marked, ///< marks them dirty: the document's layout walks every later block
        InEdit, ///< nothing: called from the document's change, whose layout follows
        Quiet, ///< marks them dirty without the document's change signals
    };
    void update(int from, int to, Relayout relayout = Relayout::Marked);

    QPointer<QTextDocument> m_document;
    TTextOverlay *m_overlay = nullptr;
    std::function<void(int, int)> m_beforeRelayout;
    std::function<void()> m_afterRelayout;
    QMetaObject::Connection m_connection;
    bool m_updating = false;
};
