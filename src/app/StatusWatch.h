#pragma once

#include "state/StatusFormat.h"

#include <QObject>
#include <QTextStream>
#include <functional>
#include <memory>

class QLocalSocket;
class Store;

// The status for bars and scripts. With an instance running it listens to that instance, so that there
// is one login, one poller and one cache; without one it runs a Store itself, without a window, and
// follows the app as soon as one starts.
class StatusWatch : public QObject {
    Q_OBJECT
public:
    // Makes the Store that runs while no app does; it is dropped again once an app answers.
    using Engine = std::function<std::shared_ptr<Store>()>;

    StatusWatch(QString socketPath, StatusFormat format, QTextStream &out, Engine engine,
                QObject *parent = nullptr);
    ~StatusWatch() override;

    // Prints the status and again on every change, until the process ends: the running app's, or while
    // none runs, the engine's.
    void follow();
    // Prints one status and emits `done`: the running instance's, else the cached one at once, else
    // what a refresh gives within `timeoutMs`.
    void once(int timeoutMs);

signals:
    void done();

private:
    bool subscribe();
    void read();
    void lost();
    void runEngine();
    void engineChanged();
    void lookForApp();
    void look();
    bool print(const StatusReport &report);

    QString m_socketPath;
    StatusFormat m_format;
    QTextStream &m_out;
    Engine m_engine;
    std::shared_ptr<Store> m_store;
    std::unique_ptr<QLocalSocket> m_socket;
    std::unique_ptr<QObject> m_looking; // watches the socket's folder, or a timer where it cannot
    QString m_printed;
    bool m_once = false;
    bool m_finished = false;
    bool m_scheduled = false;
};
