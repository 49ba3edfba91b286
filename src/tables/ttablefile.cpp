/*
 * Reads and writes a table's cells as the table text file or as CSV, and loads or saves them by
 * file path. save and load pick the format from the path's extension with formatOf, then hand the
 * bytes to a writer or, through read, to readText or readCsv. Both readers decode the bytes with
 * decode and check the whole input before they move a finished TTableContents into the caller's
 * output, so a failure leaves it as it was. The writers build the file as a QString with CR LF
 * line ends and return it as UTF-8.
 */
#include "ttablefile.h"

#include "codepage.h"
#include "tsavefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// UTF-8 when the bytes are UTF-8, Windows-1252 otherwise, as the tables of
// other programs on other systems come.
QString decode(const QByteArray &data)
{
    QByteArrayView bytes(data);
    // A leading UTF-8 byte-order mark is dropped before either decoding, so it never becomes the
    // first character of the first line.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Any invalid sequence sets hasError, and then the whole input is read as Windows-1252
    // instead; pure ASCII is valid UTF-8 and reads the same either way.
    if (!utf8.hasError()) return text;
    return CodePage::decode(bytes.data(), bytes.size(), 1252);
}

QString countFault(const QString &what, int count)
{
    // Example: countFault("columns", 0) gives "The file gives the table 0 columns; a table has 1
    // to 100.", as MaxCount is 100.
    return QStringLiteral("The file gives the table %1 %2; a table has 1 to %3.")
        .arg(count)
        .arg(what)
        .arg(TTableFile::MaxCount);
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Splits text at CR LF, LF and CR. A line break at the very end ends the last
// line and starts none.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Example: "a\r\nb\n\nc" gives "a", "b", "" and "c"; "a\n" gives only "a", and an empty text
    // gives no lines.
    for (qsizetype i = 0; i < n; ++i) {
        if (!isLineBreak(text.at(i))) continue;
        lines << text.mid(start, i - start);
        // CR followed by LF is one break: skipping the LF keeps it from ending an extra empty
        // line.
        if (text.at(i) == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // When the text ends in a break, start equals n and no line is added.
    if (start < n) lines << text.mid(start);
    return lines;
}

std::optional<int> parseCount(const QString &line)
{
    bool ok = false;
    // Surrounding whitespace is ignored; anything else that is not a whole decimal number, such as
    // "12a" or an empty line, gives no value.
    const int value = line.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

bool needsQuotes(const QString &cell)
{
    // Control characters include CR, LF and Tab, so a cell with line breaks is written quoted and
    // its breaks survive in CSV.
    for (QChar c : cell) {
        // A byte-order mark at the start of a file would be taken for the encoding's.
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char(' ')
            || c.category() == QChar::Other_Control || c == QChar::ByteOrderMark)
            return true;
    }
    return false;
}

} // namespace

std::optional<TTableFile::Format> TTableFile::formatOf(const QString &path)
{
    // suffix is the text after the last dot, so "T.CSV" is CSV, but "t.csv.bak" and a name without
    // a dot have no format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt")) return Format::Text;
    if (suffix == QLatin1String("csv")) return Format::Csv;
    return std::nullopt;
}

QByteArray TTableFile::writeText(const TTableContents &contents, int *replacedBreaks)
{
    QString out;
    out += QString::number(contents.columns) + QLatin1String("\r\n");
    out += QString::number(contents.rows) + QLatin1String("\r\n");
    int replaced = 0;
    for (int c = 0; c < contents.columns; ++c) {
        for (int r = 0; r < contents.rows; ++r) {
            QString cell = contents.cell(r, c);
            if (std::any_of(cell.cbegin(), cell.cend(), isLineBreak)) {
                // Counts cells, not breaks: a cell with three breaks adds one.
                ++replaced;
                // CR LF goes first so that one break becomes one space: "a\r\nb" gives "a b", not
                // "a  b".
                cell.replace(QLatin1String("\r\n"), QLatin1String(" "));
                cell.replace(QLatin1Char('\r'), QLatin1Char(' '));
                cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
            }
            out += cell + QLatin1String("\r\n");
        }
    }
    // Set even when it is zero, so the caller need not initialise it.
    if (replacedBreaks) *replacedBreaks = replaced;
    return out.toUtf8();
}

QByteArray TTableFile::writeCsv(const TTableContents &contents)
{
    QString out;
    for (int r = 0; r < contents.rows; ++r) {
        if (contents.columns == 1 && contents.cell(r, 0).isEmpty()) {
            // An empty line would read as no record at the end of a file.
            out += QLatin1String("\"\"\r\n");
            continue;
        }
        for (int c = 0; c < contents.columns; ++c) {
            // Fields are separated, not terminated: a row of n cells writes n − 1 commas.
            if (c) out += QLatin1Char(',');
            const QString cell = contents.cell(r, c);
            if (needsQuotes(cell)) {
                QString quoted = cell;
                // A cell holding a"b is written as "a""b", and readCsv turns the doubled quote
                // back into one.
                quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
                out += QLatin1Char('"') + quoted + QLatin1Char('"');
            } else {
                out += cell;
            }
        }
        out += QLatin1String("\r\n");
    }
    return out.toUtf8();
}

TResult TTableFile::readText(const QByteArray &data, TTableContents *contents)
{
    const QStringList lines = splitLines(decode(data));
    // Fewer than two lines cannot hold both counts; an empty file has no lines at all.
    if (lines.size() < 2)
        return TResult::failure(
            QStringLiteral("The file is no table text file: it lacks the column and row counts."));
    const std::optional<int> columns = parseCount(lines[0]);
    const std::optional<int> rows = parseCount(lines[1]);
    if (!columns || !rows)
        return TResult::failure(QStringLiteral(
            "The file is no table text file: its first two lines are not the column and row "
            "counts."));
    // Both counts are bounded before they are multiplied, so cellCount is at most MaxCount ×
    // MaxCount and cannot overflow.
    if (*columns < 1 || *columns > MaxCount)
        return TResult::failure(countFault(QStringLiteral("columns"), *columns));
    if (*rows < 1 || *rows > MaxCount)
        return TResult::failure(countFault(QStringLiteral("rows"), *rows));
    const int cellCount = *columns * *rows;
    // Example: a 2 × 3 table needs 6 cell lines; a file of 7 lines holds only 5 and fails.
    const int present = int(lines.size()) - 2;
    if (present < cellCount)
        return TResult::failure(
            QStringLiteral("The file ends after %1 of its %2 cells.").arg(present).arg(cellCount));
    // Lines past the cells may only be blank or whitespace; any further text fails.
    for (int i = 2 + cellCount; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty())
            return TResult::failure(
                QStringLiteral("The file holds more lines than its %1 cells.").arg(cellCount));
    }
    TTableContents read;
    read.columns = *columns;
    read.rows = *rows;
    read.cells.resize(cellCount);
    for (int c = 0; c < read.columns; ++c)
        for (int r = 0; r < read.rows; ++r)
            read.cells[r * read.columns + c] = lines[2 + c * read.rows + r];
    *contents = std::move(read);
    return {};
}

TResult TTableFile::readCsv(const QByteArray &data, TTableContents *contents)
{
    const QString text = decode(data);
    // Built once and returned from each place where a limit trips.
    const TResult tooManyRows = TResult::failure(
        QStringLiteral("The file holds more than %1 rows; a table has 1 to %1.").arg(MaxCount));
    const TResult tooManyColumns = TResult::failure(
        QStringLiteral("The file holds more than %1 columns; a table has 1 to %1.").arg(MaxCount));
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false; // inside a quoted field
    bool fieldStarted = false; // the record has a field begun or ended
    // line counts the file's lines read so far, and quoteLine keeps the line where the open quoted
    // field began, for the unclosed-quote message.
    int line = 1, quoteLine = 0;
    int columns = 0;
    // Both stop the read as soon as the table would be too large, so that a
    // hostile file costs no more than a table's worth of memory.
    auto endField = [&] {
        record << field;
        field.clear();
        fieldStarted = true;
        // False once the record holds more than MaxCount fields, which stops the read at that
        // field.
        return record.size() <= MaxCount;
    };
    auto endRecord = [&] {
        // The widest record sets the table's column count.
        columns = qMax(columns, int(record.size()));
        records << record;
        record.clear();
        fieldStarted = false;
        return records.size() <= MaxCount;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const bool crlf
            = c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n');
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one literal quote, its second half skipped by
                // ++i; a single quote closes the field.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // The CR of a CR LF pair is not counted, so the LF counts that break once.
                if (isLineBreak(c) && !crlf) ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only while the field is still empty; elsewhere it is kept
        // as a character.
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
            quoteLine = line;
            // Marking the field started lets an empty quoted field "" at the very end of the file
            // still make a record.
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            if (!endField()) return tooManyColumns;
        } else if (isLineBreak(c)) {
            // Skips the LF of a CR LF pair so it does not end a second, empty record.
            if (crlf) ++i;
            ++line;
            // An empty line thus reads as a record with one empty field.
            if (!endField()) return tooManyColumns;
            if (!endRecord()) return tooManyRows;
        } else {
            // Text after a closing quote is taken as it stands, as most readers do.
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        return TResult::failure(
            QStringLiteral("A quoted field that starts on line %1 is not closed.").arg(quoteLine));
    // Text after the last break forms a final record; a file ending in a break has nothing pending
    // and adds no empty record.
    if (fieldStarted || !record.isEmpty()) {
        if (!endField()) return tooManyColumns;
        if (!endRecord()) return tooManyRows;
    }
    // Only an empty file, or one holding nothing but a byte-order mark, reaches here with no
    // records.
    if (records.isEmpty()) return TResult::failure(QStringLiteral("The file holds no table."));
    TTableContents read;
    read.columns = columns;
    read.rows = int(records.size());
    read.cells.reserve(read.columns * read.rows);
    // value(c) gives an empty string past a record's end, padding short records: records "a,b" and
    // "c" make a 2 × 2 table whose cell right of c is empty.
    for (const QStringList &r : std::as_const(records))
        for (int c = 0; c < read.columns; ++c)
            read.cells << r.value(c);
    *contents = std::move(read);
    return {};
}

TResult TTableFile::read(const QByteArray &data, Format format, TTableContents *contents)
{
    // Any format other than Csv is read as the text file.
    return format == Format::Csv ? readCsv(data, contents) : readText(data, contents);
}

TResult TTableFile::save(const QString &path, const TTableContents &contents)
{
    const std::optional<Format> format = formatOf(path);
    if (!format)
        return TResult::failure(
            QStringLiteral("\"%1\" was not written: a table is exported as a text file (.txt) "
                           "or as CSV (.csv), and its extension names neither.")
                .arg(QFileInfo(path).fileName()));
    int replaced = 0;
    // Only the text writer can replace breaks; CSV keeps them inside quotes.
    const QByteArray bytes
        = *format == Format::Csv ? writeCsv(contents) : writeText(contents, &replaced);
    if (const TResult written = TSaveFile::write(path, bytes); !written)
        return TResult::failure(QStringLiteral("Could not write the file %1.\n%2")
                                    .arg(QDir::toNativeSeparators(path), written.reason()));
    TResult result;
    // The warning rides on a successful result, as the file is written by now.
    if (replaced > 0)
        result.addWarning(QStringLiteral("%1 cells hold line breaks, which a text file cannot keep "
                                         "inside a cell: they were written as spaces. CSV keeps "
                                         "them.")
                              .arg(replaced));
    return result;
}

TResult TTableFile::load(const QString &path, TTableContents *contents)
{
    const std::optional<Format> format = formatOf(path);
    if (!format)
        return TResult::failure(
            QStringLiteral("\"%1\" was not read: a table is imported from a text file (.txt) "
                           "or from CSV (.csv), and its extension names neither.")
                .arg(QFileInfo(path).fileName()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TResult::failure(QStringLiteral("Could not read the file %1: %2")
                                    .arg(QDir::toNativeSeparators(path), file.errorString()));
    // A file whose reported size is over the limit is refused before any byte is read.
    if (file.size() > MaxFileBytes)
        return TResult::failure(QStringLiteral("The file %1 is too large for a table.")
                                    .arg(QDir::toNativeSeparators(path)));
    // The read is capped at one byte past the limit, so a file that grew since the size check is
    // still caught without reading it whole.
    const QByteArray data = file.read(MaxFileBytes + 1);
    if (data.size() > MaxFileBytes)
        return TResult::failure(QStringLiteral("The file %1 is too large for a table.")
                                    .arg(QDir::toNativeSeparators(path)));
    return read(data, *format, contents);
}
