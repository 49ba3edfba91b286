/*
 * Turns the document into export files: one image per page (BMP, JPEG, PNG, TIFF, EMF), an image
 * PDF, a text-only PDF, or a GIF or Ovp animation. Each image path drives a TExportPageLoop over
 * the shared TFormatRange. It renders each page into a white image or EMF device, hands the page
 * to a writer, reports progress and stops at the first failure. These paths release the range
 * afterwards. Export picks the path from the format and derives the output name.
 * setScreenResolution sets the layout's resolution and replaces a non-positive value with 96.
 */
#include "tdocumentexporter.h"

#include "tbitmapwriter.h"
#include "teditorlayout.h"
#include "temfdevice.h"
#include "tformatrange.h"
#include "tgifanimation.h"
#include "tjpegwriter.h"
#include "tpdfwriter.h"
#include "tpngwriter.h"
#include "ttiffwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {
constexpr int PdfPageWidth = 596;
constexpr int PdfPageHeight = 842;
constexpr int LinesPerPage = 50;

/// A white page image at the screen's resolution, so that fonts are measured as on screen.
QImage pageImage(QSize size, QImage::Format format, int dpiX, int dpiY)
{
    QImage image(size, format);
    // Dots per metre from dots per inch: 96 / 0.0254 rounds to 3780.
    image.setDotsPerMeterX(qRound(dpiX / 0.0254));
    image.setDotsPerMeterY(qRound(dpiY / 0.0254));
    image.fill(Qt::white);
    return image;
}

QString fileNameOnly(const QString &path)
{
    return QFileInfo(path).fileName();
}

/// The reason of a page export that failed after @p written page files.
TResult pageFailure(const TResult &failed, int written)
{
    QString reason = failed.reason();
    if (!reason.endsWith(QLatin1Char('.')) && !reason.endsWith(QLatin1Char('!')))
        reason += QLatin1Char('.');
    // Example: a failed write after three pages yields "Disk full. 3 page files were written
    // before the failure."
    reason += written == 1
        ? QStringLiteral(" 1 page file was written before the failure.")
        : QStringLiteral(" %1 page files were written before the failure.").arg(written);
    return TResult::failure(reason);
}

void drawSlideFrame(QImage &image, const QColor &colour)
{
    // The strokes lie inside the image: a pen of width w around a W x H image is centred
    // w / 2 inside each edge.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, image.width(), image.height());
    QPen pen(colour, 8);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::white);
    // The filled inner rectangle and the rounded outline drawn over it both stay inside the image.
    p.drawRect(all.adjusted(4, 4, -4, -4));
    pen.setWidthF(5);
    p.setPen(pen);
    p.drawRoundedRect(all.adjusted(2.5, 2.5, -2.5, -2.5), 15, 15);
}
} // namespace

TDocumentExporter::TDocumentExporter(QTextDocument &document)
    : m_document(document)
    , m_range(std::make_unique<TFormatRange>(&document))
{
}

TDocumentExporter::~TDocumentExporter() = default;

void TDocumentExporter::setScreenResolution(int dpiX, int dpiY)
{
    m_dpiX = dpiX > 0 ? dpiX : 96;
    m_dpiY = dpiY > 0 ? dpiY : 96;
}

void TDocumentExporter::progress(int percent)
{
    // A progress callback is optional; without one, progress is dropped.
    if (m_progress) m_progress(percent);
}

QString TDocumentExporter::CreditText()
{
    return QStringLiteral("Ondaro Tessary Pro Word Processor v1.0 - Ondaro Office Software");
}

QStringList TDocumentExporter::GifComments()
{
    return { QStringLiteral("Created by Ondaro Tessary Pro Word Processor v1.0.0.0"),
        QStringLiteral("Application created by Brevant Software {TM}"),
        QStringLiteral("Ondaro Tessary Pro 1.0 - Professional Text Editor"),
        QStringLiteral("Company Name: Ondaro Office Software"),
        QStringLiteral("Web Site: https://www.ondaro-office.example") };
}

QStringList TDocumentExporter::PresentationComments()
{
    return { QStringLiteral("Created by Ondaro Tessary Pro Word Processor v1.0.0.0"),
        QStringLiteral("Application created by Brevant Software {TM}"),
        QStringLiteral("Ondaro Office Tessary Pro"),
        QStringLiteral("Company Name: Ondaro Office Software"),
        QStringLiteral("Web Site: https://www.ondaro-office.example or "
                       "https://www.brevant-software.example"),
        QStringLiteral("This is a Ondaro Office Presentation File. Runs with any WebBrowser.") };
}

TExportReport TDocumentExporter::Export(TExportFormat format, const QString &chosen,
    const TAnimationOptions &animation, const QStringList &textLines)
{
    switch (format) {
    case TExportFormat::Pdf:
        return ExportPdf(TExportFormats::outputFileName(chosen, format));
    case TExportFormat::PdfText:
        return ExportPdfText(textLines.isEmpty() ? TextLines(m_document) : textLines,
            TExportFormats::outputFileName(chosen, format));
    case TExportFormat::Gif:
    case TExportFormat::Ovp:
        return ExportAnimation(format, TExportFormats::outputFileName(chosen, format), animation);
    case TExportFormat::PdfSearchable:
        // This format is refused here with a failure report of no pages and no files.
        return { TResult::failure(QStringLiteral("The searchable PDF is written from the pages "
                                                 "of the document, not by this exporter.")),
            0, {} };
    default:
        // Page formats get a base name, and each page gets its own file numbered by page.
        return ExportPages(format, TExportFormats::baseName(chosen));
    }
}

TExportReport TDocumentExporter::ExportPages(TExportFormat format, const QString &base)
{
    TExportReport out;
    const TExportPageGeometry geometry = TExportPageGeometry::ImagePages();
    TExportPageLoop loop(*m_range, geometry.layoutTwips(m_dpiX, m_dpiY));
    // do-while renders at least one page, even for an empty document.
    do {
        const QString file = TExportFormats::pageFileName(base, loop.PageNumber(), format);
        TResult written;
        if (format == TExportFormat::Emf) {
            TEmfDevice emf(geometry.imageSize, m_dpiX, m_dpiY);
            emf.setDescription(QStringLiteral("Ondaro Tessary Editor"),
                QStringLiteral("Page image created by Ondaro Tessary Pro Word Processor"));
            {
                QPainter painter(&emf);
                painter.fillRect(QRect(QPoint(0, 0), geometry.imageSize), Qt::white);
                loop.RenderPage(painter);
            }
            written = emf.saveToFile(file);
        } else {
            QImage image = pageImage(geometry.imageSize,
                format == TExportFormat::Jpeg ? QImage::Format_RGB888 : QImage::Format_RGB32,
                m_dpiX, m_dpiY);
            {
                QPainter painter(&image);
                loop.RenderPage(painter);
            }
            switch (format) {
            case TExportFormat::Bmp:
                written = TBitmapWriter::WriteBMPFile(file, image);
                break;
            case TExportFormat::Jpeg:
                written = TJpegWriter::WriteJPEGFile(file, image);
                break;
            case TExportFormat::Png:
                written = TPngWriter::WritePNGFile(file, image, TPngWriter::PageTransparentColour);
                break;
            case TExportFormat::Tiff:
                written = TTiffWriter::WriteTIFFFile(file, image);
                break;
            default:
                written = TResult::failure(
                    QStringLiteral("%1 is not a page format.").arg(TExportFormats::name(format)));
                break;
            }
        }
        // The first failed page ends the export; the report keeps the files already written and
        // counts them in its reason.
        if (!written) {
            out.result = pageFailure(written, int(out.files.size()));
            break;
        }
        out.files << file;
        out.pages = loop.PageNumber();
        progress(loop.Percent());
    } while (loop.Advance());
    // The range is released on success and after a failed page alike.
    m_range->release();
    return out;
}

TExportReport TDocumentExporter::ExportPdf(const QString &fileName)
{
    TExportReport out;
    TPdfWriter pdf;
    pdf.setCompress(true);
    pdf.setPageWidth(PdfPageWidth);
    pdf.setPageHeight(PdfPageHeight);
    pdf.setFileName(fileName);
    pdf.setTITLE(fileNameOnly(fileName));
    pdf.setKeywords(QStringLiteral("RTF Export to PDF"));
    pdf.setSubject(QStringLiteral("Full RTF Document with Formatting and Objects."));
    pdf.setAuthor(QStringLiteral("Ondaro Office Software"));
    pdf.setCreator(CreditText());
    pdf.setProducer(CreditText());
    pdf.setScreenResolution(m_dpiX, m_dpiY);
    pdf.BeginDoc();

    const TExportPageGeometry geometry = TExportPageGeometry::PdfPages();
    TExportPageLoop loop(*m_range, geometry.layoutTwips(m_dpiX, m_dpiY));
    bool more = true;
    while (more) {
        QImage image = pageImage(geometry.imageSize, QImage::Format_RGB32, m_dpiX, m_dpiY);
        {
            QPainter painter(&image);
            loop.RenderPage(painter);
        }
        // Each page image is drawn at 25, 20 on its PDF page.
        const TResult drawn = pdf.Draw(25, 20, image);
        if (!drawn) {
            out.result = drawn;
            break;
        }
        out.pages = loop.PageNumber();
        more = loop.Advance();
        // A new page is opened only when another follows, so the file never ends with a blank
        // page.
        if (more) pdf.NewPage();
        progress(loop.Percent());
    }
    m_range->release();
    // A failed page leaves no file: the document is not finished.
    if (!out.ok()) return out;
    out.result = pdf.EndDoc();
    if (out.ok()) out.files << fileName;
    return out;
}

TExportReport TDocumentExporter::ExportPdfText(const QStringList &lines, const QString &fileName)
{
    TExportReport out;
    TPdfWriter pdf;
    pdf.setCompress(true);
    pdf.setPageWidth(PdfPageWidth);
    pdf.setPageHeight(PdfPageHeight);
    pdf.setFileName(fileName);
    pdf.setTITLE(fileNameOnly(fileName));
    pdf.setKeywords(QStringLiteral("RTF Export to PDF"));
    pdf.setSubject(QStringLiteral("RTF Document"));
    pdf.setAuthor(CreditText());
    pdf.setCreator(CreditText());
    pdf.setProducer(CreditText());
    pdf.BeginDoc();
    pdf.setFont(TPDFFont { 0, 12 });

    // Up to 49 lines fit one page as they come; from 50 lines on, pages of 50.
    const int n = int(lines.size());
    // Example: 120 lines give pages of 50, 50 and 20, with progress 41, 83 and 100; 30 lines all
    // go on one page.
    const int perPage = n >= LinesPerPage ? LinesPerPage : qMax(n, 1);
    int j = 0;
    out.pages = 1;
    while (j < n) {
        // Lines start at y 54 and step down by 15.
        int y = 54;
        for (int k = 0; k < perPage && j < n; ++k, ++j, y += 15)
            pdf.TextOut(45, y, SafeLine(lines.at(j)));
        progress(int(qint64(j) * 100 / n));
        if (j < n) {
            pdf.NewPage();
            ++out.pages;
            pdf.setFont(TPDFFont { 0, 12 });
        }
    }
    // With no lines the loop never runs; the file still has its first, empty page and progress
    // reaches 100 here.
    if (n == 0) progress(100);
    out.result = pdf.EndDoc();
    if (out.ok()) out.files << fileName;
    return out;
}

TExportReport TDocumentExporter::ExportAnimation(
    TExportFormat format, const QString &fileName, const TAnimationOptions &options)
{
    TExportReport out;
    const bool slides = format == TExportFormat::Ovp;
    const TExportPageGeometry geometry = slides ? TExportPageGeometry::Slide(options.slideSize)
                                                : TExportPageGeometry::ImagePages();
    TGifAnimation gif;
    gif.Comments() = slides ? PresentationComments() : GifComments();
    gif.setBackgroundColour(qRgb(255, 255, 255));
    gif.setTransparent(false);
    gif.setLooping(true);
    gif.setRepeatCount(0);
    // The time per frame is held to 5 through 60 seconds: 2 becomes 5000 ms and 90 becomes 60000
    // ms.
    const quint16 displayTime = quint16(qBound(5, options.seconds, 60) * 1000);

    TExportPageLoop loop(*m_range, geometry.layoutTwips(m_dpiX, m_dpiY));
    do {
        QImage image = pageImage(geometry.imageSize, QImage::Format_RGB32, m_dpiX, m_dpiY);
        // The frame is drawn before the page, so the page's content paints over its white inside.
        if (slides && options.frame) drawSlideFrame(image, options.frameColour);
        {
            QPainter painter(&image);
            loop.RenderPage(painter);
        }
        // The frame is reduced to its palette here, so the full page is dropped at once.
        const int index = gif.addFrame(image);
        // A negative index means the frame was not added; the export stops, and no file is
        // written.
        if (index < 0) {
            out.result = TResult::failure(
                QStringLiteral("Could not add page %1 to the animation.").arg(loop.PageNumber()));
            break;
        }
        gif.frame(index).setDisplayTime(displayTime);
        out.pages = loop.PageNumber();
        progress(loop.Percent());
    } while (loop.Advance());
    m_range->release();
    if (!out.ok()) return out;
    out.result = gif.saveToFile(fileName);
    if (out.ok()) out.files << fileName;
    return out;
}

QStringList TDocumentExporter::TextLines(const QTextDocument &document)
{
    std::unique_ptr<QTextDocument> laidOut;
    const QTextDocument *source = &document;
    // A document without a text width has no line breaks yet, so a clone is laid out at the image
    // pages' width and the original is left as it is.
    if (document.textWidth() <= 0) {
        // Nothing has broken the text into lines yet: break it as the image pages do.
        laidOut.reset(document.clone());
        const TExportPageGeometry geometry = TExportPageGeometry::ImagePages();
        laidOut->setTextWidth(geometry.layoutPixels.width());
        (void)laidOut->documentLayout()->documentSize();
        source = laidOut.get();
    } else {
        // Otherwise the document's own line breaks are used, after TEditorLayout::layOutWhole runs
        // on it.
        TEditorLayout::layOutWhole(document);
    }
    QStringList lines;
    for (QTextBlock block = source->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout *layout = block.layout();
        // A block without laid-out lines is taken as one line.
        if (!layout || layout->lineCount() == 0) {
            lines << text;
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QString part = text.mid(line.textStart(), line.textLength());
            // Object replacement characters (pictures) and line separators are no text.
            part.remove(QChar::ObjectReplacementCharacter);
            part.replace(QChar::LineSeparator, QLatin1Char(' '));
            // Trailing spaces are dropped, such as the space where a line wrapped.
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            lines << part;
        }
    }
    // The document's last paragraph end makes no line of its own.
    if (!lines.isEmpty() && lines.size() == 1 && lines.first().isEmpty()) lines.clear();
    return lines;
}

QString TDocumentExporter::SafeLine(const QString &line)
{
    // Example: "f(x)" becomes "f{x}".
    QString safe = line;
    safe.replace(QLatin1Char('('), QLatin1Char('{'));
    safe.replace(QLatin1Char(')'), QLatin1Char('}'));
    return safe;
}
