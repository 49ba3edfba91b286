// Prints how long the document window takes to rebuild its page strip on the 300- and
// 3,000-page benchmark documents: a full rebuild (layout and every page picture), the
// rebuild after typing one word and a space on page 150, and each kind of key (a letter, a
// space, Enter, Backspace) through the shown window's whole key path until the event loop
// is idle again. Sizes may be given as arguments. It never fails on timing.
#include "benchdocument.h"
#include "rtfreader.h"
#include "teditorsettings.h"
#include "tmdichild.h"
#include "tpagebuilder.h"
#include "tpgpreview.h"
#include "trichedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

void run(int pages)
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    RtfReader::read(makeBenchmarkRtf(pages), *window.Editor()->document());
    QElapsedTimer t;

    std::vector<double> full;
    for (int round = 0; round < 3; ++round) {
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
        std::printf("key path, %-9s      %7.1f ms median, %7.1f ms worst of %zu "
                    "(target at most 16 / 33 ms); CPU %.1f / %.1f ms\n",
            k.name, median(k.times), worst(k.times), k.times.size(), median(k.cpu), worst(k.cpu));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    TEditorSettings::SetPathOverride(dir.filePath(TEditorSettings::FileName()));
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QByteArray(argv[i]).toInt());
    if (sizes.empty()) sizes = { 300, 3000 };
    for (const int pages : sizes)
        run(pages);
    return 0;
}
