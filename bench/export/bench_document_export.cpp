// Exports the benchmark document (300 pages, and a tenth of it for the slope) with
// tessary-convert to the searchable PDF, the picture PDF and PNG pages, each in a process
// of its own, and prints the time, the output size and the process's peak memory beside
// LibreOffice's RTF -> PDF of the same document in the same run.
// Run: ./bench_document_export [pages]  (LibreOffice: bench/export/setup.sh)

#include "benchdocument.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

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

qint64 folderSize(const QString &path)
{
    qint64 size = 0;
    for (QDirIterator it(path, QDir::Files); it.hasNext();) {
        it.next();
        size += it.fileInfo().size();
    }
    return size;
}

/// The page count of the first PDF in folder (pdfinfo), 0 without one.
int pdfPages(const QString &folder)
{
    for (QDirIterator it(folder, { QStringLiteral("*.pdf") }, QDir::Files); it.hasNext();) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), { it.next() });
        if (!info.waitForFinished(60000)) return 0;
        for (const QByteArray &line : info.readAllStandardOutput().split('\n')) {
            if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
        }
    }
    return 0;
}

void print(const char *what, int pages, const Run &run, qint64 bytes, int pagesOut = 0)
{
    if (!run.ok) {
        std::printf("%-26s %5d pages  FAILED\n", what, pages);
        return;
    }
    std::printf("%-26s %5d pages  %8.2f s  %10.1f KB  peak %8.1f MB", what, pages, run.seconds,
        double(bytes) / 1024.0, double(run.peakKb) / 1024.0);
    if (pagesOut > 0) std::printf("  %5d pages out", pagesOut);
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    const int pages = argc > 1 ? qMax(10, atoi(argv[1])) : 300;
    const QString converter = QStringLiteral(TESSARY_CONVERT);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    std::printf("Benchmark document: %d pages (and %d for the slope); %s\n\n", pages, pages / 10,
        soffice.isEmpty() ? "LibreOffice not installed (bench/export/setup.sh)"
                          : qPrintable("LibreOffice: " + soffice));

    struct Export {
        const char *name;
        const char *format;
    };
    const Export exports[] = { { "tessary pdf-searchable", "pdf-searchable" },
        { "tessary pdf (pictures)", "pdf" }, { "tessary png pages", "png" } };

    QTemporaryDir work;
    QList<QPair<QString, double>> slopes;
    int ourPages = 0, theirPages = 0;
    for (const int n : { pages / 10, pages }) {
        const QString rtf = work.filePath(QStringLiteral("bench%1.rtf").arg(n));
        QFile f(rtf);
        // The document names its page (Letter, margins of an inch), so that both programs lay
        // it out on the same paper.
        QByteArray document = makeBenchmarkRtf(n);
        document.insert(document.indexOf("{\\colortbl"),
            "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n");
        if (!f.open(QIODevice::WriteOnly) || f.write(document) < 0) return 1;
        f.close();
        for (const Export &e : exports) {
            const QString out = work.filePath(QStringLiteral("%1-%2").arg(e.format).arg(n));
            QDir().mkpath(out);
            const Run run = runProcess({ converter, QStringLiteral("--to"),
                QString::fromLatin1(e.format), rtf, out + QStringLiteral("/bench") });
            const bool searchable = qstrcmp(e.format, "pdf-searchable") == 0;
            const int outPages = searchable ? pdfPages(out) : 0;
            if (searchable && n == pages) ourPages = outPages;
            print(e.name, n, run, folderSize(out), outPages);
            slopes.append({ QString::fromLatin1(e.name), run.seconds });
        }
        if (!soffice.isEmpty()) {
            const QString out = work.filePath(QStringLiteral("lo-%1").arg(n));
            QDir().mkpath(out);
            // A profile of its own, so a running LibreOffice does not take the job over.
            const QString profile = QStringLiteral("-env:UserInstallation=file://")
                + work.filePath(QStringLiteral("lo-profile"));
            const Run run = runProcess(
                { soffice, profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                    QStringLiteral("pdf"), QStringLiteral("--outdir"), out, rtf });
            const int outPages = pdfPages(out);
            if (n == pages) theirPages = outPages;
            print("LibreOffice RTF -> PDF", n, run, folderSize(out), outPages);
            slopes.append({ QStringLiteral("LibreOffice RTF -> PDF"), run.seconds });
        }
        std::printf("\n");
    }
    const int kinds = int(slopes.size()) / 2;
    std::printf("Time for 10x the pages (linear: at most 11x):\n");
    for (int i = 0; i < kinds; ++i) {
        const double small = slopes.at(i).second;
        const double large = slopes.at(i + kinds).second;
        std::printf(
            "  %-26s %6.1fx\n", qPrintable(slopes.at(i).first), small > 0 ? large / small : 0.0);
    }
    if (!soffice.isEmpty()) {
        const double ours = slopes.at(kinds).second;
        const double theirs = slopes.at(kinds + kinds - 1).second;
        std::printf("Searchable PDF / LibreOffice time at %d pages: %.2f (target at most 0.20)\n",
            pages, theirs > 0 ? ours / theirs : 0.0);
        std::printf(
            "Searchable PDF pages / LibreOffice's: %d / %d (%+.1f %%, target within 1 %%)\n",
            ourPages, theirPages,
            theirPages > 0 ? 100.0 * (ourPages - theirPages) / theirPages : 0.0);
    }
    return 0;
}
