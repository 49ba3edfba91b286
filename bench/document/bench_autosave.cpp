// Prints what a recovery copy of the 300-page benchmark document costs: the copy taken at
// once (QTextDocument::clone(), which would hold the editor for its whole length), the
// copy taken in slices between events (each slice is the longest the user waits), and
// the work of the writing thread. Then the whole autosave of a document window while
// keys are typed into it. It never fails on timing.
#include "benchdocument.h"
#include "rtfreader.h"
#include "rtfwriter.h"
#include "tautosave.h"
#include "tdocumentfile.h"
#include "tdocumentsnapshot.h"
#include "teditorsettings.h"
#include "tmdichild.h"
#include "trecoverystore.h"
#include "trichedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {
double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

/// This thread's processor time in milliseconds: on a busy machine the wall clock also
/// counts the time other programs had the processor.
double cpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void measure(const char *name, const QByteArray &rtf)
{
    QTextDocument doc;
    RtfReader::read(rtf, doc);
    (void)doc.documentLayout(); // as in the editor
    std::printf("%s: %d characters, %d paragraphs\n", name, doc.characterCount(), doc.blockCount());
    QElapsedTimer t;
    double clone = 1e9, cloneCpu = 1e9;
    for (int round = 0; round < 3; ++round) {
        const double cpu = cpuMs();
        t.start();
        std::unique_ptr<QTextDocument> copy(doc.clone());
        clone = qMin(clone, ms(t));
        cloneCpu = qMin(cloneCpu, cpuMs() - cpu);
    }
    std::printf(
        "  clone at once:        %8.1f ms on the editor's thread (processor time %.1f ms)\n", clone,
        cloneCpu);

    TDocumentSnapshot snapshot(&doc);
    int slices = 0;
    double longest = 0, total = 0, longestCpu = 0, totalCpu = 0;
    for (bool done = false; !done;) {
        const double cpu = cpuMs();
        t.start();
        done = snapshot.Step(4);
        const double slice = ms(t);
        longest = qMax(longest, slice);
        longestCpu = qMax(longestCpu, cpuMs() - cpu);
        totalCpu += cpuMs() - cpu;
        total += slice;
        ++slices;
    }
    std::printf("  copy in slices:       %8.1f ms in %d slices (%d pieces), the longest %.1f ms;\n"
                "                        processor time %.1f ms, the longest slice %.1f ms\n",
        total, slices, snapshot.PieceCount(), longest, totalCpu, longestCpu);
    t.start();
    const TDocumentPieces pieces = snapshot.Take();
    const double take = ms(t);
    t.start();
    const auto built = TDocumentSnapshot::Build(pieces);
    const double build = ms(t);
    t.start();
    const QByteArray written = RtfWriter::write(*built);
    const double write = ms(t);
    t.start();
    const QByteArray compressed = TDocumentFile::compress(written, 1);
    const double compress = ms(t);
    std::printf("  hand-over:            %8.1f ms\n", take);
    std::printf("  writing thread:       %8.1f ms (build %.1f, RTF %.1f, compress %.1f) for %lld "
                "bytes\n",
        build + write + compress, build, write, compress,
        static_cast<long long>(compressed.size()));
    std::printf(
        "  same RTF as the document: %s\n", written == RtfWriter::write(doc) ? "yes" : "NO");
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pages = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    QTemporaryDir dir;
    TEditorSettings::SetPathOverride(dir.filePath(TEditorSettings::FileName()));

    measure("text only", makeBenchmarkRtf(pages));
    measure("with pictures and tables", makeBenchmarkRtf(pages, pages / 5, pages / 10));

    // The autosave of a window while a key goes in at every turn of the event loop.
    TAutosave autosave(std::make_unique<TRecoveryStore>(dir.filePath(QStringLiteral("Recovery"))));
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    window.resize(1000, 800);
    window.show();
    autosave.Watch(&window);
    TDocumentFile::loadContent(
        *window.Editor()->document(), makeBenchmarkRtf(pages), DocumentKind::Rtf);
    QApplication::processEvents();
    window.SetModifiedIndicator(true);
    QTextCursor c(window.Editor()->document());
    // One key and the events it brings, as the user waits for them.
    const auto key = [&c] {
        QElapsedTimer turn;
        turn.start();
        c.insertText(QStringLiteral("k"));
        QApplication::processEvents();
        return ms(turn);
    };
    double baseline = 0;
    for (int i = 0; i < 40; ++i)
        baseline = qMax(baseline, key());
    {
        const double cpu = cpuMs();
        QElapsedTimer clone;
        clone.start();
        std::unique_ptr<QTextDocument> copy(window.Editor()->document()->clone());
        std::printf("window of %d pages: its document cloned at once in %.1f ms (processor time "
                    "%.1f ms)\n",
            pages, ms(clone), cpuMs() - cpu);
    }

    bool written = false;
    QObject::connect(&autosave, &TAutosave::Written, [&written] { written = true; });
    QElapsedTimer t;
    t.start();
    autosave.SaveChanged();
    int keys = 0;
    double longestTurn = 0;
    while (!written) {
        longestTurn = qMax(longestTurn, key());
        ++keys;
    }
    std::printf("a key at every turn of the event loop:\n"
                "  longest key without autosave %.1f ms, with a recovery copy under way %.1f ms\n"
                "  copy written after %.0f ms and %d keys; longest copy slice %.1f ms\n",
        baseline, longestTurn, ms(t), keys, autosave.LongestSliceMs());
    return 0;
}
