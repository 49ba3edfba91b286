#pragma once

#include "tresult.h"

class QTextDocument;
class TZipReader;

/// Reads Word documents (.docx: Office Open XML WordprocessingML, transitional
/// and strict) into a text document: runs with their character formats,
/// paragraph formats, styles with their inheritance and the document
/// defaults, lists, tables with merged cells, borders and shading, pictures
/// (EMF and WMF drawn by the RTF picture players), hyperlinks, page breaks,
/// the first section's page size and margins, its headers and footers as
/// text beside the body, and footnotes and endnotes as text at the end.
///
/// The read fails, leaving the document untouched, only when the archive has
/// no readable main document part. Anything else that cannot be shown is
/// skipped and named in the warnings.
class TDocxReader {
public:
    /// True when the archive names a WordprocessingML main document part.
    static bool isDocx(const TZipReader &zip);
    /// Replaces document's content with the document in zip.
    static TResult read(TZipReader &zip, QTextDocument &document);
};
