/*
 * Drives a Qt printer for the page preview: the device is made on first use from the installed
 * printers, its settings are read and written through it, and TPgPrinterInfo holds its geometry,
 * with MetricsChanged emitted on each reread. Printing runs PrintRange() → PrintPages() →
 * BeginDoc(), then each page is clipped and drawn, StartNextPage() decides whether a new sheet is
 * needed, SetupPageSlot() moves the painter into that page's slot on the sheet, and EndDoc()
 * closes the job. m_printing allows one job at a time, and changes to device orientation, paper
 * size or printer are refused while the painter is active. Setting getters return fixed defaults
 * when no device exists.
 */
#include "tpgprinter.h"

#include "tpgpage.h"
#include "tpgpagelist.h"

#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

TPgPrinter::TPgPrinter(QObject *parent)
    : QObject(parent)
{
}

TPgPrinter::~TPgPrinter()
{
    // A job still open when the printer is destroyed is finished by ending the painter.
    if (m_painter.isActive()) m_painter.end();
}

void TPgPrinter::createDevice(const QString &name)
{
    // The info drops its device pointer before the old QPrinter is freed, so it never points at a
    // deleted device. An empty name leaves no device at all.
    m_info.SetDevice(nullptr);
    m_device.reset();
    if (name.isEmpty()) return;
    m_device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_device->setPrinterName(name);
    // With full page off, painter coordinates start at the printable area, which is why
    // SetupPageSlot() subtracts the printer margins.
    m_device->setFullPage(false);
    m_info.SetDevice(m_device.get());
    // After SetDevice(): a PDF output file makes QPrinter forget the printer's name.
    if (!m_outputFile.isEmpty()) m_device->setOutputFileName(m_outputFile);
}

void TPgPrinter::ensureDevice()
{
    if (m_deviceMade) return;
    // The flag is set before any check, so the search for printers runs only once, even when none
    // is installed.
    m_deviceMade = true;
    const QStringList names = TPgPrinterInfo::PrinterNames();
    if (names.isEmpty()) return;
    QString name = QPrinterInfo::defaultPrinterName();
    // The system default printer is used if it is in the list; otherwise the first installed
    // printer is used.
    if (!names.contains(name)) name = names.first();
    createDevice(name);
    // Decided once: an installed printer that cannot be asked gives the default metrics.
    m_info.SetUseDefaults(!m_info.PrinterAvailable());
}

TPgPrinterInfo &TPgPrinter::Info()
{
    ensureDevice();
    // Metrics are read lazily on the first call and whenever they are marked invalid; the signal
    // lets the preview copy them into its page list.
    if (!m_info.MetricsValid()) {
        m_info.ReadMetrics();
        emit MetricsChanged();
    }
    return m_info;
}

QPrinter *TPgPrinter::Device()
{
    ensureDevice();
    return m_device.get();
}

void TPgPrinter::reReadMetrics()
{
    // Unlike Info(), this reads the metrics again unconditionally, after a setting that can change
    // the geometry.
    ensureDevice();
    m_info.ReadMetrics();
    emit MetricsChanged();
}

bool TPgPrinter::Collate()
{
    return Device() ? Device()->collateCopies() : false;
}

void TPgPrinter::SetCollate(bool on)
{
    if (Device()) Device()->setCollateCopies(on);
}

TPgDuplexType TPgPrinter::Duplex()
{
    if (!Device()) return pgSimplex;
    switch (Device()->duplex()) {
    case QPrinter::DuplexShortSide:
        return pgHorzDuplex;
    case QPrinter::DuplexLongSide:
        return pgVertDuplex;
    default:
        return pgSimplex;
    }
}

void TPgPrinter::SetDuplex(TPgDuplexType value)
{
    if (!Device()) return;
    // Horizontal duplex turns the sheet over its short edge, vertical over its long edge.
    Device()->setDuplex(value == pgHorzDuplex ? QPrinter::DuplexShortSide
            : value == pgVertDuplex           ? QPrinter::DuplexLongSide
                                              : QPrinter::DuplexNone);
}

int TPgPrinter::PrintCopies()
{
    return Device() ? Device()->copyCount() : 1;
}

void TPgPrinter::SetPrintCopies(int copies)
{
    // Copies are clamped to 1..32767, so 0 becomes 1.
    if (Device()) Device()->setCopyCount(qBound(1, copies, 32767));
}

TPgPrintColor TPgPrinter::PrintColor()
{
    if (!Device()) return pgColor;
    return Device()->colorMode() == QPrinter::GrayScale ? pgMonochrome : pgColor;
}

void TPgPrinter::SetPrintColor(TPgPrintColor value)
{
    if (Device())
        Device()->setColorMode(value == pgMonochrome ? QPrinter::GrayScale : QPrinter::Color);
}

// CUPS has no dithering switch QPrinter could set; the printer keeps it for the job like
// the other settings. The quality goes to CUPS as the job's "print-quality" (see BeginDoc).
TPgDitherType TPgPrinter::DitherType()
{
    return Device() ? m_dither : pgNone;
}

void TPgPrinter::SetDitherType(TPgDitherType value)
{
    if (Device()) m_dither = value;
}

int TPgPrinter::CupsPrintQuality(TPgPrintQuality quality)
{
    // IPP's enum: 3 draft, 4 normal, 5 high.
    switch (quality) {
    case pgDraft:
    case pgLow:
        // Draft and low both map to 3. A value the switch does not name falls through to 4.
        return 3;
    case pgMedium:
        return 4;
    case pgHigh:
        return 5;
    }
    return 4;
}

// The key of the CUPS print engine's option list (name, value, name, value, ...). Qt keeps
// it out of its public headers, but its value has been the same since Qt 4.
static const auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

void TPgPrinter::SetCupsOption(QPrinter &device, const QString &name, const QString &value)
{
    QPrintEngine *engine = device.printEngine();
    if (!engine) return;
    QStringList options = engine->property(CupsOptionsKey).toStringList();
    // The options form a flat list of name/value pairs. The i + 1 bound keeps a trailing name with
    // no value from being read as a pair.
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options.at(i) == name) {
            // An existing name has its value replaced in place; otherwise the pair is appended,
            // e.g. ["media", "A4"] becomes ["media", "A4", "print-quality", "5"].
            options[i + 1] = value;
            engine->setProperty(CupsOptionsKey, options);
            return;
        }
    }
    options << name << value;
    engine->setProperty(CupsOptionsKey, options);
}

QStringList TPgPrinter::CupsOptions(QPrinter &device)
{
    QPrintEngine *engine = device.printEngine();
    return engine ? engine->property(CupsOptionsKey).toStringList() : QStringList();
}

TPgPrintQuality TPgPrinter::PrintQuality()
{
    return Device() ? m_quality : pgMedium;
}

void TPgPrinter::SetPrintQuality(TPgPrintQuality value)
{
    if (!Device()) return;
    m_quality = value;
    // The metrics are read again and MetricsChanged is emitted after the quality change.
    reReadMetrics();
}

void TPgPrinter::SetOrientation(TPgOrientation orientation)
{
    if (orientation == m_orientation) return;
    m_orientation = orientation;
    // The stored orientation changes even during a job, but the device's orientation only changes
    // when no painter is active.
    if (Device() && !m_painter.isActive())
        Device()->setPageOrientation(
            orientation == pgLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    reReadMetrics();
}

void TPgPrinter::SetPaperSize(TPgPaperSize size)
{
    if (!Device() || size == TPgPaperSize::Custom || m_painter.isActive()) return;
    const TPgPageSize d = PaperDimensions(size);
    if (d.width <= 0 || d.height <= 0) return;
    // Dimensions go in portrait order (short side, long side), so orientation stays with
    // setPageOrientation(). FuzzyMatch lets Qt snap near sizes to a standard one.
    const QPageSize pageSize(QSizeF(std::min(d.width, d.height), std::max(d.width, d.height)),
        QPageSize::Inch, PaperSizeName(size), QPageSize::FuzzyMatch);
    Device()->setPageSize(pageSize);
    reReadMetrics();
}

double TPgPrinter::PrintableWidth(TPgMeasurement unit)
{
    // Printable pixels divided by dots per inch give inches, e.g. 4800 pixels at 600 dpi is 8
    // inches, which is then converted to unit.
    return ConvertValue(pgInches, unit, double(Info().PrintableWidthPixels()) / ResolutionX());
}

double TPgPrinter::PrintableHeight(TPgMeasurement unit)
{
    return ConvertValue(pgInches, unit, double(Info().PrintableHeightPixels()) / ResolutionY());
}

int TPgPrinter::PrinterIndex()
{
    if (!Device()) return -1;
    // The result is -1 when there is no device or when its name is not in the list.
    return Printers().indexOf(m_info.DeviceName());
}

void TPgPrinter::SetPrinterIndex(int index)
{
    ensureDevice();
    const QStringList names = Printers();
    // An index out of range, or a change while a job is running, is ignored.
    if (index < 0 || index >= names.size() || m_painter.isActive()) return;
    // A fresh QPrinter carries the driver's default settings.
    createDevice(names.at(index));
    m_info.SetUseDefaults(!m_info.PrinterAvailable());
    // The fresh device gets the stored orientation back before the metrics are read.
    if (m_device)
        m_device->setPageOrientation(
            m_orientation == pgLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    reReadMetrics();
    emit OnChangePrinter();
}

void TPgPrinter::SetOutputFileName(const QString &path)
{
    // The path is stored so that createDevice() also applies it to any device made later.
    m_outputFile = path;
    if (Device()) Device()->setOutputFileName(path);
}

bool TPgPrinter::BeginDoc()
{
    // The error is cleared first, so LastError() describes only this attempt.
    m_lastError.clear();
    if (!PrinterAvailable()) {
        m_lastError = NoPrinterMessage;
        return false;
    }
    if (m_printing) {
        m_lastError = QStringLiteral("Unable to print... A print job is already running.");
        return false;
    }
    if (Printers().isEmpty()) {
        m_lastError = NoPrinterMessage;
        return false;
    }
    m_printing = true;
    m_aborted = false;
    const int remembered = PrinterIndex();
    emit BeforePrint();
    // A BeforePrint handler can abort the job; the printing flag is dropped again so a later job
    // can start.
    if (m_aborted) {
        m_printing = false;
        return false;
    }
    if (PrinterIndex() != remembered) SetPrinterIndex(PrinterIndex());
    // Two pages side by side need the sheet turned; the flip stays stored.
    if (m_pagesPerSheet == pgTwoPage)
        m_orientation = m_orientation == pgPortrait ? pgLandscape : pgPortrait;
    m_device->setPageOrientation(
        m_orientation == pgLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The metrics are read after the orientation is set, so the slots and margins match the sheet
    // as it will print.
    m_info.ReadMetrics();
    emit MetricsChanged();
    m_device->setDocName(m_title);
    SetCupsOption(
        *m_device, QStringLiteral("print-quality"), QString::number(CupsPrintQuality(m_quality)));
    if (!m_painter.begin(m_device.get())) {
        // If the painter does not start, the job is given up and m_printing is reset.
        m_printing = false;
        m_lastError
            = QStringLiteral("Unable to start printing on \"%1\".").arg(m_info.DeviceName());
        return false;
    }
    // Page 1 takes the first slot of the first sheet; StartNextPage() counts on from here.
    m_pageCounter = 1;
    SetupPageSlot(1);
    return true;
}

bool TPgPrinter::StartNextPage()
{
    if (!m_printing) return false;
    const int previous = m_pageCounter;
    m_pageCounter = previous + 1;
    // A new sheet is needed after every page, after every second or after every fourth: with two
    // per sheet, page 2 follows page 1 on the same sheet, and page 3 (previous 2) starts a new
    // one.
    const bool newSheet = m_pagesPerSheet == pgOnePage
        || (m_pagesPerSheet == pgTwoPage && previous % 2 == 0)
        || (m_pagesPerSheet == pgFourPage && previous % 4 == 0);
    if (newSheet) {
        // The transform is reset before newPage() so the next sheet starts untranslated.
        m_painter.resetTransform();
        if (!m_device->newPage()) {
            m_lastError = failureMessage();
            return false;
        }
    }
    SetupPageSlot(m_pageCounter);
    return true;
}

QRect TPgPrinter::SlotRect(TPgPagesPerSheet perSheet, TPgOrientation orientation, int width,
    int height, int k, int *scalePercent)
{
    const int w = width, h = height;
    const int hw = pgHalf(w), hh = pgHalf(h);
    switch (perSheet) {
    case pgTwoPage:
        *scalePercent = pgTrunc(double(std::min(w, h)) / std::max(w, h) * 100);
        // Pages are stacked top and bottom when portrait and sit side by side when landscape; odd
        // k takes the first slot.
        if (orientation == pgPortrait)
            return k % 2 == 1 ? QRect(QPoint(0, 0), QPoint(w, hh))
                              : QRect(QPoint(0, hh), QPoint(w, h));
        return k % 2 == 1 ? QRect(QPoint(0, 0), QPoint(hw, h)) : QRect(QPoint(hw, 0), QPoint(w, h));
    case pgFourPage:
        *scalePercent = 49;
        // k % 4 gives 1, 2 and 3 for the first three quadrants, and 0 (every fourth page) for the
        // bottom right.
        switch (k % 4) {
        case 1:
            return QRect(QPoint(0, 0), QPoint(hw, hh));
        case 2:
            return QRect(QPoint(hw, 0), QPoint(w, hh));
        case 3:
            return QRect(QPoint(0, hh), QPoint(hw, h));
        default:
            return QRect(QPoint(hw, hh), QPoint(w, h));
        }
    default:
        *scalePercent = 100;
        return QRect(QPoint(0, 0), QPoint(w, h));
    }
}

void TPgPrinter::SetupPageSlot(int k)
{
    if (!m_painter.isActive()) return;
    const TPgPrinterMetrics &m = Info().Metrics();
    // The sheet size in device pixels is paper inches times resolution.
    const int w = pgRound(m.PaperWidth() * m.ResolutionX());
    const int h = pgRound(m.PaperHeight() * m.ResolutionY());
    const QMargins offsets = m.PrinterMarginsPixels(m_orientation);
    int scale = 100;
    // QRect(topLeft, bottomRight) is inclusive; the slot's edges are what matters here.
    const QRect slot = SlotRect(m_pagesPerSheet, m_orientation, w, h, k, &scale);
    m_painter.resetTransform();
    // Clipping is switched off so no clip from the previous page carries into this slot.
    m_painter.setClipping(false);
    // Subtracting the printer margins moves the origin from the printable area back to the paper
    // edge. The scale comes after the translation, so the page drawn at full resolution shrinks
    // into the slot.
    m_painter.translate(slot.left() - offsets.left(), slot.top() - offsets.top());
    m_painter.scale(scale / 100.0, scale / 100.0);
}

bool TPgPrinter::EndDoc()
{
    if (!m_printing) return false;
    bool ok = true;
    if (m_painter.isActive()) ok = m_painter.end();
    // A device in the error state fails the job even when the painter ended normally.
    if (m_device && m_device->printerState() == QPrinter::Error) ok = false;
    m_printing = false;
    // An earlier, more specific error is kept; the general message is only used when there is
    // none.
    if (!ok && m_lastError.isEmpty()) m_lastError = failureMessage();
    // AfterPrint is emitted on both success and failure.
    emit AfterPrint();
    return ok;
}

QString TPgPrinter::failureMessage() const
{
    return QStringLiteral("Printing on \"%1\" failed; the document was not printed completely.")
        .arg(m_info.DeviceName());
}

TResult TPgPrinter::PrintRange(TPgPageList &list, int first, int last,
    const std::function<void(int printed, int total)> &progress)
{
    return PrintPages(list, TPgPageList::RangeOrder(first, last), progress);
}

TResult TPgPrinter::PrintPages(TPgPageList &list, const QList<int> &pages,
    const std::function<void(int printed, int total)> &progress)
{
    QList<int> valid;
    for (int p : pages) {
        // Numbers outside 1..PageCount() are dropped quietly as long as at least one valid page
        // remains.
        if (p >= 1 && p <= list.PageCount()) valid << p;
    }
    if (valid.isEmpty()) {
        // The message depends on what was asked: an empty list, a single page such as [0] ("no
        // page 0"), or a range from first to last.
        if (pages.isEmpty())
            return TResult::failure(QStringLiteral("Unable to print... No page was chosen."));
        if (pages.size() == 1)
            return TResult::failure(
                QStringLiteral("Unable to print... The document has no page %1.")
                    .arg(pages.first()));
        return TResult::failure(
            QStringLiteral("Unable to print... The document has no page %1 to %2.")
                .arg(pages.first())
                .arg(pages.last()));
    }
    // Orientation comes from the first page printed, and all three settings are applied before
    // BeginDoc() opens the painter, since the device refuses changes afterwards.
    SetOrientation(list.GetPage(valid.first())->Orientation());
    SetPagesPerSheet(list.PagesPerSheet());
    SetPaperSize(list.PaperSize());
    if (!BeginDoc() || Aborted()) return TResult::failure(LastError());
    const TPgMargins &margins = list.Margins();
    QPainter &canvas = m_painter;
    const int n = int(valid.size());
    for (int i = 0; i < n; ++i) {
        const TPgPage *page = list.GetPage(valid.at(i));
        const int rx = ResolutionX();
        const int ry = ResolutionY();
        const TPgPageSize s = page->PageSize();
        QRect clip;
        if (margins.ClipMargins()) {
            // With margin clipping on, the clip runs from the left and top margins to the page
            // size minus the right and bottom margins, all in pixels: a 1-inch margin at 600 dpi
            // is 600.
            clip
                = QRect(QPoint(margins.LeftMargin().AsPixels(rx), margins.TopMargin().AsPixels(ry)),
                    QPoint(pgRound((s.width - margins.RightMargin().AsInches()) * rx),
                        pgRound((s.height - margins.BottomMargin().AsInches()) * ry)));
        } else {
            clip = QRect(QPoint(0, 0), QPoint(pgRound(s.width * rx), pgRound(s.height * ry)));
        }
        // save() and restore() keep each page's clip from leaking into the next page.
        canvas.save();
        canvas.setClipRect(clip);
        page->DrawPage(canvas, rx, ry, false);
        canvas.restore();
        // A sheet the platform refused ends the job; what was printed is not reported as
        // a finished document.
        if (i < n - 1 && !StartNextPage()) {
            const QString reason = LastError();
            EndDoc();
            return TResult::failure(reason);
        }
        // Progress is reported after each page, including the last one, as (pages done, total).
        if (progress) progress(i + 1, n);
    }
    if (!EndDoc()) return TResult::failure(LastError());
    return TResult::success();
}
