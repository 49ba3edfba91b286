#include "tconverter.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The converter never shows a window, so it needs no display: the
    // offscreen platform lays out text with the system's fonts all the same.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return TConverter::run(QGuiApplication::arguments().mid(1), out, err);
}
