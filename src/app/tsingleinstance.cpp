#include "tsingleinstance.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

namespace {
/// The reply of the running editor once it has the whole list.
constexpr char Taken = 'T';
/// Bounds what a connection may send: a list of paths, never more.
constexpr qint64 MaxMessageSize = 1 << 20;
} // namespace

TSingleInstance::TSingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(serverName)
{
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::ServerName()
{
    const QString platform = QGuiApplication::platformName();
    QString display = platform == QLatin1String("wayland")
        ? qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"))
        : qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) display = platform;
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    // The runtime folder is the user's own; the user id in the name keeps users apart
    // also where Qt falls back to a shared temporary folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return QStringLiteral("%1/tessary-%2-%3.socket").arg(folder).arg(getuid()).arg(display);
}

bool TSingleInstance::HandOver(const QStringList &paths, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << paths;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // Only the reply says the editor has the list: one that hangs or dies meanwhile has not.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    char reply = 0;
    return socket.getChar(&reply) && reply == Taken;
}

bool TSingleInstance::Listen()
{
    if (IsListening()) return true;
    m_server = new QLocalServer(this);
    // No socket options: with them Qt binds elsewhere and renames the socket into place,
    // which would silently take the name from a live editor. The runtime folder is the
    // user's own (mode 0700), which keeps other users out.
    connect(m_server, &QLocalServer::newConnection, this, &TSingleInstance::acceptConnection);
    if (m_server->listen(m_serverName)) return true;
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // Either an editor answers there (it started at the same moment as this one), or
        // the socket is a crashed editor's left-over that no one answers on.
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        const bool answered = probe.waitForConnected(1000);
        probe.abort();
        if (!answered && QLocalServer::removeServer(m_serverName) && m_server->listen(m_serverName))
            return true;
    }
    delete m_server;
    m_server = nullptr;
    return false;
}

bool TSingleInstance::IsListening() const
{
    return m_server && m_server->isListening();
}

void TSingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > MaxMessageSize) {
                socket->abort();
                return;
            }
            QDataStream in(socket);
            in.setVersion(QDataStream::Qt_6_4);
            in.startTransaction();
            QStringList paths;
            in >> paths;
            // Not all there yet: wait for more.
            if (!in.commitTransaction()) return;
            if (in.status() != QDataStream::Ok) {
                socket->abort();
                return;
            }
            socket->putChar(Taken);
            socket->flush();
            socket->disconnectFromServer();
            emit FilesReceived(paths);
        });
    }
}
