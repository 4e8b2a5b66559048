#include "app/SingleInstance.h"

#include "app/InstanceMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 1000;
// Another launch holds the lock for at most a few of its connection attempts.
constexpr int kLockTimeoutMs = 5 * kConnectTimeoutMs;

} // namespace

SingleInstance::SingleInstance(QString socketPath, const Clock &clock, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_clock(clock)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

QString SingleInstance::defaultSocketPath(const QString &profile)
{
    // Qt checks that the runtime folder belongs to this user and is closed to others (0700).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty() || profile.isEmpty()) return {};
    return QDir(runtime).filePath(profile + QStringLiteral(".socket"));
}

bool SingleInstance::inPrivateFolder(const QString &socketPath)
{
    if (socketPath.isEmpty()) return false;
    // The links carry the sign-in code and state: anyone who could put a socket in the folder could
    // read them, and anyone who could reach ours could feed it links.
    const QFileInfo folder(QFileInfo(socketPath).absolutePath());
    const QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
    return folder.isDir() && folder.ownerId() == ::getuid() && !(folder.permissions() & open);
}

SingleInstance::Role SingleInstance::claim(const QList<QUrl> &urls, Request request)
{
    if (!inPrivateFolder(m_socketPath)) return Role::Failed;
    // Two launches after a crash both find the dead socket; only one of them may replace it.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs)) return Role::Failed;
    const QByteArray message =
        (request == Request::Settings ? InstanceMessage::command(InstanceMessage::Kind::Settings)
                                      : InstanceMessage::open(urls))
            .encode();
    if (deliver(message)) return Role::Secondary;
    if (m_server.listen(m_socketPath)) return Role::Primary;
    // A crashed run left its socket behind.
    QLocalServer::removeServer(m_socketPath);
    return m_server.listen(m_socketPath) ? Role::Primary : Role::Failed;
}

bool SingleInstance::send(const QList<QUrl> &urls)
{
    return deliver(InstanceMessage::open(urls).encode());
}

bool SingleInstance::request(const QString &name)
{
    // A watcher stays connected; see `watch`.
    const std::optional<InstanceMessage> message = InstanceMessage::command(name);
    if (!message || message->kind == InstanceMessage::Kind::Watch) return false;
    return deliver(message->encode());
}

bool SingleInstance::deliver(const QByteArray &message)
{
    if (!inPrivateFolder(m_socketPath)) return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(kConnectTimeoutMs)) return false;
    socket.disconnectFromServer();
    return true;
}

std::unique_ptr<QLocalSocket> SingleInstance::watch(const QString &socketPath, int timeoutMs)
{
    if (!inPrivateFolder(socketPath)) return nullptr;
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(socketPath);
    if (!socket->waitForConnected(timeoutMs)) return nullptr;
    socket->write(InstanceMessage::command(InstanceMessage::Kind::Watch).encode());
    if (!socket->waitForBytesWritten(timeoutMs)) return nullptr;
    return socket;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A connection that never finishes its line would stay open for good; a watcher, once handed
        // over, is no longer timed (its guard goes).
        auto *idle = new QObject(socket);
        m_clock.wakeAfter(idleTimeout, idle, [socket] {
            qWarning("Dropping a connection from another launch that sent no message");
            socket->abort();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, idle] { read(socket, idle); });
        // A quick sender may have written everything before the connection was taken.
        if (socket->bytesAvailable() > 0) read(socket, idle);
    }
}

void SingleInstance::read(QLocalSocket *socket, QObject *idle)
{
    if (socket->bytesAvailable() > InstanceMessage::maxSize) {
        qWarning("Ignoring an oversized message from another launch");
        socket->abort();
        return;
    }
    if (!socket->canReadLine()) return;
    const std::optional<InstanceMessage> message = InstanceMessage::parse(socket->readLine());
    using Kind = InstanceMessage::Kind;
    if (message && message->kind == Kind::Watch) {
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        delete idle;
        emit watchRequested(socket);
        return;
    }
    socket->disconnectFromServer();
    if (!message) {
        qWarning("Ignoring a malformed message from another launch");
        return;
    }
    switch (message->kind) {
    case Kind::Show:
        emit showRequested();
        break;
    case Kind::Urls:
        emit urlsReceived(message->urls);
        break;
    case Kind::Toggle:
        emit toggleRequested();
        break;
    case Kind::Refresh:
        emit refreshRequested();
        break;
    case Kind::Settings:
        emit settingsRequested();
        break;
    case Kind::Watch:
        break;
    }
}
