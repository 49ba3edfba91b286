/*
 * Exports a QTextDocument as PDF through QPdfWriter and QPainter at 600 dots per inch, drawing
 * text from the document's layout rather than from page pictures. ExportDocument applies the page
 * setup and lets TPageBuilder paginate with deferred rendering to get each page's start position.
 * It then picks a title and calls WriteFile, which wraps Write in saveToFile. Write walks the
 * pages, rendering the text between consecutive starts where the page picture sits, then other
 * objects, header, footer and bands.
 */
#include "tsearchablepdf.h"

#include "tdocumentpagesetup.h"
#include "tformatrange.h"
#include "tpagebuilder.h"
#include "tpggraphicobject.h"
#include "tpgpage.h"
#include "tpgpagelist.h"
#include "tsavetofile_p.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace {
/// The page pictures' resolution: laying out at it reuses their layout and breaks.
constexpr int Resolution = 600;
constexpr int TwipsPerInch = 1440;

// QPageSize takes portrait dimensions, so the short side comes first and the orientation carries
// the rest: 11 by 8.5 inches becomes 8.5 by 11 in landscape. Margins are zero because Write places
// everything itself.
QPageLayout layoutFor(const TPgPageSize &size)
{
    const double w = size.width;
    const double h = size.height;
    const QPageSize pageSize(
        QSizeF(qMin(w, h), qMax(w, h)), QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(
        pageSize, w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QString creditText()
{
    return TDocumentExporter::CreditText();
}
} // namespace

TResult TSearchablePdf::Write(QIODevice &device, const TPgPageList &pages, TFormatRange &range,
    const QList<int> &pageStarts, const QRect &layoutTwips)
{
    if (pages.PageCount() < 1) return TResult::failure(QStringLiteral("The document has no page."));
    QPdfWriter pdf(&device);
    pdf.setResolution(Resolution);
    pdf.setTitle(m_title);
    pdf.setCreator(creditText());
    // Set before painter.begin, which starts page 1; later pages set theirs before newPage.
    pdf.setPageLayout(layoutFor(pages.GetPage(1)->PageSize()));

    QPainter painter;
    if (!painter.begin(&pdf))
        return TResult::failure(QStringLiteral("Could not start the PDF document."));
    const int count = pages.PageCount();
    const int end = range.length();
    for (int n = 1; n <= count; ++n) {
        const TPgPage *page = pages.GetPage(n);
        if (n > 1) {
            pdf.setPageLayout(layoutFor(page->PageSize()));
            if (!pdf.newPage()) {
                painter.end();
                return TResult::failure(QStringLiteral("Could not add page %1 to the PDF.").arg(n));
            }
        }
        // Positions missing from pageStarts fall back to the range's end. With starts {0, 120,
        // 250} and end 300, page 3 draws 250 to 300 and a fourth page would draw nothing.
        const int first = n - 1 < pageStarts.size() ? pageStarts.at(n - 1) : end;
        const int next = n < pageStarts.size() ? pageStarts.at(n) : end;
        painter.save();
        const TPgMargins &margins = pages.Margins();
        const TPgPageSize size = page->PageSize();
        // Clips to the area inside the margins, in dots: an 8.5-inch page with a 1-inch right
        // margin clips at x = 7.5 * 600 = 4500.
        if (margins.ClipMargins()) {
            painter.setClipRect(QRect(QPoint(margins.LeftMargin().AsPixels(Resolution),
                                          margins.TopMargin().AsPixels(Resolution)),
                QPoint(pgRound((size.width - margins.RightMargin().AsInches()) * Resolution),
                    pgRound((size.height - margins.BottomMargin().AsInches()) * Resolution))));
        }
        if (page->ObjectCount() == 0) {
            // A page laid out without its picture: the text goes where the page builder
            // places the picture, at the margins below the header.
            const TPgRectF content = pages.ContentRectF();
            painter.save();
            // The margin is rounded to whole twips first: 1 inch is 1440 twips, or 600 dots, and a
            // 0.5-inch header adds 300, giving 900.
            painter.translate(QPoint(pgRound(content.left * Resolution),
                pgRound(
                    qRound(margins.TopMargin().AsUnit(pgTwips)) / double(TwipsPerInch) * Resolution
                    + pages.Header().Height(pgInches) * Resolution)));
            range.render(&painter, layoutTwips, first, next);
            painter.restore();
        }
        for (int i = 0; i < page->ObjectCount(); ++i) {
            const TPgBaseObject *object = page->Object(i);
            painter.save();
            if (auto *graphic = dynamic_cast<const TPgGraphicObject *>(object)) {
                // The page picture: the text it was recorded from, drawn at its place.
                const QRect target = graphic->DeviceRect(Resolution, Resolution);
                painter.translate(target.topLeft());
                // IntersectClip keeps the margin clip as well as the picture's rectangle.
                painter.setClipRect(QRect(QPoint(0, 0), target.size()), Qt::IntersectClip);
                range.render(&painter, layoutTwips, first, next);
            } else {
                object->Draw(painter, Resolution, Resolution, false);
            }
            painter.restore();
        }
        // Restoring here drops the margin clip, so headers, footers and bands can draw in the
        // margins.
        painter.restore();
        if (page->ShowHeader())
            pages.Header().DrawBand(
                painter, pages.Margins(), size, Resolution, Resolution, n, count);
        if (page->ShowFooter())
            pages.Footer().DrawBand(
                painter, pages.Margins(), size, Resolution, Resolution, n, count);
        pages.DrawDocumentBands(painter, size, Resolution, Resolution, n, count);
        // The share of the range done after this page: next 150 of end 300 gives 50; an empty
        // range reports 100.
        if (m_progress) m_progress(end > 0 ? int(qint64(qMin(next, end)) * 100 / end) : 100);
    }
    if (!painter.end()) return TResult::failure(QStringLiteral("Could not finish the PDF."));
    return TResult::success();
}

TResult TSearchablePdf::WriteFile(const QString &fileName, const TPgPageList &pages,
    TFormatRange &range, const QList<int> &pageStarts, const QRect &layoutTwips)
{
    return TessaryExport::saveToFile(fileName, TessaryExport::defaultOpenError(fileName),
        [&](QIODevice &device) { return Write(device, pages, range, pageStarts, layoutTwips); });
}

TExportReport TSearchablePdf::ExportDocument(
    QTextDocument &document, const TPageSetup &setup, const QString &fileName)
{
    TExportReport out;
    TPgPageList pages;
    setup.ApplyTo(pages);
    pages.SetDocumentBands(TDocumentPageSetup::of(document), document.defaultFont());
    TFormatRange range(&document);
    // The page builder's breaks, as the document window's strip and print preview have
    // them: the same rectangle and the same loop. Its pictures are never rendered; the
    // text is drawn from the layout itself.
    TPageBuilder builder;
    builder.SetDeferredRendering(true);
    const QList<int> starts = builder.PaginateInto(document, range, pages);
    // A title already set is kept. Otherwise the document's own title is used, or the file name
    // without its last extension, so report.v2.pdf gives report.v2.
    if (m_title.isEmpty()) {
        const QString title = document.metaInformation(QTextDocument::DocumentTitle);
        m_title = title.isEmpty() ? QFileInfo(fileName).completeBaseName() : title;
    }
    out.result = WriteFile(fileName, pages, range, starts, builder.LayoutRect());
    out.pages = pages.PageCount();
    // The page count is reported either way; the file is listed only on success.
    if (out.ok()) out.files << fileName;
    return out;
}
