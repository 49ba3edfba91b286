#pragma once

#include <QByteArray>

class QTextCursor;
class QTextTable;
class TTableData;

/// A table of the table editor as a table of a text document, so that its
/// text stays editable: the same cells and texts, column widths, background
/// colours, alignments and fonts, and outlines as the picture of the table
/// has (black around header cells, silver between body cells). Row heights
/// are not kept: a text table's rows grow with their text.
class TTableDocument {
public:
    /// Inserts the table at cursor, replacing its selection; the cursor ends
    /// after the table.
    static QTextTable *insert(QTextCursor &cursor, const TTableData &table);
    /// An RTF document holding the table alone, as the editor's paste of RTF
    /// and every other word processor read it.
    static QByteArray toRtf(const TTableData &table);
};
