#pragma once

#include "tresult.h"

class QTextDocument;
class TZipReader;

/// Reads OpenDocument text documents (.odt, OpenDocument 1.2 and 1.3) into a
/// text document: spans with their character formats, paragraph formats,
/// common and automatic styles with their inheritance and the default
/// styles, lists, tables with spanned and covered cells, borders and
/// backgrounds, pictures in frames (EMF and WMF drawn by the RTF picture
/// players), links, page breaks, the first page style's size and margins,
/// its header and footer as text beside the body, and notes as text at the end.
///
/// The read fails, leaving the document untouched, only when the archive has
/// no readable content part. Anything else that cannot be shown is skipped
/// and named in the warnings.
class TOdtReader {
public:
    /// True when the archive's "mimetype" entry names an OpenDocument text.
    static bool isOdt(TZipReader &zip);
    /// Replaces document's content with the document in zip.
    static TResult read(TZipReader &zip, QTextDocument &document);
};
