#pragma once

#include <QCoreApplication>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QUrl>
#include <memory>

// One running app per user. A later launch hands its URLs (or, without any, a request to open the
// popup or the settings window) to the running one over a local socket in the user's private runtime
// folder, and exits. Commands for bars and scripts ("toggle", "refresh", "watch") travel the same way.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { Primary, Secondary, Failed };

    // `socketPath` must lie in a folder only this user can enter; see `defaultSocketPath`.
    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);

    // The socket of a profile (the application's name) in the user's runtime folder
    // ($XDG_RUNTIME_DIR), or empty when there is no private runtime folder to put it in.
    static QString defaultSocketPath(const QString &profile = QCoreApplication::applicationName());

    enum class Request { Urls, Settings };

    // Becomes the running instance, or hands `urls` (or the settings request) to the one that already runs.
    Role claim(const QList<QUrl> &urls, Request request = Request::Urls);
    // Hands `urls` to the running instance without becoming one; false when none runs.
    bool send(const QList<QUrl> &urls);
    // Asks the running instance to "toggle" its popup, "refresh" or open its "settings" window; false when none runs.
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
    bool listen();
    void accept();
    void read(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer m_server;
};
