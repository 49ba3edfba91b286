/*
 * Keeps one process-wide handler; exec passes each dialog to it when set, otherwise runs
 * dialog.exec().
 */
#include "texportdialogs.h"

#include <QDialog>

namespace {
TExportDialogs::Handler &handler()
{
    static TExportDialogs::Handler h;
    return h;
}
} // namespace

int TExportDialogs::exec(QDialog &dialog)
{
    if (handler()) return handler()(dialog);
    return dialog.exec();
}

void TExportDialogs::setHandler(Handler h)
{
    handler() = std::move(h);
}
