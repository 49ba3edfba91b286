#pragma once

#include "tresult.h"
#include "ttablecontents.h"

#include <QByteArray>
#include <QString>

#include <optional>

/// Table files: the table text file and CSV. Engines only; the callers show
/// the results.
///
/// The text file holds the column count, the row count and then one cell
/// per line, column by column (all rows of column 0 from row 0 down, then
/// column 1, ...). CSV follows RFC 4180: one record per row, fields separated
/// by commas, a field with a comma, a double quote, a space or a control
/// character written in double quotes with its quotes doubled; line breaks
/// may stand inside quotes. Both are written as UTF-8 with CR LF line ends;
/// reading takes UTF-8 (with or without a byte-order mark), any other bytes
/// as Windows-1252, and CR LF, LF or CR as line ends.
///
/// Reading checks the whole file (the counts must be 1 to MaxCount each, and
/// the cells must be there) before it hands back anything: a failed read
/// leaves the output untouched.
class TTableFile {
public:
    enum class Format { Text, Csv };

    static constexpr int MaxCount = 100;
    /// Larger files are refused before they are read.
    static constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;

    /// The format a file name's extension names (".txt", ".csv", in any case).
    static std::optional<Format> formatOf(const QString &path);

    /// The text file of contents. Cells with line breaks cannot stand on one
    /// line: their breaks are written as spaces and *replacedBreaks (when
    /// given) counts such cells.
    static QByteArray writeText(const TTableContents &contents, int *replacedBreaks = nullptr);
    static QByteArray writeCsv(const TTableContents &contents);

    static TResult readText(const QByteArray &data, TTableContents *contents);
    /// Rows are the records; the columns are the most fields of any record,
    /// shorter records are filled with empty cells.
    static TResult readCsv(const QByteArray &data, TTableContents *contents);
    static TResult read(const QByteArray &data, Format format, TTableContents *contents);

    /// Writes contents in the format the extension of path names; an unknown
    /// extension writes nothing and fails saying so. An existing file is
    /// replaced only when the new one is complete. A success may carry a
    /// warning (cells whose line breaks a text file cannot keep).
    static TResult save(const QString &path, const TTableContents &contents);
    /// Reads the file at path in the format its extension names.
    static TResult load(const QString &path, TTableContents *contents);
};
