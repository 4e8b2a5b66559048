#pragma once

#include "state/StatusFormat.h"

#include <QObject>
#include <QTextStream>
#include <functional>
#include <memory>

class QLocalSocket;
class Store;

// The status for bars and scripts. With an instance running it listens to that instance, so that there
// is one login, one poller and one cache; without one it runs the Store itself, without a window.
class StatusWatch : public QObject {
    Q_OBJECT
public:
    using Engine = std::function<Store &()>; // made on first need

    StatusWatch(QString socketPath, StatusFormat format, QTextStream &out, Engine engine,
                QObject *parent = nullptr);
    ~StatusWatch() override;

    // Prints the status and again on every change, until the process ends.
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
    bool print(const StatusReport &report);

    QString m_socketPath;
    StatusFormat m_format;
    QTextStream &m_out;
    Engine m_engine;
    Store *m_store = nullptr;
    std::unique_ptr<QLocalSocket> m_socket;
    QString m_printed;
    bool m_once = false;
    bool m_finished = false;
    bool m_scheduled = false;
};
