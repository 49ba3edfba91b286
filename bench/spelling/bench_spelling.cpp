// Prints what spelling costs on the 300-page benchmark document: the time of each
// keystroke while typing a word and a space on page 150, with checking as you type on
// and off (the key and the events it leaves behind, the re-check among them), and how
// long the background check of the whole document takes. It never fails on timing.
#include "benchdocument.h"
#include "rtfreader.h"
#include "teditorsettings.h"
#include "tmdichild.h"
#include "tpgpreview.h"
#include "trichedit.h"
#include "tspellcommands.h"
#include "tspellhighlighter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One keystroke and the work it leaves for the event loop, in milliseconds.
double keystroke(QWidget *target, int k, const QString &text)
{
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

std::vector<double> typeWords(TMDIChild &window, int position)
{
    QTextCursor c = window.Editor()->textCursor();
    c.setPosition(position);
    window.Editor()->setTextCursor(c);
    window.Editor()->ensureCursorVisible();
    std::vector<double> times;
    for (int round = 0; round < 11; ++round) {
        for (const QChar ch : QStringLiteral("wrod"))
            times.push_back(
                keystroke(window.Editor(), Qt::Key_A + (ch.unicode() - 'a'), QString(ch)));
        times.push_back(keystroke(window.Editor(), Qt::Key_Space, QStringLiteral(" ")));
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pages = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    QTemporaryDir dir;
    TEditorSettings::SetPathOverride(dir.filePath(TEditorSettings::FileName()));
    TSpellChecker::SetPersonalListPathOverride(dir.filePath(QStringLiteral("words.txt")));

    TMDIChild window(nullptr, QStringLiteral("New Document"));
    window.resize(1200, 800);
    window.show();
    TSpellHighlighter &spelling = window.Spelling().Highlighter();
    window.Spelling().SetCheckAsYouType(false);
    RtfReader::read(makeBenchmarkRtf(pages), *window.Editor()->document());
    window.Repaginate();
    QCoreApplication::processEvents();
    const int pageCount = window.Pages().Preview()->PageCount();
    const int page = std::min(150, pageCount) - 1;
    const int position = window.Pages().PageStarts().value(page) + 40;

    // The words alone: a fresh checker over every paragraph, without the display.
    {
        TSpellChecker fresh(QStringLiteral("en_US"));
        QElapsedTimer words;
        words.start();
        qsizetype count = 0;
        for (QTextBlock b = window.Editor()->document()->begin(); b.isValid(); b = b.next())
            count += fresh.misspelt(b.text()).size();
        std::printf("checking the words alone: %8.1f ms (%lld flagged)\n",
            words.nsecsElapsed() / 1e6, static_cast<long long>(count));
    }

    // The whole document in the background, from the switch to the last slice.
    QElapsedTimer t;
    QEventLoop loop;
    QObject::connect(&spelling, &TSpellHighlighter::CheckingFinished, &loop, &QEventLoop::quit);
    t.start();
    window.Spelling().SetCheckAsYouType(true);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    const double background = t.nsecsElapsed() / 1e6;
    int flagged = 0;
    TWordSpan w;
    for (int from = 0; spelling.nextMisspelt(from, &w); from = w.start + w.length)
        ++flagged;

    const std::vector<double> on = typeWords(window, position);
    window.Spelling().SetCheckAsYouType(false);
    QCoreApplication::processEvents();
    const std::vector<double> off = typeWords(window, position);

    std::printf("document: %d pages, %d characters, %d flagged words, dictionary %s\n", pageCount,
        window.Editor()->document()->characterCount(), flagged,
        qPrintable(window.Spelling().Language()));
    std::printf(
        "background check of the whole document: %8.1f ms (target at most 2000 ms)\n", background);
    std::printf("keystroke with spelling on:  %6.2f ms median of %zu\n", median(on), on.size());
    std::printf("keystroke with spelling off: %6.2f ms median of %zu\n", median(off), off.size());
    std::printf("difference: %+.2f ms (target at most 2 ms)\n", median(on) - median(off));
    return 0;
}
