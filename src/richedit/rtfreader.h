#pragma once

#include "tresult.h"

#include <QByteArray>

class QIODevice;
class QTextCursor;
class QTextDocument;

/// Reads RTF as Windows word processors write it into Qt's text document.
/// Depends on QtGui only; never opens dialogs.
///
/// A read fails only when nothing usable could be read (an empty file, or one
/// that is not RTF); the document or cursor is then untouched. Recoverable
/// damage is skipped and named in the result's warnings, one sentence for
/// each kind ("2 pictures cannot be shown; ...").
class RtfReader {
public:
    /// Replaces the whole content of document with the RTF in data.
    static TResult read(const QByteArray &data, QTextDocument &document);
    static TResult read(QIODevice &device, QTextDocument &document);
    /// Reads only the document's beginning: its paragraphs up to the first one outside
    /// tables that ends at characters or later, as a long document's first pages are
    /// shown while the whole is read (all of it for a negative count). complete, when
    /// given, tells whether that was all of it.
    static TResult readBeginning(
        const QByteArray &data, QTextDocument &document, int characters, bool *complete);

    /// Inserts the RTF in data at cursor (replacing its selection), as a
    /// paste or a "selected text as RTF" write does.
    static TResult insert(const QByteArray &data, QTextCursor &cursor);

    /// True when data starts (after white space) like an RTF document: "{\rtf".
    static bool looksLikeRtf(const QByteArray &data);
};
