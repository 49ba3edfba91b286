/*
 * Maps each export format to its converter name, file extension and one-file-per-page flag through
 * one constant table, and builds the file names an export writes from that table. Name and
 * file-name lookups scan the table after checking a few aliases. baseName uses fromFileName, so
 * only a suffix that some export writes is cut. outputFileName and pageFileName join baseName's
 * result, or a given base, with the table's extension.
 */
#include "texportformat.h"

#include <QFileInfo>

namespace {
struct FormatRow {
    TExportFormat format;
    const char *name;
    const char *extension;
    bool pages;
};

// all() returns formats in table order, and a scan by extension takes the first matching row;
// three rows share ".pdf", so a plain scan would give the picture Pdf.
constexpr FormatRow Rows[] = {
    { TExportFormat::Pdf, "pdf", ".pdf", false },
    { TExportFormat::PdfText, "pdf-text", ".pdf", false },
    { TExportFormat::PdfSearchable, "pdf-searchable", ".pdf", false },
    { TExportFormat::Bmp, "bmp", ".bmp", true },
    { TExportFormat::Jpeg, "jpeg", ".jpg", true },
    { TExportFormat::Emf, "emf", ".emf", true },
    { TExportFormat::Png, "png", ".png", true },
    { TExportFormat::Tiff, "tiff", ".tiff", true },
    { TExportFormat::Gif, "gif", ".gif", false },
    { TExportFormat::Ovp, "ovp", ".ovp", false },
};

// Every TExportFormat enumerator has one row, so the loop returns for each of them; only a value
// cast from an integer outside the enum reaches Q_UNREACHABLE.
const FormatRow &rowOf(TExportFormat format)
{
    for (const FormatRow &row : Rows) {
        if (row.format == format) return row;
    }
    Q_UNREACHABLE();
}

// The match is exact and case-sensitive, so "untitled" is handled as an ordinary name.
bool isPlaceholder(const QString &name)
{
    return name == QLatin1String("New Document") || name == QLatin1String("Untitled");
}
} // namespace

QList<TExportFormat> TExportFormats::all()
{
    QList<TExportFormat> formats;
    for (const FormatRow &row : Rows)
        formats << row.format;
    return formats;
}

QString TExportFormats::name(TExportFormat format)
{
    return QString::fromLatin1(rowOf(format).name);
}

std::optional<TExportFormat> TExportFormats::fromName(const QString &name)
{
    // Lower-casing first makes "PNG" and "Pdf-Text" match; "jpg" and "tif" are checked before the
    // table because no row carries them as names.
    const QString n = name.toLower();
    if (n == QLatin1String("jpg")) return TExportFormat::Jpeg;
    if (n == QLatin1String("tif")) return TExportFormat::Tiff;
    for (const FormatRow &row : Rows) {
        if (n == QLatin1String(row.name)) return row.format;
    }
    return std::nullopt;
}

std::optional<TExportFormat> TExportFormats::fromFileName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.isEmpty()) return std::nullopt;
    // ".pdf" is settled here, before the table scan would return the first row with that
    // extension; "jpeg" and "tif" are extensions that no row holds.
    if (suffix == QLatin1String("pdf")) return TExportFormat::PdfSearchable;
    if (suffix == QLatin1String("jpeg")) return TExportFormat::Jpeg;
    if (suffix == QLatin1String("tif")) return TExportFormat::Tiff;
    for (const FormatRow &row : Rows) {
        // For example, "Report.TIFF" gives suffix "tiff", and ".tiff" matches the Tiff row.
        if (QLatin1Char('.') + suffix == QLatin1String(row.extension)) return row.format;
    }
    return std::nullopt;
}

QString TExportFormats::extension(TExportFormat format)
{
    return QString::fromLatin1(rowOf(format).extension);
}

bool TExportFormats::isPageFormat(TExportFormat format)
{
    return rowOf(format).pages;
}

QString TExportFormats::baseName(const QString &chosen)
{
    const QFileInfo info(chosen);
    const QString suffix = info.suffix();
    // Only an extension an export writes is cut: "v1.2 notes" keeps its ".2 notes", and a
    // name without any extension is the base name whole.
    if (suffix.isEmpty() || !fromFileName(chosen)) return chosen;
    // Cuts the suffix and its dot: "Report.tiff" has 11 characters and a 4-character suffix, so 11
    // − 4 − 1 = 6 remain, "Report".
    return chosen.left(chosen.size() - suffix.size() - 1);
}

QString TExportFormats::pageFileName(const QString &base, int page, TExportFormat format)
{
    // The page number is written unpadded: base "Report", page 12 and Png give "Report - Page
    // 12.png".
    return base + QStringLiteral(" - Page ") + QString::number(page) + extension(format);
}

QString TExportFormats::outputFileName(const QString &chosen, TExportFormat format)
{
    // "Report.tif" with Tiff gives "Report.tiff", while "notes.txt" is kept whole because no
    // export writes ".txt", so Gif gives "notes.txt.gif".
    return baseName(chosen) + extension(format);
}

QString TExportFormats::suggestedName(const QString &documentName, const QString &suffix)
{
    if (isPlaceholder(documentName)) return documentName + suffix;
    const QFileInfo info(documentName);
    if (info.suffix().isEmpty()) return documentName + suffix;
    // Unlike baseName, this cuts any suffix QFileInfo finds: "Report.txt" with " - BMP" gives
    // "Report - BMP".
    return documentName.left(documentName.size() - info.suffix().size() - 1) + suffix;
}
