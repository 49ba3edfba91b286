#pragma once

#include "tresult.h"

#include <QByteArray>

class QTextDocument;

/// The package formats word processors exchange documents in.
enum class OpenDocumentFormat {
    None, ///< not a package document (or not one of these)
    Docx, ///< Office Open XML WordprocessingML, ".docx"
    Odt, ///< OpenDocument text, ".odt"
};

/// Reading .docx and .odt documents into a QTextDocument and writing .odt,
/// for the document files. Needs QtGui only and never opens dialogs.
///
/// Reading is bounded: the archive's entries inflate within one budget
/// (TZipReader), no XML part may declare a DTD and entity expansion is
/// capped, and tables, cells and picture work have the RTF reader's limits.
class TOpenDocument {
public:
    /// The format content holds, by what is in it: a zip archive with a
    /// WordprocessingML main part, or one whose "mimetype" names an
    /// OpenDocument text. None for anything else.
    static OpenDocumentFormat sniff(const QByteArray &content);

    /// Replaces document's content with the .docx or .odt document in content
    /// (whichever it is). Fails, leaving the document untouched, when content
    /// is neither or its main part cannot be read; recoverable damage and what
    /// cannot be shown come back as warnings. The document is then unmodified.
    static TResult read(const QByteArray &content, QTextDocument &document);

    /// The .odt package of document.
    static TResult writeOdt(const QTextDocument &document, QByteArray *out);
};
