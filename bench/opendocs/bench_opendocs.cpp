// Opens the benchmark document (300 pages of text, and the same with pictures and
// tables) as .docx and .odt, both written by LibreOffice from its RTF in the setup,
// and prints our open time and peak memory beside LibreOffice's own open of the
// same file (soffice --convert-to txt), in one run. Ours is measured twice: the
// reading alone, in this process, and the converter's whole run to text, in a
// process of its own as LibreOffice's is; each process runs three times and
// the fastest counts. The target: at most a tenth of
// LibreOffice's time. Needs LibreOffice (bench/export/setup.sh installs it).
// Run: ./bench_opendocs [pages]

#include "benchdocument.h"
#include "tdocumentfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

struct Run {
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;
};

/// Runs a program to its end; its time and the peak memory of it and its children.
Run runProcess(const QStringList &arguments)
{
    std::vector<QByteArray> storage;
    for (const QString &a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    timeval start {};
    gettimeofday(&start, nullptr);
    std::fflush(stdout); // the child must not print our buffered lines again
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return run;
    timeval end {};
    gettimeofday(&end, nullptr);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.seconds = double(end.tv_sec - start.tv_sec) + double(end.tv_usec - start.tv_usec) / 1e6;
    run.peakKb = usage.ru_maxrss;
    return run;
}

/// The best of three runs: the fastest, with its peak memory.
Run bestOfThree(const QStringList &arguments)
{
    Run best;
    for (int round = 0; round < 3; ++round) {
        const Run run = runProcess(arguments);
        if (!run.ok) return run;
        if (!best.ok || run.seconds < best.seconds) best = run;
    }
    return best;
}

/// The best of three reads of path into a document of its own, in milliseconds.
double readMs(const QString &path, int *characters)
{
    double best = 1e12;
    for (int round = 0; round < 3; ++round) {
        QTextDocument doc;
        QElapsedTimer t;
        t.start();
        const TResult r = TDocumentFile::load(doc, path, TDocumentFile::kindForLoad(path));
        best = qMin(best, t.nsecsElapsed() / 1e6);
        if (!r) return -1;
        *characters = doc.characterCount();
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? qMax(10, atoi(argv[1])) : 300;
    const QString converter = QStringLiteral(TESSARY_CONVERT);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        std::printf("LibreOffice is not installed (bench/export/setup.sh): nothing to compare\n");
        return 0;
    }
    QTemporaryDir work;
    // A profile of its own, so a running LibreOffice does not take the jobs over.
    const QString profile = QStringLiteral("-env:UserInstallation=file://")
        + work.filePath(QStringLiteral("lo-profile"));
    struct Source {
        const char *name;
        QByteArray rtf;
    };
    const Source sources[] = { { "text", makeBenchmarkRtf(pages) },
        { "pictures+tables", makeBenchmarkRtf(pages, 200, 50) } };
    std::printf("Benchmark document: %d pages; LibreOffice: %s\n\n", pages, qPrintable(soffice));
    std::printf(
        "%-28s %10s %12s %10s %10s %8s\n", "", "read ms", "convert s", "peak MB", "LO s", "LO MB");
    double worst = 0, worstRead = 0;
    for (const Source &source : sources) {
        const QString base = work.filePath(QString::fromLatin1(source.name).remove(u'+'));
        QFile f(base + QStringLiteral(".rtf"));
        if (!f.open(QIODevice::WriteOnly) || f.write(source.rtf) < 0) return 1;
        f.close();
        // setup: LibreOffice writes the .docx and .odt (and starts its profile)
        for (const char *format : { "docx", "odt" }) {
            if (!runProcess({ soffice, profile, QStringLiteral("--headless"),
                                QStringLiteral("--convert-to"), QString::fromLatin1(format),
                                QStringLiteral("--outdir"), work.path(), f.fileName() })
                     .ok) {
                std::printf("LibreOffice could not write the %s\n", format);
                return 1;
            }
        }
        for (const char *format : { "docx", "odt" }) {
            const QString path = base + u'.' + QString::fromLatin1(format);
            int characters = 0;
            const double ms = readMs(path, &characters);
            const Run ours = bestOfThree({ converter, QStringLiteral("--to"), QStringLiteral("txt"),
                path, base + ".ours.txt" });
            const QString out = work.filePath(QStringLiteral("lo-") + QString::fromLatin1(format));
            const Run theirs = bestOfThree(
                { soffice, profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                    QStringLiteral("txt"), QStringLiteral("--outdir"), out, path });
            const QString what
                = QStringLiteral("%1 .%2 (%3 KB)")
                      .arg(QString::fromLatin1(source.name), QString::fromLatin1(format))
                      .arg(QFileInfo(path).size() / 1024);
            std::printf("%-28s %10.1f %12.2f %10.1f %10.2f %8.1f\n", qPrintable(what), ms,
                ours.seconds, ours.peakKb / 1024.0, theirs.seconds, theirs.peakKb / 1024.0);
            if (!ours.ok || !theirs.ok || ms < 0) std::printf("  (a step FAILED)\n");
            if (theirs.seconds > 0) {
                worst = qMax(worst, ours.seconds / theirs.seconds);
                worstRead = qMax(worstRead, ms / 1000 / theirs.seconds);
            }
            Q_UNUSED(characters);
        }
    }
    // Both are whole processes, their start and the writing of the text included: the
    // fair ratio. Reading alone is what opening costs the editor, which is running already.
    std::printf("\nOur converter's time / LibreOffice's (the fastest of three runs each), the "
                "worst of them: %.3f (target at most 0.1)\n",
        worst);
    std::printf("Our reading alone / LibreOffice's run, the worst of them: %.3f\n", worstRead);
    return 0;
}
