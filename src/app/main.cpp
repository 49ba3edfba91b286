#include "tmainform.h"
#include "tsingleinstance.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {
const char Usage[]
    = "usage: tessary [--new-instance] [FILE...]\n"
      "       tessary --help | --version\n"
      "\n"
      "Opens each FILE in a tab of its own: RTF (.rtf, .doc), compressed RTF (.rtc),\n"
      "templates (.mvt) and plain text. When an editor of this user already runs on\n"
      "this display, the files open in it instead, and this command ends at once.\n"
      "\n"
      "  --new-instance  start an editor window of its own, even when one runs\n"
      "  -h, --help      print this usage and exit\n"
      "  --version       print the version and exit\n"
      "\n"
      "See also tessary-convert(1), which converts and exports without a display.\n";
}

int main(int argc, char *argv[])
{
    // Answered before the application connects to a display, so that they work without one.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("tessary %s\n", TESSARY_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondaro Tessary Editor"));
    QApplication::setOrganizationName(QStringLiteral("Ondaro"));
    // Lets the desktop match the window to its desktop entry (name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("tessary"));

    bool newInstance = false;
    bool optionsEnd = false;
    QStringList files;
    for (const QString &arg : QApplication::arguments().mid(1)) {
        if (!optionsEnd && arg == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && arg == QLatin1String("--new-instance")) {
            newInstance = true;
        } else if (!optionsEnd && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            std::fprintf(stderr, "tessary: unknown option %s\n%s", qPrintable(arg), Usage);
            return 2;
        } else {
            files << QFileInfo(arg).absoluteFilePath();
        }
    }

    TSingleInstance instance;
    if (!newInstance) {
        // A start without files shows a frame of its own; one with files gives them to the
        // running editor. Two starts at the same moment: the one that could not listen
        // gives its files to the one that could.
        if (!files.isEmpty() && instance.HandOver(files)) return 0;
        if (!instance.Listen() && !files.isEmpty() && instance.HandOver(files)) return 0;
    }

    TMainForm frame;
    if (!files.isEmpty()) frame.SetCommandLineFile(files.takeFirst());
    frame.SetMoreCommandLineFiles(files);
    // Documents an earlier run left behind are offered by the editor that shows a frame;
    // a start that handed its files over has ended above. A run that lives keeps its
    // own, so two editors never offer the same document.
    frame.SetOfferRecovery(true);
    QObject::connect(&instance, &TSingleInstance::FilesReceived, &frame,
        &TMainForm::OpenDocumentFiles, Qt::QueuedConnection);
    frame.show();
    return app.exec();
}
