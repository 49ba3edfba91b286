#include "tclipboardmonitor.h"

#include <QClipboard>
#include <QGuiApplication>

TClipboardMonitor::TClipboardMonitor(QObject *owner)
    : QObject(owner)
{
    SetEnabled(true);
}

TClipboardMonitor::~TClipboardMonitor()
{
    // No report may reach a handler while the owner is half gone; the connections to
    // the clipboard go with this object.
    blockSignals(true);
    m_enabled = false;
}

void TClipboardMonitor::SetEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (enabled) {
        connect(clipboard, &QClipboard::dataChanged, this, &TClipboardMonitor::clipboardChanged);
        // Only a system with a selection (X11) sends this; elsewhere it never comes.
        connect(
            clipboard, &QClipboard::selectionChanged, this, &TClipboardMonitor::clipboardChanged);
    } else {
        disconnect(clipboard, nullptr, this, nullptr);
    }
}

void TClipboardMonitor::clipboardChanged()
{
    emit OnChange();
}
