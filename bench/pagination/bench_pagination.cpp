// Prints how long the document window takes to open the 300- and 3,000-page benchmark
// documents from a file (first page, last page, longest stall of the event loop) and to
// rebuild its page strip: a full rebuild (layout and every page picture), the
// rebuild after typing one word and a space on page 150, and each kind of key (a letter, a
// space, Enter, Backspace) through the shown window's whole key path until the event loop
// is idle again, right away and after a thousand keys more, with the peak memory. Sizes may be
// given as arguments; "--write FILE PAGES" writes a benchmark document to a file instead, "--open
// PAGES" only opens one, "--keys PAGES" leaves the open out. It never fails on timing.
#include "benchdocument.h"
#include "rtfreader.h"
#include "teditorsettings.h"
#include "tmdichild.h"
#include "tpagebuilder.h"
#include "tpgpreview.h"
#include "trichedit.h"
#include "tspellcommands.h"
#include "tspellhighlighter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include <sys/resource.h>
#include <vector>

namespace {

/// The process's CPU time in ms: on a shared machine a steadier figure than the clock.
double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double worst(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

/// Runs the event loop until nothing posted is left: the repaints, the deferred layout and
/// whatever else a key left behind.
void drainEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void key(QWidget *target, int k, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

/// Notes how late a 5 ms timer fires: the longest time the event loop did not answer.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last - 5);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    qint64 Longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

/// Opens the document from a file in a shown window, as a user would: the time until
/// its first page is shown and typing is possible, until its last page is laid out,
/// and the longest stall of the event loop meanwhile.
void open(const QByteArray &rtf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.rtf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size()) return;
    file.close();
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    window.resize(1200, 900);
    window.show();
    drainEvents();
    QElapsedTimer t;
    double firstPage = -1;
    double firstPageCpu = 0;
    int pagesShown = 0;
    std::unique_ptr<StallMeter> stalls;
    double cpuStart = 0;
    QTimer::singleShot(0, [&] {
        t.start();
        cpuStart = cpuMs();
        window.LoadDocument(path, false);
        // Stalls are counted from here: the load itself is the first page's time.
        stalls = std::make_unique<StallMeter>();
        // The window answers again: its first pages are there and a key would be typed.
        QTimer::singleShot(0, [&] {
            firstPage = t.nsecsElapsed() / 1e6;
            firstPageCpu = cpuMs() - cpuStart;
            pagesShown = window.Pages().Preview()->PageCount();
        });
    });
    while (firstPage < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Until the background layout has laid out the last page and nothing is left to do.
    while (!window.Pages().LayoutComplete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double lastPage = t.nsecsElapsed() / 1e6;
    const double lastPageCpu = cpuMs() - cpuStart;
    drainEvents();
    rusage atLastPage {};
    getrusage(RUSAGE_SELF, &atLastPage);
    // Then the editor lays out in the background what it does not show; after that the
    // window is idle and takes no CPU.
    while (!window.Editor()->layoutPacer().complete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double editorDone = t.nsecsElapsed() / 1e6;
    const double idleCpu = cpuMs();
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("open: the editor's own layout done after %8.1f ms; then %.1f ms CPU in 500 ms "
                "(the page pictures drawn while idle); peak memory %ld MB at the last page\n",
        editorDone, cpuMs() - idleCpu, atLastPage.ru_maxrss / 1024);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("open: first page after %8.1f ms (target at most 300 ms; %d pages shown), "
                "last page after %8.1f ms (target at most 3000 ms; %d pages), longest stall "
                "after the load %lld ms (target at most 50 ms), peak memory %ld MB; CPU %.1f / "
                "%.1f ms\n",
        firstPage, pagesShown, lastPage, window.Pages().Preview()->PageCount(),
        static_cast<long long>(stalls->Longest()), usage.ru_maxrss / 1024, firstPageCpu,
        lastPageCpu);
}

/// keysOnly leaves out the open and measures one rebuild, e.g. to profile the keys alone.
void run(int pages, bool keysOnly = false)
{
    if (!keysOnly) open(makeBenchmarkRtf(pages));
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    RtfReader::read(makeBenchmarkRtf(pages), *window.Editor()->document());
    QElapsedTimer t;

    std::vector<double> full;
    for (int round = 0; round < (keysOnly ? 1 : 3); ++round) {
        window.Pages().PageBuilder().Invalidate();
        window.Editor()->ReleaseFormatRange();
        t.start();
        window.Repaginate();
        full.push_back(t.nsecsElapsed() / 1e6);
    }
    const int pageCount = window.Pages().Preview()->PageCount();

    // Type a word and a space on page 150 (the middle of a smaller document).
    const int page = std::min(150, pageCount) - 1;
    QTextCursor c = window.Editor()->textCursor();
    c.setPosition(window.Pages().PageStarts().value(page) + 40);
    window.Editor()->setTextCursor(c);
    std::vector<double> keystroke;
    int rendered = 0;
    for (int round = 0; round < 11; ++round) {
        for (const QChar ch : QStringLiteral("word"))
            key(window.Editor(), Qt::Key_A + (ch.unicode() - 'a'), QString(ch));
        t.start();
        key(window.Editor(), Qt::Key_Space, QStringLiteral(" "));
        keystroke.push_back(t.nsecsElapsed() / 1e6);
        rendered = window.Pages().PageBuilder().PagesRendered();
    }

    std::printf("document: %d pages, %d characters\n", pageCount,
        window.Editor()->document()->characterCount());
    std::printf("full repaginate:        %8.1f ms median of %zu (target at most 1000 ms)\n",
        median(full), full.size());
    std::printf("word + space repaginate: %7.1f ms median of %zu (target at most 50 ms), "
                "%d page(s) rendered of %d\n",
        median(keystroke), keystroke.size(), rendered, window.Pages().Preview()->PageCount());

    // The whole key path in the shown window: the key event, the editor's layout, the
    // status bar, the overlays, the strip and the repaints, until the event loop is idle.
    window.resize(1200, 900);
    window.show();
    drainEvents();
    window.Editor()->setFocus();
    c = window.Editor()->textCursor();
    c.setPosition(window.Pages().PageStarts().value(page) + 40);
    window.Editor()->setTextCursor(c);
    drainEvents();
    // Typing in a document open for a while: the background work after the open (the
    // editor's layout of what it does not show, the spelling of the rest) is done; its
    // slices would otherwise be counted with the keys they run between.
    while (!window.Editor()->layoutPacer().complete() || !window.Spelling().Highlighter().isIdle())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    drainEvents();
    struct Key {
        const char *name;
        int key;
        QString text;
        std::vector<double> times;
        std::vector<double> cpu;
    };
    Key keys[] = { { "letter", Qt::Key_A, QStringLiteral("a"), {} },
        { "space", Qt::Key_Space, QStringLiteral(" "), {} },
        { "Enter", Qt::Key_Return, QStringLiteral("\r"), {} },
        { "Backspace", Qt::Key_Backspace, QStringLiteral("\b"), {} } };
    const auto measureKeys = [&](const char *when) {
        for (Key &k : keys)
            k.times.clear(), k.cpu.clear();
        for (int round = 0; round < 11; ++round) {
            for (Key &k : keys) {
                const double cpu = cpuMs();
                t.start();
                key(window.Editor(), k.key, k.text);
                drainEvents();
                k.times.push_back(t.nsecsElapsed() / 1e6);
                k.cpu.push_back(cpuMs() - cpu);
            }
        }
        for (const Key &k : keys)
            std::printf("key path%s, %-9s %7.1f ms median, %7.1f ms worst of %zu "
                        "(target at most 16 / 33 ms); CPU %.1f / %.1f ms\n",
                when, k.name, median(k.times), worst(k.times), k.times.size(), median(k.cpu),
                worst(k.cpu));
    };
    measureKeys("");
    // A longer session: a thousand keys more (words, spaces and a new paragraph now and
    // then), each until the event loop is idle, then the same keys measured again.
    const QString typed = QStringLiteral("lorem ipsum dolor sit amet consectetur ");
    for (int i = 0; i < 1000; ++i) {
        if (i % 80 == 79) {
            key(window.Editor(), Qt::Key_Return, QStringLiteral("\r"));
        } else {
            const QChar ch = typed.at(i % typed.size());
            key(window.Editor(),
                ch == QLatin1Char(' ') ? int(Qt::Key_Space) : Qt::Key_A + (ch.unicode() - 'a'),
                QString(ch));
        }
        drainEvents();
    }
    measureKeys(" after 1,000 keys");
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory so far: %ld MB (target at most 300 MB at 3,000 pages)\n",
        usage.ru_maxrss / 1024);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    TEditorSettings::SetPathOverride(dir.filePath(TEditorSettings::FileName()));
    // "--write FILE PAGES" writes the benchmark document to FILE, to be opened in the editor.
    if (argc == 4 && QByteArray(argv[1]) == "--write") {
        QFile file(QString::fromLocal8Bit(argv[2]));
        const QByteArray rtf = makeBenchmarkRtf(QByteArray(argv[3]).toInt());
        return file.open(QIODevice::WriteOnly) && file.write(rtf) == rtf.size() ? 0 : 1;
    }
    // "--open PAGES" only opens the document, e.g. to profile the open alone.
    if (argc == 3 && QByteArray(argv[1]) == "--open") {
        open(makeBenchmarkRtf(QByteArray(argv[2]).toInt()));
        return 0;
    }
    // "--keys PAGES" leaves out the open, e.g. to profile the keys.
    if (argc == 3 && QByteArray(argv[1]) == "--keys") {
        run(QByteArray(argv[2]).toInt(), true);
        return 0;
    }
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QByteArray(argv[i]).toInt());
    if (sizes.empty()) sizes = { 300, 3000 };
    for (const int pages : sizes)
        run(pages);
    return 0;
}
