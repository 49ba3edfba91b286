/*
 * Runs the document window's export commands. Each ExportAs slot names a format; exportWith asks
 * for a file name with the save dialog set up from that format's Commands row, asks for the GIF or
 * presentation options, then exports either through TSearchablePdf over the page strip's laid-out
 * pages or through TDocumentExporter over a clone of the editor's document, and finally reports
 * the result. A file-wide flag, held by RunningExport around the work, keeps a second export from
 * starting while one runs, and the window is checked again after each step that lets the event
 * loop run.
 */
#include "texportcommands.h"

#include "tdocumentexporter.h"
#include "texportdialogs.h"
#include "tfrmexport.h"
#include "tfrminterval.h"
#include "tfrmpresentation.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "tpagebuilder.h"
#include "tpgpreview.h"
#include "trichedit.h"
#include "tsearchablepdf.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Shared by all windows, so only one export runs in the whole program at a time; Running() reports
// it.
bool g_running = false;

struct Command {
    TExportFormat format;
    const char *title;
    const char *suffix;
    // Counts the SaveFilters() entries from 1: the searchable PDF reuses the plain PDF filter, 1.
    int filterIndex;
};

constexpr Command Commands[] = {
    { TExportFormat::Pdf, "Export Document As PDF", " - PDF", 1 },
    { TExportFormat::PdfText, "Export Document As PDF (Text Only)", " - PDF", 2 },
    { TExportFormat::PdfSearchable, "Export Document As Searchable PDF", " - PDF", 1 },
    { TExportFormat::Bmp, "Export Document As Windows Bitmap", " - BMP", 3 },
    { TExportFormat::Emf, "Export Document As Windows Enhanced Metafile", " - EMF", 4 },
    { TExportFormat::Png, "Export Document As Portable Network Graphic", " - PNG", 5 },
    { TExportFormat::Jpeg, "Export Document As JPEG Image File", " - JPG", 6 },
    { TExportFormat::Tiff, "Export Document As Tagged Information File Format", " - TIFF", 7 },
    { TExportFormat::Gif, "Export Document As Graphics Interchange Format - GIF Animated",
        " - GIFA", 8 },
    { TExportFormat::Ovp, "Export Document As Ondaro Presentation File Format - Animated", " - OVP",
        9 },
};

const Command &commandOf(TExportFormat format)
{
    for (const Command &c : Commands) {
        if (c.format == format) return c;
    }
    // The ten rows cover the ten formats the ExportAs slots pass, so the loop always returns.
    Q_UNREACHABLE();
}

/// The running state of one export: hourglass, progress window, the export flag.
class RunningExport {
public:
    // Sets the flag and the wait cursor before the work starts; the destructor undoes both on
    // every way out of the block, early returns and exceptions included.
    explicit RunningExport(QWidget *window)
        : m_progress(TExportDialogs::of<TfrmExport>(window))
    {
        g_running = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_progress->Start();
    }
    ~RunningExport()
    {
        if (m_progress) m_progress->Finish();
        QApplication::restoreOverrideCursor();
        g_running = false;
    }
    void Progress(int percent)
    {
        if (m_progress) m_progress->SetProgress(percent);
    }

private:
    // A guarded pointer: if the progress window is destroyed during the export, Progress() and
    // Finish() skip it.
    QPointer<TfrmExport> m_progress;
};

QString successMessage(TExportFormat format, const TExportReport &result, const QString &file)
{
    switch (format) {
    case TExportFormat::Pdf:
        return QStringLiteral("Document succesfully exported to PDF format.");
    case TExportFormat::PdfText:
        return QStringLiteral("Export To PDF %1 Completed.").arg(QFileInfo(file).fileName());
    case TExportFormat::PdfSearchable:
        return QStringLiteral("Document successfully exported to searchable PDF format.");
    case TExportFormat::Gif:
        return QStringLiteral("Document Succesfully Exported to GIF Animated Format.");
    case TExportFormat::Ovp:
        return QStringLiteral("Document Succesfully Exported to Ondaro Presentation File Format.");
    // Every image format reports how many page files were written, e.g. "[ 3 ] separate
    // image(s)...".
    default:
        return QStringLiteral("[ %1 ] separate image(s) have been created from your document.")
            .arg(result.pages);
    }
}
} // namespace

TExportCommands::TExportCommands(TMDIChild *window)
    : QObject(window)
    , m_window(window)
{
    // The dialog state lives as long as the commands, so each export suggests the last file
    // chosen.
    m_saveDialog.save = true;
    m_saveDialog.filters = SaveFilters();
    m_saveDialog.defaultSuffix = QStringLiteral("pdf");
}

QStringList TExportCommands::SaveFilters()
{
    return { QStringLiteral("Portable Document Format (*.pdf)"),
        QStringLiteral("Portable Document Format - Text Only (*.pdf)"),
        QStringLiteral("Windows Bitmap (*.bmp)"),
        QStringLiteral("Windows Enhanced Metafile (*.emf)"),
        QStringLiteral("Portable Network Graphic (*.png)"), QStringLiteral("JPEG File (*.jpg)"),
        QStringLiteral("Tagged Information File Format (*.tiff)"),
        QStringLiteral("Graphics Interchange Format (*.gif)"),
        QStringLiteral("Ondaro Presentation File Format (*.ovp)") };
}

bool TExportCommands::Running()
{
    return g_running;
}

void TExportCommands::ExportAsBMP()
{
    exportWith(TExportFormat::Bmp);
}
void TExportCommands::ExportAsJPEG()
{
    exportWith(TExportFormat::Jpeg);
}
void TExportCommands::ExportAsEMF()
{
    exportWith(TExportFormat::Emf);
}
void TExportCommands::ExportAsPNG()
{
    exportWith(TExportFormat::Png);
}
void TExportCommands::ExportAsTIFF()
{
    exportWith(TExportFormat::Tiff);
}
void TExportCommands::ExportAsGIF()
{
    exportWith(TExportFormat::Gif);
}
void TExportCommands::ExportAsPDF()
{
    exportWith(TExportFormat::Pdf);
}
void TExportCommands::ExportAsPDFText()
{
    exportWith(TExportFormat::PdfText);
}
void TExportCommands::ExportAsPresentation()
{
    exportWith(TExportFormat::Ovp);
}
void TExportCommands::ExportAsSearchablePDF()
{
    exportWith(TExportFormat::PdfSearchable);
}

QString TExportCommands::askFileName(TExportFormat format)
{
    const Command &command = commandOf(format);
    const QString document = m_window->DocumentName();
    m_saveDialog.title = QString::fromLatin1(command.title);
    m_saveDialog.filterIndex = command.filterIndex;
    // The text-only export suggests the whole document name, extension and all.
    m_saveDialog.suggestedPath = format == TExportFormat::PdfText
        ? document + QString::fromLatin1(command.suffix)
        : TExportFormats::suggestedName(document, QString::fromLatin1(command.suffix));
    // Lets pending events run before the modal dialog opens; the window may close meanwhile, hence
    // the check before using it.
    QApplication::processEvents();
    if (!m_window) return {};
    const QString chosen = TFileDialog::run(m_window, m_saveDialog);
    if (!chosen.isEmpty()) m_saveDialog.suggestedPath = chosen;
    return chosen;
}

void TExportCommands::exportWith(TExportFormat format)
{
    // g_running also blocks a second export started from the event loop while the dialogs or the
    // export run.
    if (g_running || !m_window) return;
    const QString chosen = askFileName(format);
    if (chosen.isEmpty() || !m_window) return;

    TAnimationOptions animation;
    if (format == TExportFormat::Gif) {
        auto *dialog = TExportDialogs::of<TfrmInterval>(m_window);
        // Only Seconds() is read afterwards; a cancelled dialog still leaves its values.
        TExportDialogs::exec(*dialog); // however it closes, the export goes on
        animation.seconds = dialog->Seconds();
    } else if (format == TExportFormat::Ovp) {
        auto *dialog = TExportDialogs::of<TfrmPresentation>(m_window);
        TExportDialogs::exec(*dialog);
        animation.seconds = dialog->Seconds();
        animation.slideSize = dialog->SlideSize();
        animation.frame = dialog->FrameOn();
        animation.frameColour = dialog->FrameColour();
    }
    // Both option dialogs ran the event loop, so the window is checked again.
    if (!m_window) return;

    // Every page is there before anything is exported, also while a long document is
    // still being laid out.
    m_window->Pages().CompleteLayout();
    TRichEditor *editor = m_window->Editor();
    TExportReport result;
    QString written = chosen;
    {
        // The block ends before any message box, so the wait cursor and progress window are gone
        // when the result is shown.
        RunningExport running(m_window);
        if (format == TExportFormat::PdfSearchable) {
            // The pages as the strip and the print preview show them: the same list, the
            // same layout, the same breaks.
            TPageStrip &strip = m_window->Pages();
            // Repaginate before rendering, so the PDF pages, the page starts and the layout
            // rectangle all come from one pagination.
            strip.Repaginate();
            // Every page's picture now, before anything the event loop runs can edit.
            strip.PageBuilder().RenderDeferred(-1);
            TSearchablePdf pdf;
            const QString title = editor->document()->metaInformation(QTextDocument::DocumentTitle);
            pdf.setTitle(
                title.isEmpty() ? QFileInfo(m_window->DocumentName()).completeBaseName() : title);
            pdf.setProgress([&running](int percent) { running.Progress(percent); });
            // The searchable PDF writes to the adjusted name, which the success message then
            // shows.
            written = TExportFormats::outputFileName(chosen, format);
            result.result = pdf.WriteFile(written, strip.Preview()->PageList(),
                editor->formatRange(), strip.PageStarts(), strip.PageBuilder().LayoutRect());
            result.pages = strip.Preview()->PageCount();
        } else {
            // The lines as the editor breaks them, taken before anything runs.
            const QStringList lines = format == TExportFormat::PdfText
                ? TDocumentExporter::TextLines(*editor->document())
                : QStringList();
            // The engine works on a copy, so nothing the event loop does to the window can
            // pull the document from under it.
            std::unique_ptr<QTextDocument> copy(editor->document()->clone());
            // The default font is set on the copy explicitly, so it lays out with the same font as
            // the editor.
            copy->setDefaultFont(editor->document()->defaultFont());
            TDocumentExporter exporter(*copy);
            // Without a screen the exporter keeps its own resolution.
            if (const QScreen *screen = m_window->screen())
                exporter.setScreenResolution(
                    qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY()));
            exporter.setProgress([&running](int percent) { running.Progress(percent); });
            result = exporter.Export(format, chosen, animation, lines);
            // Page formats keep the chosen name as written; the others are reported under the name
            // outputFileName gives.
            if (!TExportFormats::isPageFormat(format))
                written = TExportFormats::outputFileName(chosen, format);
        }
    }
    if (!m_window) return;
    // After a text-only PDF the caret is moved to the start of the document.
    if (format == TExportFormat::PdfText) editor->setTextCursor(QTextCursor(editor->document()));
    if (!result.ok()) {
        TMessageBox::error(m_window, result.result.reason());
        return;
    }
    TMessageBox::information(m_window, successMessage(format, result, written));
}
