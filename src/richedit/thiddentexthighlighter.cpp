#include "thiddentexthighlighter.h"

#include "richtextproperties.h"
#include "ttextoverlay.h"

#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <vector>

THiddenTextHighlighter::THiddenTextHighlighter(QObject *parent)
    : QObject(parent)
{
}

QTextCharFormat THiddenTextHighlighter::hiddenFormat()
{
    // Merged over the run's own format: every property that could show
    // (ink, highlight, lines, width, height) is set to nothing.
    QTextCharFormat f;
    f.setForeground(Qt::transparent);
    f.setBackground(Qt::transparent);
    f.setFontPointSize(0.1);
    f.setFontLetterSpacingType(QFont::PercentageSpacing);
    f.setFontLetterSpacing(0);
    f.setFontWordSpacing(0);
    f.setFontUnderline(false);
    f.setUnderlineStyle(QTextCharFormat::NoUnderline);
    f.setFontStrikeOut(false);
    f.setFontOverline(false);
    return f;
}

void THiddenTextHighlighter::setOverlay(TTextOverlay *overlay)
{
    if (m_overlay) {
        m_overlay->m_refresh = nullptr;
        m_overlay->setDocument(nullptr);
    }
    m_overlay = overlay;
    if (overlay) {
        overlay->m_refresh = [this](int from, int to) { update(from, to, Relayout::Quiet); };
        overlay->setDocument(m_document);
    }
}

void THiddenTextHighlighter::setDocument(QTextDocument *document)
{
    QObject::disconnect(m_connection);
    m_document = document;
    if (m_overlay) m_overlay->setDocument(document);
    if (!document) return;
    m_connection = connect(
        document, &QTextDocument::contentsChange, this, &THiddenTextHighlighter::contentsChange);
    // update() marks the changed blocks dirty once, as one range, after its loop. No edit
    // block around it: closing one tells the document's watchers (the word count among
    // them) that its contents changed, and a document just attached has not changed.
    update(0, document->characterCount());
}

void THiddenTextHighlighter::refresh()
{
    if (!m_document) return;
    if (m_overlay) m_overlay->blocksReset();
    update(0, m_document->characterCount());
}

void THiddenTextHighlighter::contentsChange(int from, int removed, int added)
{
    // Laying out again (markContentsDirty) reports a change too; it is ours.
    if (m_updating) return;
    if (m_overlay) m_overlay->contentsChange(from, removed, added);
    // The layout of this very change lays out the blocks touching [from, from + added]
    // once the signal returns, with the formats set here.
    update(from, from + added, Relayout::InEdit);
}

// Sets the overlay of every block that touches [from, to] to its hidden runs,
// and has the blocks whose overlay changed laid out again.
void THiddenTextHighlighter::update(int from, int to, Relayout relayout)
{
    QTextDocument *doc = m_document;
    if (!doc) return;
    static const QTextCharFormat hidden = hiddenFormat();
    static const QTextCharFormat disabled = [] {
        QTextCharFormat f;
        f.setForeground(QColor(128, 128, 128)); // disabled text shows greyed
        return f;
    }();
    m_updating = true;
    // What each of the document's formats shows as, looked up once per format rather than
    // once per fragment: a long document has few formats and many fragments.
    enum Look : qint8 { Unknown = -1, Plain, Hidden, Disabled };
    const QList<QTextFormat> formats = doc->allFormats();
    std::vector<qint8> looks(size_t(formats.size()), Unknown);
    const auto lookOf = [&](int index) {
        if (index < 0 || index >= formats.size()) return Plain;
        qint8 &look = looks[size_t(index)];
        if (look == Unknown) {
            const QTextFormat &f = formats.at(index);
            look = f.boolProperty(RichTextProperty::Hidden)  ? Hidden
                : f.boolProperty(RichTextProperty::Disabled) ? Disabled
                                                             : Plain;
        }
        return Look(look);
    };
    // A range longer than the list of formats is first checked against the formats
    // themselves: when none of them hides or greys text, no fragment needs a look.
    bool anyMarked = true;
    if (to - from > formats.size()) {
        anyMarked = false;
        for (int i = 0; i < formats.size() && !anyMarked; ++i)
            anyMarked = lookOf(i) != Plain;
    }
    int dirtyFrom = -1, dirtyTo = -1; // the blocks to lay out again, marked together
    // Blocks not laid out whose formats changed: the document notes them as changed, and
    // its layout takes them in with whatever change comes next, announced or not.
    int pendingFrom = -1, pendingTo = -1;
    const auto layOutAgain = [&] {
        if (dirtyFrom < 0) return;
        // A quiet update (the second overlay, which changes without any edit)
        // only lays out again: the document's change signals would tell the
        // window its text changed and have the pages rebuilt for nothing.
        const QSignalBlocker blocker(relayout == Relayout::Quiet ? doc : nullptr);
        if (m_beforeRelayout) m_beforeRelayout(dirtyFrom, dirtyTo - dirtyFrom);
        doc->markContentsDirty(dirtyFrom, dirtyTo - dirtyFrom);
        if (m_afterRelayout) m_afterRelayout();
        dirtyFrom = dirtyTo = -1;
    };
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        QTextLayout *layout = block.layout();
        if (!layout) continue;
        QList<QTextLayout::FormatRange> ranges;
        if (anyMarked) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid()) continue;
                switch (lookOf(fragment.charFormatIndex())) {
                case Hidden:
                    ranges.append(
                        { fragment.position() - block.position(), fragment.length(), hidden });
                    break;
                case Disabled:
                    ranges.append(
                        { fragment.position() - block.position(), fragment.length(), disabled });
                    break;
                default:
                    break;
                }
            }
        }
        if (m_overlay) m_overlay->appendFormats(block, ranges);
        if (ranges == layout->formats()) continue;
        // New formats take a layout's lines away: whether it was laid out is asked first.
        const bool laidOut = layout->lineCount() > 0;
        layout->setFormats(ranges);
        if (relayout == Relayout::InEdit) continue;
        // A paragraph not laid out yet takes its formats when it is: marking it would
        // lay out, at once, every paragraph between it and the ones laid out (in a long
        // document, most of it).
        if (!laidOut) {
            layOutAgain();
            if (pendingFrom < 0) pendingFrom = block.position();
            pendingTo = block.position() + block.length();
            continue;
        }
        if (dirtyFrom < 0) dirtyFrom = block.position();
        dirtyTo = block.position() + block.length();
    }
    layOutAgain();
    if (pendingFrom >= 0 && m_beforeRelayout)
        m_beforeRelayout(pendingFrom, pendingTo - pendingFrom);
    m_updating = false;
}
