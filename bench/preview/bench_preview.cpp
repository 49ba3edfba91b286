// Prints how long the print preview takes on the 300-page benchmark document: from the
// open command to the first page shown, the rebuild after a margin change (beside the
// document window's own full repaginate), and printing: pages per second into a PDF
// file and, when a printer is installed, into its queue, for a tenth of the document and
// for all of it (the job should be linear in pages). It never fails on timing.
#include "benchdocument.h"
#include "rtfreader.h"
#include "teditorsettings.h"
#include "tmdichild.h"
#include "tpagebuilder.h"
#include "tpgpreview.h"
#include "tprintpreviewform.h"
#include "trichedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pages = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    QTemporaryDir dir;
    TEditorSettings::SetPathOverride(dir.filePath(TEditorSettings::FileName()));

    TMDIChild window(nullptr, QStringLiteral("New Document"));
    RtfReader::read(makeBenchmarkRtf(pages), *window.Editor()->document());
    QElapsedTimer t;
    window.Pages().PageBuilder().Invalidate();
    window.Editor()->ReleaseFormatRange();
    t.start();
    window.Repaginate();
    const double strip = t.nsecsElapsed() / 1e6;

    TPrintPreviewForm form;
    int lastPage = 1;
    form.SetPaginator([&] {
        form.Rebuild(*window.Editor()->document(), window.Editor()->formatRange(), lastPage);
    });
    TPrintPreviewForm::Source source;
    source.fileName = QStringLiteral("benchmark.rtf");
    source.setup = window.Pages().DocumentSetup();

    // Open: prepare (margins, paper, all pages built) and show until painted.
    form.resize(1280, 900);
    t.start();
    form.Prepare(source);
    form.show();
    QApplication::processEvents();
    const double firstShown = t.nsecsElapsed() / 1e6;
    const int count = form.Preview()->PageCount();

    // A margin change rebuilds every page at the new width.
    form.ApplyMargins({ 20, 30, 20, 30, 10, 10 });
    t.start();
    form.PaginateForPreview();
    const double rebuild = t.nsecsElapsed() / 1e6;

    std::printf("document: %d pages in the preview\n", count);
    std::printf("open to first page shown: %8.1f ms (target at most 1000 ms)\n", firstShown);
    std::printf("rebuild after margins:    %8.1f ms (the strip's full repaginate: %.1f ms)\n",
        rebuild, strip);

    TPgPrinter &printer = form.Preview()->PgPrinter();
    if (!printer.PrinterAvailable()) {
        std::printf("printing: no printer installed (start scripts/printqueue.sh)\n");
        return 0;
    }
    const auto job = [&](int first, int last, const QString &file) {
        printer.SetOutputFileName(file);
        t.start();
        const TResult r = form.Preview()->PrintRange(first, last);
        const double ms = t.nsecsElapsed() / 1e6;
        if (!r) std::printf("  job failed: %s\n", qPrintable(r.reason()));
        return ms;
    };
    const int tenth = std::max(1, count / 10);
    for (const bool toFile : { true, false }) {
        const QString file = toFile ? dir.filePath(QStringLiteral("bench.pdf")) : QString();
        const double small = job(1, tenth, file);
        const double all = job(1, count, file);
        std::printf("print to %-6s %4d pages: %8.1f ms (%6.1f pages/s); %4d pages: %8.1f ms "
                    "(%6.1f pages/s)\n",
            toFile ? "file:" : "queue:", tenth, small, tenth / small * 1000, count, all,
            count / all * 1000);
    }
    return 0;
}
