#include "tdocumentsnapshot.h"

#include "rtfpicture.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QThread>

namespace {
// A piece holds at least this many characters (unless the text ends first): small
// enough that one takes well under a millisecond, large enough that a long document is not
// thousands of pieces.
constexpr int PieceCharacters = 4096;

int textEnd(const QTextDocument &document)
{
    return document.characterCount() - 1;
}
} // namespace

TDocumentSnapshot::TDocumentSnapshot(QTextDocument *source)
    : m_source(source)
{
    if (!source) return;
    (void)source->documentLayout();
    m_connection = QObject::connect(source, &QTextDocument::contentsChange, source,
        [this](int position, int removed, int added) { contentsChange(position, removed, added); });
}

TDocumentSnapshot::~TDocumentSnapshot()
{
    QObject::disconnect(m_connection);
}

void TDocumentSnapshot::contentsChange(int position, int removed, int added)
{
    // A piece that reaches the edit is taken again: also one that only touches it, as
    // text typed at a piece's end goes into its last paragraph.
    const int delta = added - removed;
    m_complete = false;
    for (qsizetype i = m_pieces.size() - 1; i >= 0; --i) {
        Piece &p = m_pieces[i];
        if (p.end < position) break;
        if (p.start > position + removed) {
            p.start += delta;
            p.end += delta;
        } else {
            m_pieces.removeAt(i);
        }
    }
}

bool TDocumentSnapshot::firstGap(int *start, int *end, int *index) const
{
    const int last = textEnd(*m_source);
    if (m_pieces.isEmpty()) {
        *start = 0;
        *end = last;
        *index = 0;
        return true;
    }
    int at = 0;
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        if (m_pieces[i].start > at) {
            *start = at;
            *end = m_pieces[i].start;
            *index = int(i);
            return true;
        }
        at = m_pieces[i].end;
    }
    if (at >= last) return false;
    *start = at;
    *end = last;
    *index = int(m_pieces.size());
    return true;
}

// The first place at or after from where the piece that starts at start may end: the
// end of a paragraph of the document's own text (not of a table cell) after which no
// list that started in the piece goes on; else the text's end. A list cut in two would
// become two lists, numbered each from 1.
int TDocumentSnapshot::nextCut(int start, int from) const
{
    const QTextDocument &doc = *m_source;
    const QTextFrame *root = doc.rootFrame();
    const int last = textEnd(doc);
    int listEnd = -1; // where the last item of the lists seen so far starts
    for (QTextBlock b = doc.findBlock(start); b.isValid(); b = b.next()) {
        if (const QTextList *list = b.textList(); list && list->count() > 0)
            listEnd = qMax(listEnd, list->item(list->count() - 1).position());
        const int separator = b.position() + b.length() - 1;
        if (separator >= last) break;
        if (separator < from || separator < listEnd) continue;
        // A paragraph end of the top level: a frame's start and end marks are never one.
        if (doc.characterAt(separator) == QChar::ParagraphSeparator
            && doc.frameAt(separator) == root)
            return separator;
    }
    return last;
}

TDocumentSnapshot::Piece TDocumentSnapshot::copy(int start, int end) const
{
    const QTextDocument &doc = *m_source;
    // A cursor that moves lays its paragraph out, and every paragraph before it that is
    // not laid out yet; inside an edit block it does not. The block changes nothing, and
    // the signals its end sends for nothing are not passed on.
    const QSignalBlocker quiet(m_source.data());
    QTextCursor cursor(m_source.data());
    cursor.beginEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    Piece piece;
    piece.start = start;
    piece.end = end;
    piece.text = std::make_shared<QTextDocument>();
    piece.text->setUndoRedoEnabled(false);
    // Made here, as the document's objects are made on its thread; the thread that
    // builds the copy reads them only.
    (void)piece.text->rootFrame();
    QTextCursor(piece.text.get()).insertFragment(cursor.selection());
    cursor.endEditBlock();
    QSet<QTextList *> lists;
    // The paragraph whose end the piece starts with belongs to the piece before.
    for (QTextBlock b = doc.findBlock(start > 0 ? start + 1 : 0);
         b.isValid() && b.position() <= end; b = b.next()) {
        if (QTextList *list = b.textList(); list && !lists.contains(list)) {
            lists.insert(list);
            piece.lists << list;
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                for (const RtfPicture::Resource &r :
                    RtfPicture::resourcesOf(doc, format.toImageFormat()))
                    piece.resources << TDocumentPieces::Resource { r.type, r.name, r.value };
        }
    }
    return piece;
}

// A list the text gained in several pieces (an edit made a paragraph an item of a list
// elsewhere) would come out as several lists: the pieces from the first to the last it
// is in are taken again, as one.
bool TDocumentSnapshot::dropSplitLists()
{
    QHash<const QTextList *, qsizetype> firstPiece;
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        for (const QPointer<QTextList> &list : std::as_const(m_pieces[i].lists)) {
            if (!list) continue;
            const auto it = firstPiece.constFind(list.data());
            if (it == firstPiece.constEnd()) {
                firstPiece.insert(list.data(), i);
            } else if (*it != i) {
                m_pieces.remove(*it, i - *it + 1);
                return true;
            }
        }
    }
    return false;
}

bool TDocumentSnapshot::Step(int budgetMs)
{
    m_complete = false;
    if (!m_source) return false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int start = 0, end = 0, index = 0;
        if (!firstGap(&start, &end, &index)) {
            if (dropSplitLists()) continue;
            m_complete = true;
            return true;
        }
        const int cut = qMin(end, nextCut(start, start + PieceCharacters));
        m_pieces.insert(index, copy(start, cut));
        if (clock.elapsed() >= budgetMs) return false;
    }
}

bool TDocumentSnapshot::IsComplete() const
{
    return m_complete && m_source;
}

TDocumentPieces TDocumentSnapshot::Take(QThread *thread)
{
    TDocumentPieces out;
    if (!IsComplete()) return out;
    const QTextDocument &doc = *m_source;
    QSet<std::pair<int, QUrl>> seen;
    for (Piece &p : m_pieces) {
        if (thread) p.text->moveToThread(thread);
        out.text << p.text;
        for (const TDocumentPieces::Resource &r : std::as_const(p.resources))
            if (!seen.contains({ r.type, r.name })) {
                seen.insert({ r.type, r.name });
                out.resources << r;
            }
    }
    out.defaultFont = doc.defaultFont();
    out.rootFrameFormat = doc.rootFrame()->frameFormat();
    out.firstBlockFormat = doc.begin().blockFormat();
    out.firstCharFormat = doc.begin().charFormat();
    for (const QByteArray &name : doc.dynamicPropertyNames())
        out.properties.append({ name, doc.property(name.constData()) });
    m_pieces.clear();
    m_complete = false;
    return out;
}

std::unique_ptr<QTextDocument> TDocumentSnapshot::Build(const TDocumentPieces &pieces)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(pieces.defaultFont);
    for (const auto &[name, value] : pieces.properties)
        doc->setProperty(name.constData(), value);
    for (const TDocumentPieces::Resource &r : pieces.resources)
        doc->addResource(r.type, r.name, r.value);
    QTextCursor cursor(doc.get());
    for (const std::shared_ptr<QTextDocument> &text : pieces.text) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertFragment(QTextDocumentFragment(text.get()));
    }
    doc->rootFrame()->setFrameFormat(pieces.rootFrameFormat);
    // A copy takes the first paragraph's format from its first character, which an
    // empty paragraph does not have. Its list (or none) is the copy's own.
    QTextCursor first(doc.get());
    QTextBlockFormat format = pieces.firstBlockFormat;
    format.setObjectIndex(first.blockFormat().objectIndex());
    first.setBlockFormat(format);
    first.setBlockCharFormat(pieces.firstCharFormat);
    doc->setModified(false);
    return doc;
}
