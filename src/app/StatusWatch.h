#pragma once

#include "state/StatusFormat.h"

#include <QObject>
#include <QTextStream>
#include <functional>
#include <memory>
#include <optional>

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
    // Prints the first status whose tag is not `seen` and emits `done`: for panels that run a command per
    // update. Only a running app is asked; while none runs, the status is "not-running". After
    // `patienceMs` without a change it prints the status as it is.
    void next(const QString &seen, int patienceMs);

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
    void write(const StatusReport &report);

    QString m_socketPath;
    StatusFormat m_format;
    QTextStream &m_out;
    Engine m_engine;
    std::shared_ptr<Store> m_store;
    std::unique_ptr<QLocalSocket> m_socket;
    std::unique_ptr<QObject> m_looking; // watches the socket's folder, or a timer where it cannot
    QString m_printed;
    std::optional<QString> m_seen; // the tag `next` waits to see changed
    StatusReport m_current;
    bool m_once = false;
    bool m_finished = false;
    bool m_scheduled = false;
};
