#pragma once

#include <QString>

class QTextDocument;

/// The language a document file names for its text (RTF \\deflang, else the
/// first \\lang of the text), kept with the document as a Windows language
/// identifier (LCID). The spelling checker starts with it.
class TDocumentLanguage {
public:
    /// The language held with document; 0 when the file named none.
    static int of(const QTextDocument &document);
    /// Holds lcid with document (0: none). Does not touch the modified flag.
    static void set(QTextDocument &document, int lcid);
    /// The locale name of lcid ("en_GB" for 2057); empty for one not known.
    static QString localeName(int lcid);
};
