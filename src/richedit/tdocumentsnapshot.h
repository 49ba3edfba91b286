#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTextFormat>
#include <QTextFrameFormat>
#include <QUrl>
#include <QVariant>

#include <memory>

class QTextDocument;
class QTextList;
class QThread;

/// The parts of a document a snapshot took: the text in pieces and what the document
/// holds beside its text. A value; handed to another thread, it is used there alone.
struct TDocumentPieces {
    struct Resource {
        int type = 0;
        QUrl name;
        QVariant value;
    };
    /// The text, in order, a document each. Each piece after the first starts with the
    /// paragraph end before its first paragraph, which carries that paragraph's format.
    QList<std::shared_ptr<QTextDocument>> text;
    /// The pictures' images and kept bytes the text refers to.
    QList<Resource> resources;
    QFont defaultFont;
    QTextFrameFormat rootFrameFormat;
    /// The first paragraph's formats, which a copy of an empty first paragraph lacks.
    QTextBlockFormat firstBlockFormat;
    QTextCharFormat firstCharFormat;
    /// Values the program keeps with the document (its page setup, its language).
    QList<std::pair<QByteArray, QVariant>> properties;
    bool isEmpty() const { return text.isEmpty(); }
};

/// A copy of a document taken a slice at a time, for work on another thread (writing a
/// recovery file) while the user goes on editing.
///
/// Copying a long document at once (QTextDocument::clone()) holds its thread for as long
/// as the document is long: over half a second for 300 pages. A snapshot copies pieces of
/// whole top-level paragraphs and tables instead, each Step() for about the time it is
/// given. The document may be edited between steps: an edit drops the pieces it touched
/// and moves the later ones, and the next steps take the dropped text again, so that
/// typing in one place costs a piece, not a new start. A table is never split; a very
/// long one is one long step.
///
/// Contract: Step() and Take() run on the document's thread, which also edits it. The
/// document reports its edits only once it has a layout, so the snapshot gives it one.
/// The document may go away at any time: the snapshot then stays incomplete. Build()
/// runs on the thread Take() gave the pieces to.
class TDocumentSnapshot {
public:
    explicit TDocumentSnapshot(QTextDocument *source);
    ~TDocumentSnapshot();
    TDocumentSnapshot(const TDocumentSnapshot &) = delete;
    TDocumentSnapshot &operator=(const TDocumentSnapshot &) = delete;

    QTextDocument *Source() const { return m_source; }
    /// Copies pieces for about budgetMs milliseconds (at least one piece); true once the
    /// pieces match the whole document as it is now.
    bool Step(int budgetMs);
    bool IsComplete() const;
    /// The pieces of a complete copy, with the document's other values as they are now,
    /// handed to thread (this thread when null) to be built there; the snapshot starts
    /// again from nothing. Empty when the copy is not complete.
    TDocumentPieces Take(QThread *thread = nullptr);

    /// The document pieces make, laid out nowhere and without undo. A copy of a document
    /// written as RTF gives the bytes the document itself gives.
    static std::unique_ptr<QTextDocument> Build(const TDocumentPieces &pieces);

    /// How many pieces are held now (tests).
    int PieceCount() const { return int(m_pieces.size()); }

private:
    struct Piece {
        int start = 0; ///< 0, or the position of the paragraph end it starts with
        int end = 0; ///< the position where the next piece starts, or the text's end
        std::shared_ptr<QTextDocument> text;
        QList<TDocumentPieces::Resource> resources;
        QList<QPointer<QTextList>> lists;
    };
    void contentsChange(int position, int removed, int added);
    /// Where the text the pieces do not cover starts, and the index of the piece after it.
    bool firstGap(int *start, int *end, int *index) const;
    int nextCut(int start, int from) const;
    Piece copy(int start, int end) const;
    bool dropSplitLists();

    QPointer<QTextDocument> m_source;
    QMetaObject::Connection m_connection;
    QList<Piece> m_pieces;
    bool m_complete = false;
};
