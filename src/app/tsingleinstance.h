#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

/// One editor per user and display. A later start hands its files to the running editor
/// over a local socket and ends; the running editor opens them.
///
/// The socket lives in the user's runtime folder and is named after the display, so
/// that editors of other users and on other displays never answer. A socket file left
/// behind by an editor that crashed does not answer either: it is removed, not trusted.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    /// serverName is a socket path or a name QLocalServer places; ServerName() by default.
    explicit TSingleInstance(const QString &serverName = ServerName(), QObject *parent = nullptr);
    ~TSingleInstance() override;

    /// The socket of this user on the display the application runs on.
    static QString ServerName();

    /// Hands paths to the running editor and waits until it has taken them (at most
    /// timeoutMs for each step). False when no editor answers: the caller starts its own.
    bool HandOver(const QStringList &paths, int timeoutMs = 3000) const;

    /// Starts answering later starts, after removing a socket that no editor answers on.
    /// False when another editor answers meanwhile (it started at the same moment) or
    /// the socket cannot be made; the caller then runs as an editor of its own.
    bool Listen();
    bool IsListening() const;

signals:
    /// A later start handed these paths over (absolute, as it was given them).
    void FilesReceived(const QStringList &paths);

private:
    void acceptConnection();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};
