#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// The files an export can write.
enum class TExportFormat {
    Pdf, ///< page pictures in a PDF, one picture per page
    PdfText, ///< the document's lines as plain text in a PDF
    PdfSearchable, ///< the document as it prints, with real text, in a PDF
    Bmp, ///< one Windows bitmap per page
    Jpeg, ///< one JPEG per page
    Emf, ///< one enhanced metafile per page
    Png, ///< one PNG per page
    Tiff, ///< one TIFF per page
    Gif, ///< one animated GIF, a frame per page
    Ovp, ///< the slide presentation: an animated GIF named ".ovp"
};

/// Names, extensions and file naming of the export formats, shared by the
/// document window and the command-line converter.
///
/// Page formats write one file per page: the base name, " - Page ", the page
/// number and the format's extension ("Report - Page 3.tiff"). The other
/// formats write one file: the base name and the extension.
class TExportFormats {
public:
    static QList<TExportFormat> all();
    /// The converter's name: "pdf", "pdf-text", "pdf-searchable", "bmp", "jpeg",
    /// "emf", "png", "tiff", "gif", "ovp".
    static QString name(TExportFormat format);
    /// A converter name, in any letter case; "jpg" and "tif" are taken too.
    static std::optional<TExportFormat> fromName(const QString &name);
    /// The format a file name asks for by its extension, in any letter case: ".pdf" is the
    /// searchable PDF; none for an extension no export writes.
    static std::optional<TExportFormat> fromFileName(const QString &fileName);
    /// The extension with its dot: ".pdf", ".bmp", ".jpg", ".emf", ".png", ".tiff", ".gif",
    /// ".ovp".
    static QString extension(TExportFormat format);
    /// True for the formats that write one file per page.
    static bool isPageFormat(TExportFormat format);

    /// The base name of the files an export to @p chosen writes: @p chosen without its
    /// extension when that is one an export writes (".tiff", ".jpg", ".pdf" ...), else
    /// @p chosen whole, so "Report" and "Report.tiff" give "Report" and "v1.2 notes" stays.
    static QString baseName(const QString &chosen);
    /// The file of page @p page (from 1) of a page format: "Report - Page 1.tiff".
    static QString pageFileName(const QString &base, int page, TExportFormat format);
    /// The one file of a single-file format: base + extension.
    static QString outputFileName(const QString &chosen, TExportFormat format);

    /// The name the export's save dialog suggests for the document @p documentName (a
    /// path, "New Document" or "Untitled") with @p suffix (" - BMP"): the path without its
    /// extension, a placeholder as it is.
    static QString suggestedName(const QString &documentName, const QString &suffix);
};
