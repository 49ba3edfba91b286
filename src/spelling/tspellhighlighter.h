#pragma once

#include "tspellchecker.h"
#include "ttextoverlay.h"

#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTimer>

#include <memory>

class QTextDocument;

/// The red wavy underline under misspelt words: a display overlay
/// (TTextOverlay) that never enters the document. Words in links and in
/// hidden text are not flagged.
///
/// Checking never holds up typing: an edit re-checks only the paragraphs it
/// touched, as part of the edit when it was made at the caret and is small, else
/// once the event that made it is done; then the visible paragraphs
/// (setVisibleRange()), then the rest of the document in slices of a few
/// milliseconds while the event loop is idle. The word being typed at the
/// caret is left alone until the caret leaves it. What is found far from the
/// visible text goes on the screen when it scrolls near (a layout whose
/// formats change is laid out again, which costs more than the check).
class TSpellHighlighter : public QObject, public TTextOverlay {
    Q_OBJECT
public:
    explicit TSpellHighlighter(QObject *parent = nullptr);
    ~TSpellHighlighter() override;

    /// The checker to ask; nullptr or one without a dictionary flags nothing.
    /// Every paragraph is checked again.
    void setChecker(std::shared_ptr<TSpellChecker> checker);
    std::shared_ptr<TSpellChecker> checker() const { return m_checker; }
    /// Off: the underline goes away and nothing is checked.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    /// Positions [from, to] are on screen: they are checked before the rest.
    void setVisibleRange(int from, int to);
    /// Where the caret is (the word being typed there is not flagged yet).
    void setCaretPosition(int position);
    /// Checks every paragraph again (after a word was ignored or added).
    void recheckAll();

    /// The flagged word that contains position, or ends there; false when none.
    /// Positions are the document's.
    bool misspeltAt(int position, TWordSpan *word);
    /// The first flagged word starting at or after from, checking paragraphs
    /// that are not yet checked on the way; false at the end of the document.
    bool nextMisspelt(int from, TWordSpan *word);
    /// True when no paragraph waits to be checked.
    bool isIdle() const;
    /// While held, the rest of the document is not checked in the background (edits
    /// and the visible paragraphs still are), so that other background work goes first.
    void setBackgroundHeld(bool held);

    // TTextOverlay
    void setDocument(QTextDocument *document) override;
    void contentsChange(int from, int removed, int added) override;
    void blocksReset() override;
    void appendFormats(
        const QTextBlock &block, QList<QTextLayout::FormatRange> &ranges) const override;

signals:
    /// The background pass reached the end of the document.
    void CheckingFinished();
    /// The display follows another document (a file was loaded).
    void DocumentReplaced();

private:
    /// Shows the changed marks of the blocks touching [from, to], or notes them for the
    /// end of the running pass.
    void show(int from, int to);
    void beginPass();
    void endPass();
    void runQuickPass();
    void runSlice();
    void checkBlock(const QTextBlock &block, bool deferCaretWord);
    /// Checks the blocks from first to the edit's end during the edit, when they are few;
    /// false (nothing checked) otherwise.
    bool checkInEdit(const QTextBlock &first);
    bool isFresh(const QTextBlock &block) const;
    bool nearView(const QTextBlock &block) const;
    void startBackground();

    QPointer<QTextDocument> m_document;
    std::shared_ptr<TSpellChecker> m_checker;
    bool m_enabled = true;
    int m_generation = 1; ///< a paragraph checked in another generation is checked again
    QList<std::pair<int, int>> m_touched; ///< edited ranges waiting for the quick pass
    /// While a pass runs, the range its changed blocks span, shown once at its end: each
    /// showing lays the document out again from there on.
    int m_showFrom = -1;
    int m_showTo = -1;
    bool m_batching = false;
    int m_visibleFrom = 0;
    int m_visibleTo = -1;
    int m_caret = -1;
    int m_lastEditEnd = -1;
    int m_deferredBlock = -1; ///< the paragraph whose caret word waits, by position
    int m_scanPosition = -1; ///< where the background pass goes on; -1 when it is done
    QTimer m_quickTimer;
    QTimer m_sliceTimer;
    bool m_backgroundHeld = false;
    QTextCharFormat m_format;
};
