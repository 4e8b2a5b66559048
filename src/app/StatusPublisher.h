#pragma once

#include "state/StatusFormat.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QLocalSocket;
class Store;

// Sends the status to watchers (`--watch`, `--print-status`) over the instance's socket: the current
// one at once, then a line on every change, so that bars share this instance's login and refreshes.
class StatusPublisher : public QObject {
    Q_OBJECT
public:
    explicit StatusPublisher(Store &store, QObject *parent = nullptr);

    static StatusReport report(const Store &store);
    // Calls `changed` on every Store change that can move the report.
    static void onChange(Store &store, QObject *context, const std::function<void()> &changed);

    // Takes the socket over; it is dropped when the watcher hangs up or stops reading.
    void addWatcher(QLocalSocket *socket);
    qsizetype watchers() const { return m_watchers.size(); }

private:
    void schedule();
    void publish();
    bool send(QLocalSocket *socket, const StatusReport &report);

    Store &m_store;
    QList<QPointer<QLocalSocket>> m_watchers;
    StatusReport m_sent;
    bool m_scheduled = false;
};
