#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 1000;
// URLs are short; anything longer is not from one of us and is dropped unread.
constexpr qint64 kMaxMessage = 64 * 1024;

QByteArray encode(const QList<QUrl> &urls)
{
    QJsonArray array;
    for (const QUrl &url : urls)
        array.append(QString::fromUtf8(url.toEncoded()));
    return QJsonDocument(array).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray command(const QString &name)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("command"), name}}).toJson(QJsonDocument::Compact) +
           '\n';
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath))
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

SingleInstance::Role SingleInstance::claim(const QList<QUrl> &urls, Request request)
{
    if (m_socketPath.isEmpty()) return Role::Failed;
    const QByteArray message = request == Request::Settings ? command(QStringLiteral("settings")) : encode(urls);
    if (deliver(message)) return Role::Secondary;
    if (listen()) return Role::Primary;
    // Either another launch won the race just now, or a crashed run left its socket behind.
    if (deliver(message)) return Role::Secondary;
    QLocalServer::removeServer(m_socketPath);
    return listen() ? Role::Primary : Role::Failed;
}

bool SingleInstance::send(const QList<QUrl> &urls)
{
    return deliver(encode(urls));
}

bool SingleInstance::request(const QString &name)
{
    return deliver(command(name));
}

bool SingleInstance::deliver(const QByteArray &message)
{
    if (m_socketPath.isEmpty()) return false;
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
    if (socketPath.isEmpty()) return nullptr;
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(socketPath);
    if (!socket->waitForConnected(timeoutMs)) return nullptr;
    socket->write(command(QStringLiteral("watch")));
    if (!socket->waitForBytesWritten(timeoutMs)) return nullptr;
    return socket;
}

bool SingleInstance::listen()
{
    // Only a folder that is ours and closed to others keeps other users off the socket.
    const QFileInfo folder(QFileInfo(m_socketPath).absolutePath());
    const QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!folder.isDir() || folder.ownerId() != ::getuid() || (folder.permissions() & open)) return false;
    return m_server.listen(m_socketPath);
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A quick sender may have written everything before the connection was taken.
        if (socket->bytesAvailable() > 0) read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    if (socket->bytesAvailable() > kMaxMessage) {
        qWarning("Ignoring an oversized message from another launch");
        socket->abort();
        return;
    }
    if (!socket->canReadLine()) return;
    const QByteArray line = socket->readLine();
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (document.isObject()) {
        const QString name = document.object().value(QStringLiteral("command")).toString();
        if (name == QLatin1String("watch")) {
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            emit watchRequested(socket);
            return;
        }
        socket->disconnectFromServer();
        if (name == QLatin1String("toggle"))
            emit toggleRequested();
        else if (name == QLatin1String("refresh"))
            emit refreshRequested();
        else if (name == QLatin1String("settings"))
            emit settingsRequested();
        else
            qWarning("Ignoring an unknown command from another launch");
        return;
    }
    socket->disconnectFromServer();
    if (!document.isArray()) {
        qWarning("Ignoring a malformed message from another launch");
        return;
    }
    QList<QUrl> urls;
    for (const QJsonValue &value : document.array()) {
        const QUrl url = QUrl::fromEncoded(value.toString().toUtf8(), QUrl::StrictMode);
        if (url.isValid()) urls.append(url);
    }
    if (document.array().isEmpty())
        emit showRequested();
    else if (!urls.isEmpty())
        emit urlsReceived(urls);
}
