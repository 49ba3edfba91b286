#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QDialog;

/// Runs the export option dialogs modally. Tests install a handler that answers instead of
/// the user (sets the dialog's controls and returns a QDialog result).
class TExportDialogs {
public:
    using Handler = std::function<int(QDialog &dialog)>;
    static int exec(QDialog &dialog);
    static void setHandler(Handler handler);

    /// The one dialog of type T of @p frame's top-level window, made at the first call; it
    /// lives as long as that window, so its last values are offered again at every export.
    template <typename T> static T *of(QWidget *frame)
    {
        QWidget *top = frame ? frame->window() : nullptr;
        T *found = top ? top->findChild<T *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        return found ? found : new T(top);
    }
};
