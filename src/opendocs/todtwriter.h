#pragma once

#include "tresult.h"

#include <QByteArray>

class QTextDocument;

/// Writes a text document as an OpenDocument text (.odt, OpenDocument 1.3).
///
/// Our own writer rather than QTextDocumentWriter's "odf": Qt's (6.4) writes
/// the covered cell of a row-spanning cell as a second spanning cell and no
/// covered cells, drops cell backgrounds, takes block margins for pixels and
/// writes no styles part, so the page size, the margins and the header and
/// footer would be lost. This one writes what the readers read: character
/// and paragraph formats, headings, lists (continued where a list goes on
/// after other paragraphs), tables with spans, widths, borders and
/// backgrounds, pictures (PNG, JPEG, EMF and WMF as they were kept, device-
/// independent bitmaps as BMP, others as PNG), links, page breaks, and the
/// document's page setup with its header and footer text. Lengths follow the
/// RTF reader: block lengths in points, table and picture widths in pixels of
/// 15 twips; tab stops count from the paragraph's indent, as LibreOffice reads
/// them. Pictures saved as their placeholders, or left out, are named in the
/// result's warnings.
class TOdtWriter {
public:
    /// The .odt package of document in *out.
    static TResult write(const QTextDocument &document, QByteArray *out);
};
