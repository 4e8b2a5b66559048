#pragma once

#include "state/Clock.h"

#include <QCoreApplication>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <memory>

// One running app per user. A later launch hands its URLs (or, without any, a request to open the
// popup or the settings window) to the running one over a local socket in the user's private runtime
// folder, and exits. Commands for bars and scripts ("toggle", "refresh", "watch") travel the same way.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { Primary, Secondary, Failed };

    // How long a connection may take to send its line before it is dropped.
    static constexpr std::chrono::milliseconds idleTimeout{5000};

    // `socketPath` must lie in a folder only this user can enter (see `defaultSocketPath`): nothing is
    // sent to, or taken from, a socket in any other.
    explicit SingleInstance(QString socketPath, const Clock &clock = Clock::system(), QObject *parent = nullptr);

    // The socket of a profile (the application's name) in the user's runtime folder
    // ($XDG_RUNTIME_DIR), or empty when there is no private runtime folder to put it in.
    static QString defaultSocketPath(const QString &profile = QCoreApplication::applicationName());
    // Whether the folder of `socketPath` belongs to this user and is closed to everyone else.
    static bool inPrivateFolder(const QString &socketPath);

    enum class Request { Urls, Settings };

    // Becomes the running instance, or hands `urls` (or the settings request) to the one that already runs.
    Role claim(const QList<QUrl> &urls, Request request = Request::Urls);
    // Hands `urls` to the running instance without becoming one; false when none runs.
    bool send(const QList<QUrl> &urls);
    // Asks the running instance to "toggle" its popup, "refresh" or open its "settings" window; false when
    // none runs or the command is unknown.
    bool request(const QString &command);
    // A connection to the running instance that receives its status lines; nothing when none runs.
    static std::unique_ptr<QLocalSocket> watch(const QString &socketPath, int timeoutMs);

    QString socketPath() const { return m_socketPath; }

signals:
    void urlsReceived(const QList<QUrl> &urls);
    void showRequested();
    void toggleRequested();
    void refreshRequested();
    // The connection is handed over: the receiver owns it from here.
    void watchRequested(QLocalSocket *socket);
    void settingsRequested();

private:
    bool deliver(const QByteArray &message);
    void accept();
    void read(QLocalSocket *socket, QObject *idle);

    QString m_socketPath;
    const Clock &m_clock;
    QLocalServer m_server;
};
