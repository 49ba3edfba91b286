#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QAbstractTextDocumentLayout;
class TEditorLayout;
class QTextDocument;
class QTimerEvent;

/// Lays out the part of an editor's document that is not shown yet in short slices
/// while the event loop is idle, in place of Qt's own background layout.
///
/// Qt lays out what is shown and what is edited at once and the rest in steps that
/// double up to 200,000 characters each: in a long document each step is a stall of a
/// tenth of a second, and all of them together take the machine from other work just
/// after a file is opened. The pacer takes over those steps: it keeps Qt's step timer
/// from reaching the layout and lays out a few thousand characters at a time until a
/// slice's time is used. While held it lays out nothing, so that other background
/// work (the pages) goes first. What the window shows, scrolls to or edits is still
/// laid out by Qt when it is needed.
///
/// It lays out only up to a horizon (the caret and some pages after it, as its editor
/// sets it): an edit makes Qt move every laid-out paragraph after it, so a long
/// document laid out to its end would make every key cost more the longer it is.
///
/// Qt's layout moves, after an edit, a few more paragraphs than it has laid out, and
/// takes those as laid out while they have no lines. Before each change the pacer lays
/// out the paragraphs just beyond Qt's own ahead of it (TParagraphLayout), so that the
/// ones it moves have their lines.
///
/// The editor's own layout (TEditorLayout) moves nothing after an edit and says how far
/// it has got: for it the pacer only lays out, in slices, up to the horizon.
class TLayoutPacer : public QObject {
public:
    explicit TLayoutPacer(QObject *parent = nullptr);

    /// Paces the layout of document from now on (nullptr: none).
    void setDocument(QTextDocument *document);
    /// While held, nothing is laid out in the background.
    void setHeld(bool held);
    bool held() const { return m_held; }
    /// Lays out in the background only up to position (-1: to the end).
    void setHorizon(int position);
    /// The layout began again from the top (a new width): so does the pacer.
    void restart();
    /// Whether the document is laid out to its end or to the horizon.
    bool complete() const;
    /// The longest a slice lays out for.
    void setSliceMs(int ms) { m_sliceMs = ms; }
    /// Before the document's layout takes in a change of [from, from + removed) into
    /// [from, from + added): lays out ahead the paragraphs that the change will move
    /// beyond those laid out. Edits call it by themselves; whoever has the document laid
    /// out again (markContentsDirty) calls it first, and changeTakenIn() after.
    void prepareChange(int from, int removed, int added);
    /// After the layout took the change in: notes where it ends now.
    void changeTakenIn();
    /// After the layout went on by itself (the last slice for now, the window painting
    /// what it shows): lays out ahead of where it ends, for a change nobody announces
    /// (the document's signals blocked).
    void keepAhead();
    /// keepAhead() once the window has rested a moment (it paints at every scroll step);
    /// at once while an announced change is still to be taken in.
    void keepAheadSoon()
    {
        if (m_changePending)
            keepAhead();
        else
            m_aheadTimer.start();
    }

    /// Whether event is the step timer of a text document layout, which runs every few
    /// milliseconds while the layout has more to do; its other timer (at once, and
    /// stopped when it has told the new size) must reach it, or it fires for ever.
    static bool isStepTimer(const QObject *layout, const QTimerEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachLayout();
    /// Whether Qt's step timer runs: the layout has more to do.
    bool layoutPending() const;
    /// The editor's own layout, when the document has it (nullptr: Qt's).
    const TEditorLayout *ownLayout() const;
    void slice();
    /// Where the background layout stops.
    int stopAt() const;
    /// Whether paragraphs can be laid out ahead of Qt's layout, and need to be.
    bool aheadPossible() const;

    QPointer<QTextDocument> m_document;
    QPointer<QAbstractTextDocumentLayout> m_layout;
    QTimer m_timer;
    QTimer m_aheadTimer;
    int m_position = 0; ///< how far the last slice asked for
    /// Where Qt's layout ends (its first paragraph not laid out) in the text as it is,
    /// and as Qt holds it: Qt does not move it with the text before it. -1: not known.
    int m_frontier = -1;
    int m_frontierRaw = -1;
    bool m_frontierKnown = false; ///< m_frontier was where Qt's layout ended before the change
    /// A change was announced (prepareChange()) and not yet taken in (changeTakenIn()).
    bool m_changePending = false;
    int m_changeFrom = -1; ///< the change being taken in, as it is after it
    int m_changeEnd = -1;
    int m_horizon = -1;
    bool m_held = false;
    int m_sliceMs = 8;
};
