/*
 * Turns the Store's state into a small report and writes it as JSON lines to local sockets. A
 * Store signal leads to schedule, which queues one publish on the event loop; publish builds the
 * report, compares it with the last one it sent and passes it to the sockets. A new socket gets
 * its report straight from addWatcher. The socket list holds guarded pointers, since a socket is
 * deleted once it disconnects.
 */
#include "app/StatusPublisher.h"

#include "state/Store.h"
#include "views/DayFormat.h"
#include "views/PeriodPresets.h"

#include <QLocalSocket>
#include <QLocale>
#include <QTimer>

namespace {

// A bar runs a handful of watchers; more than this is not one of ours.
constexpr qsizetype maxWatchers = 32;
// A watcher that leaves this much unread has stopped reading.
constexpr qint64 maxBacklog = 64 * 1024;

QString periodLabel(const Store &store)
{
    const QString period = store.period();
    for (const auto &preset : PeriodPresets::all())
        if (preset.key == period) return preset.label;
    if (const auto range = Store::customRange(period))
        return DayFormat::rangeLabel(range->first, range->second,
                                     QLocale(QLocale::English, QLocale::UnitedStates));
    return {};
}

} // namespace

StatusPublisher::StatusPublisher(Store &store, QObject *parent) : QObject(parent), m_store(store)
{
    onChange(m_store, this, [this] { schedule(); });
}

void StatusPublisher::onChange(Store &store, QObject *context, const std::function<void()> &changed)
{
    // A Store value that report starts to read needs its signal in this list, or a change of that
    // value alone would wake nobody. StatusWatch relies on the same list.
    for (const auto signal :
         {&Store::titleChanged, &Store::errorChanged, &Store::loadingChanged, &Store::restoringChanged,
          &Store::userChanged, &Store::updatedAtChanged, &Store::activeWorkspaceIdChanged,
          &Store::workspacesChanged, &Store::periodChanged, &Store::showIconChanged})
        QObject::connect(&store, signal, context, changed);
}

StatusReport StatusPublisher::report(const Store &store)
{
    StatusReport report;
    report.line = store.title();
    report.error = store.error().value_or(QString());
    report.showIcon = store.showIcon();
    // Checked before the error: while not connected, the state is loading or signed-out even if
    // report.error is filled.
    if (!store.connected()) {
        report.state = store.restoring() ? QStringLiteral("loading") : QStringLiteral("signed-out");
        report.tooltip = store.restoring() ? QString() : QStringLiteral("Not signed in");
        return report;
    }

    // An error outranks loading, and a refresh with a payload already there stays ok.
    if (store.error())
        report.state = QStringLiteral("error");
    else if (store.restoring() || (store.loading() && !store.payload()))
        report.state = QStringLiteral("loading");
    else
        report.state = QStringLiteral("ok");

    QStringList tooltip;
    const auto active = store.activeWorkspaceId();
    for (const Workspace &workspace : store.workspaces())
        if (active && workspace.id() == *active) tooltip.append(workspace.name);
    if (const QString period = periodLabel(store); !period.isEmpty()) tooltip.append(period);
    if (const auto at = store.updatedAt()) {
        const QLocale locale(QLocale::English, QLocale::UnitedStates);
        tooltip.append(QStringLiteral("Updated ") +
                       locale.toString(at->toLocalTime().time(), QLocale::ShortFormat));
    }
    report.tooltip = tooltip.join(QLatin1Char('\n'));
    return report;
}

void StatusPublisher::addWatcher(QLocalSocket *socket)
{
    // Pointers to deleted sockets are null by now and must not count towards the limit.
    m_watchers.removeAll(nullptr);
    if (m_watchers.size() >= maxWatchers) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->setParent(this);
    // Watchers only listen; anything they send is dropped.
    connect(socket, &QLocalSocket::readyRead, socket, [socket] { socket->readAll(); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (send(socket, report(m_store))) m_watchers.append(socket);
}

void StatusPublisher::schedule()
{
    // Several of the Store's changes come in one go; watchers get the outcome once.
    if (m_scheduled || m_watchers.isEmpty()) return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a change during publish can queue another pass.
        m_scheduled = false;
        publish();
    });
}

void StatusPublisher::publish()
{
    const StatusReport now = report(m_store);
    if (now == m_sent) return;
    m_sent = now;
    // Null pointers and sockets that send gives up on drop out here.
    QList<QPointer<QLocalSocket>> kept;
    for (const QPointer<QLocalSocket> &socket : std::as_const(m_watchers))
        if (socket && send(socket, now)) kept.append(socket);
    m_watchers = kept;
}

bool StatusPublisher::send(QLocalSocket *socket, const StatusReport &report)
{
    // The backlog is measured before the write: 65536 waiting bytes still pass, 65537 end the
    // connection. A socket that is already closed emits no further disconnected signal on abort,
    // hence the explicit deleteLater.
    if (socket->state() != QLocalSocket::ConnectedState || socket->bytesToWrite() > maxBacklog) {
        socket->abort();
        socket->deleteLater();
        return false;
    }
    socket->write(report.toJson() + '\n');
    return true;
}
