#pragma once

#include "texportformat.h"
#include "texportpageloop.h"
#include "tresult.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTextDocument;
class TFormatRange;

/// What an export did: its result, the pages (or frames, or PDF pages) it laid out and
/// the files it wrote. A failed export names its reason and what it wrote before
/// failing; it leaves no partial file behind.
struct TExportReport {
    TResult result;
    int pages = 0;
    QStringList files;

    bool ok() const { return result.ok(); }
};

/// Options of the animated exports (the animated GIF and the slide presentation).
struct TAnimationOptions {
    /// Seconds each page or slide stays on screen, 5 to 60.
    int seconds = 5;
    /// The slide size; the animated GIF always uses the page image size.
    QSize slideSize { 693, 950 };
    /// Draws a border of frameColour around every slide.
    bool frame = false;
    QColor frameColour { 0, 128, 192 };
};

/// The export engine: lays a document out page by page without any window and hands each
/// page to its file writer. Every format but the searchable PDF (TSearchablePdf) is
/// written here:
///
/// - page images (BMP 32 bits, JPEG quality 100 baseline, EMF vector pages, PNG, TIFF),
///   693 x 950 pixels, one file per page named "<base> - Page <n><ext>";
/// - the picture PDF: one 693 x 950 picture per page of 596 x 842 points;
/// - the text-only PDF: the document's lines in Helvetica 12, 50 lines a page;
/// - the animated GIF and the slide presentation: one frame per page or slide.
///
/// The text is laid out at the screen's resolution (setScreenResolution(), 96 by
/// default) by a layout of the exporter's own, so an export leaves the document's other
/// layouts alone. Every file goes through QSaveFile: a failure leaves no partial file and
/// never destroys a previous one. The progress callback runs after every page with the
/// laid-out share in whole per cent; a window lets its events run there.
class TDocumentExporter {
public:
    /// @p document must outlive the exporter.
    explicit TDocumentExporter(QTextDocument &document);
    ~TDocumentExporter();
    TDocumentExporter(const TDocumentExporter &) = delete;
    TDocumentExporter &operator=(const TDocumentExporter &) = delete;

    void setScreenResolution(int dpiX, int dpiY);
    void setProgress(std::function<void(int percent)> progress)
    {
        m_progress = std::move(progress);
    }

    /// Exports to the file (or, for page formats, the base name) the user chose; the
    /// file names follow TExportFormats. Not for TExportFormat::PdfSearchable.
    TExportReport Export(TExportFormat format, const QString &chosen,
        const TAnimationOptions &animation = {}, const QStringList &textLines = {});

    /// Writes each page of a page format to "<base> - Page <n><ext>".
    TExportReport ExportPages(TExportFormat format, const QString &base);
    /// The picture PDF.
    TExportReport ExportPdf(const QString &fileName);
    /// The text-only PDF of @p lines: one page up to 49 lines, else pages of 50.
    TExportReport ExportPdfText(const QStringList &lines, const QString &fileName);
    /// The animated GIF (Gif) or the slide presentation (Ovp).
    TExportReport ExportAnimation(
        TExportFormat format, const QString &fileName, const TAnimationOptions &options);

    /// The document's lines as its layout breaks them. A document that no view has laid
    /// out (no text width) is broken at the width of the image pages' text.
    static QStringList TextLines(const QTextDocument &document);
    /// A line made safe for the text-only PDF: parentheses become braces.
    static QString SafeLine(const QString &line);

    /// The information texts of the PDFs and the comments of the animations.
    static QString CreditText();
    static QStringList GifComments();
    static QStringList PresentationComments();

private:
    void progress(int percent);

    QTextDocument &m_document;
    std::unique_ptr<TFormatRange> m_range;
    std::function<void(int)> m_progress;
    int m_dpiX = 96;
    int m_dpiY = 96;
};
