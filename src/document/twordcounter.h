#pragma once

#include "tformatrules.h"

#include <QObject>
#include <QPointer>
#include <QTextBlock>

#include <vector>

class QTextDocument;

/// The word and character count of one document, kept paragraph by paragraph.
///
/// The first Count() counts every paragraph; after that each change of the document
/// recounts only the paragraphs it touched, so a key costs what it changed rather than
/// the document's length. The totals always equal counting every paragraph's text with
/// TFormatRules::CountWords, each paragraph end adding two characters (CR LF).
/// A document that has no layout yet reports no edit ranges; its count is then taken
/// afresh at each Count() after a change. The counter watches the document it is given and must not
/// outlive it in use; once the document is gone, Count() is empty.
class TWordCounter : public QObject {
    Q_OBJECT
public:
    explicit TWordCounter(QTextDocument *document, QObject *parent = nullptr);

    QTextDocument *Document() const { return m_document; }
    TFormatRules::WordCount Count();
    /// Takes a count afresh a slice at a time: counts paragraphs for about budgetMs and
    /// tells whether the count is whole, Count() then answering at once. An edit
    /// meanwhile starts the slices over.
    bool CountSome(int budgetMs);

private:
    void contentsChange(int position, int removed, int added);
    void recountAll();

    QPointer<QTextDocument> m_document;
    /// One entry per block in document order, the paragraph end not included.
    std::vector<TFormatRules::WordCount> m_blocks;
    /// The sum of m_blocks.
    TFormatRules::WordCount m_sum;
    /// False until the first Count() and after a change too large to follow: the next
    /// Count() then counts everything again.
    bool m_valid = false;
    /// Changes followed since the last Count(); a load or a long macro makes many, which
    /// are cheaper to count once afterwards than to follow one by one.
    int m_changesSinceCount = 0;
    /// A document without a layout tells that it changed but not where; such a change
    /// is taken as a change of all.
    bool m_sawChange = false;
    /// The next paragraph to count while a count is taken in slices.
    QTextBlock m_nextBlock;
};
