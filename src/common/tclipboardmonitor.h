#pragma once

#include <QObject>

/// Reports every change of the clipboard's content, and of the X selection where the
/// system has one, as OnChange(). A document window owns one and updates its paste
/// commands from it. Changes made by other programs arrive as well as the program's own.
class TClipboardMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
public:
    /// Starts enabled.
    explicit TClipboardMonitor(QObject *owner);
    ~TClipboardMonitor() override;

    /// True while changes are reported. Setting the value it already has does nothing.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

signals:
    /// Once per change of the clipboard or the selection, with the monitor as sender.
    void OnChange();

private:
    void clipboardChanged();

    bool m_enabled = false;
};
