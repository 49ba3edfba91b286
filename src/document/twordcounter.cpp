#include "twordcounter.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {
/// More changes than this between two counts are not followed one by one.
constexpr int MaxFollowedChanges = 64;
/// An edit touching more paragraphs than this is counted again as a whole.
constexpr int MaxFollowedBlocks = 4096;

void add(TFormatRules::WordCount &sum, const TFormatRules::WordCount &part, int sign)
{
    sum.words += sign * part.words;
    sum.characters += sign * part.characters;
}
} // namespace

TWordCounter::TWordCounter(QTextDocument *document, QObject *parent)
    : QObject(parent)
    , m_document(document)
{
    if (!document) return;
    connect(document, &QTextDocument::contentsChange, this, &TWordCounter::contentsChange);
    connect(document, &QTextDocument::contentsChanged, this, [this] {
        m_nextBlock = QTextBlock(); // a count taken in slices starts over
        if (!m_sawChange) m_valid = false;
        m_sawChange = false;
    });
}

TFormatRules::WordCount TWordCounter::Count()
{
    if (!m_document) return {};
    m_changesSinceCount = 0;
    if (!m_valid || int(m_blocks.size()) != m_document->blockCount()) recountAll();
    TFormatRules::WordCount total = m_sum;
    total.characters += 2 * (int(m_blocks.size()) - 1);
    return total;
}

bool TWordCounter::CountSome(int budgetMs)
{
    if (!m_document) return true;
    if (m_valid && int(m_blocks.size()) == m_document->blockCount()) return true;
    if (!m_nextBlock.isValid()) {
        m_blocks.clear();
        m_sum = {};
        m_nextBlock = m_document->begin();
    }
    QElapsedTimer clock;
    clock.start();
    int counted = 0;
    while (m_nextBlock.isValid()) {
        m_blocks.push_back(TFormatRules::CountWords(m_nextBlock.text()));
        add(m_sum, m_blocks.back(), 1);
        m_nextBlock = m_nextBlock.next();
        if (++counted % 64 == 0 && clock.elapsed() >= budgetMs) return false;
    }
    m_valid = true;
    m_changesSinceCount = 0;
    return true;
}

void TWordCounter::recountAll()
{
    m_nextBlock = QTextBlock();
    m_blocks.clear();
    m_blocks.reserve(m_document->blockCount());
    m_sum = {};
    // The document's text in one piece, each block's text a view into it (a block's
    // positions are those of its characters there): a long document is not copied a
    // paragraph at a time.
    const QString text = m_document->toRawText();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QStringView blockText
            = QStringView(text).mid(block.position(), qMax(0, block.length() - 1));
        m_blocks.push_back(TFormatRules::CountWords(blockText));
        add(m_sum, m_blocks.back(), 1);
    }
    m_valid = true;
}

void TWordCounter::contentsChange(int position, int /*removed*/, int added)
{
    m_sawChange = true;
    if (!m_valid) return;
    if (++m_changesSinceCount > MaxFollowedChanges) {
        m_valid = false;
        return;
    }
    // The blocks from the one holding position to the one holding the end of what was
    // added are new; before the change they were the same first block up to the one
    // that is now last, shifted by the change in the block count.
    const QTextDocument &doc = *m_document;
    const int first = doc.findBlock(position).blockNumber();
    QTextBlock end = doc.findBlock(position + added);
    if (!end.isValid()) end = doc.lastBlock();
    const int lastNew = end.blockNumber();
    const int lastOld = lastNew - (doc.blockCount() - int(m_blocks.size()));
    if (first < 0 || lastOld < first - 1 || lastOld >= int(m_blocks.size())
        || lastNew - first >= MaxFollowedBlocks) {
        m_valid = false;
        return;
    }
    for (int i = first; i <= lastOld; ++i)
        add(m_sum, m_blocks[i], -1);
    std::vector<TFormatRules::WordCount> counted;
    counted.reserve(lastNew - first + 1);
    QTextBlock block = doc.findBlockByNumber(first);
    for (int i = first; i <= lastNew && block.isValid(); ++i, block = block.next()) {
        counted.push_back(TFormatRules::CountWords(block.text()));
        add(m_sum, counted.back(), 1);
    }
    const auto from = m_blocks.begin() + first;
    const auto to = m_blocks.begin() + (lastOld + 1);
    // Overwrite the common part, then insert or erase the difference.
    const std::size_t common = std::min<std::size_t>(to - from, counted.size());
    std::copy(counted.begin(), counted.begin() + common, from);
    if (counted.size() > common)
        m_blocks.insert(from + common, counted.begin() + common, counted.end());
    else
        m_blocks.erase(from + common, to);
}
