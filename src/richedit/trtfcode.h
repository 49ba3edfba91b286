#pragma once

/// @file trtfcode.h
/// RTF code as the code editor shows it, and the code put back into a document; no window.

#include "tresult.h"

#include <QByteArray>
#include <QString>

class QTextCursor;

/// RTF is a byte stream whose text beyond ASCII is escaped; the code editor
/// shows each byte as the character of the same code (ISO 8859-1), so that
/// code shown and not edited gives back exactly its bytes.
struct TRtfCode {
    /// The text the code editor shows for the RTF bytes in rtf.
    static QString toText(const QByteArray &rtf);
    /// The bytes of code; a character beyond one byte that the user typed is
    /// written as the RTF escape \uN? so that nothing is lost.
    static QByteArray fromText(const QString &code);

    /// Why the groups of rtf do not nest as an RTF document's must, or empty when
    /// they do: every group closes, none closes before it opened, and nothing but
    /// white space follows the outer group.
    static QString nestingFault(const QByteArray &rtf);
    /// Replaces the whole content of cursor's document with the RTF document in
    /// code, as one edit block, and leaves cursor after it. Empty code (white
    /// space only) empties the document. Fails with the reason, leaving the content
    /// as it was, when the groups do not nest (nestingFault()) or the reader
    /// refuses the code.
    static TResult replaceDocument(const QByteArray &code, QTextCursor &cursor);

    /// The character-spacing control words the code editor's buttons insert:
    /// 0, 1, 1.5 and 2 points (20 twips a point).
    static QString spacingCode(int twips) { return QStringLiteral("\\expndtw%1").arg(twips); }
    /// The short lesson on control words that "Tutorial" shows.
    static QString tutorialText();
};
