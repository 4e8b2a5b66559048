#include "app/StatusWatch.h"

#include "app/SingleInstance.h"
#include "app/StatusPublisher.h"
#include "state/Store.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalSocket>
#include <QTimer>

namespace {

// A running instance answers at once; a bar must not wait on one that hangs.
constexpr int connectTimeoutMs = 500;
constexpr qint64 maxLine = 64 * 1024;
// Where the socket's folder cannot be watched: how often to look for an app that started.
constexpr int lookIntervalMs = 3000;

} // namespace

StatusWatch::StatusWatch(QString socketPath, StatusFormat format, QTextStream &out, Engine engine,
                         QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_format(format), m_out(out),
      m_engine(std::move(engine))
{}

StatusWatch::~StatusWatch() = default;

void StatusWatch::follow()
{
    if (subscribe()) return;
    if (m_seen) {
        // No engine here: a panel that asks this every time shows that the app is not running.
        print(StatusReport{QString(), QString(), QStringLiteral("not-running"), QString()});
        lookForApp();
        return;
    }
    runEngine();
    // Bars start at login, before the app: while alone, look out for it.
    if (!m_once) lookForApp();
}

void StatusWatch::once(int timeoutMs)
{
    m_once = true;
    QTimer::singleShot(timeoutMs, this, [this] {
        if (!m_once) return;
        // Out of patience: whatever there is, and never an empty line.
        StatusReport report = m_store ? StatusPublisher::report(*m_store) : StatusReport{};
        if (report.line.isEmpty()) report.line = QStringLiteral("\u2026");
        if (report.state.isEmpty()) report.state = QStringLiteral("loading");
        print(report);
    });
    follow();
}

void StatusWatch::next(const QString &seen, int patienceMs)
{
    m_seen = seen;
    m_current.state = QStringLiteral("not-running");
    // Nothing changed: the same status again, so that a panel gone meanwhile leaves no process behind.
    QTimer::singleShot(patienceMs, this, [this] {
        if (!m_finished) write(m_current);
    });
    follow();
}

bool StatusWatch::subscribe()
{
    m_socket = SingleInstance::watch(m_socketPath, connectTimeoutMs);
    if (!m_socket) return false;
    connect(m_socket.get(), &QLocalSocket::readyRead, this, &StatusWatch::read);
    connect(m_socket.get(), &QLocalSocket::disconnected, this, &StatusWatch::lost, Qt::QueuedConnection);
    if (m_socket->bytesAvailable() > 0) read();
    return true;
}

void StatusWatch::read()
{
    while (m_socket && m_socket->canReadLine()) {
        const std::optional<StatusReport> report = StatusReport::fromJson(m_socket->readLine(maxLine));
        if (report) print(*report);
    }
    if (m_socket && m_socket->bytesAvailable() > maxLine) m_socket->abort();
}

void StatusWatch::lost()
{
    m_socket.release()->deleteLater();
    // The instance quit or restarted: listen to the next one, or carry on alone until one starts.
    follow();
}

void StatusWatch::runEngine()
{
    if (m_store) return;
    m_store = m_engine();
    StatusPublisher::onChange(*m_store, this, [this] {
        if (std::exchange(m_scheduled, true)) return;
        QTimer::singleShot(0, this, &StatusWatch::engineChanged);
    });
    engineChanged();
}

void StatusWatch::engineChanged()
{
    m_scheduled = false;
    if (!m_store) return; // dropped for an app meanwhile
    const StatusReport report = StatusPublisher::report(*m_store);
    // One status: a cached line counts, a line made while the login is still being checked does not.
    if (m_once && m_store->restoring() && !m_store->payload()) return;
    print(report);
}

void StatusWatch::lookForApp()
{
    if (m_looking || m_socketPath.isEmpty()) return;
    auto folder = std::make_unique<QFileSystemWatcher>();
    if (folder->addPath(QFileInfo(m_socketPath).absolutePath())) {
        // An app that starts adds its socket to the folder, and removes its lock file there once it
        // listens: a look on every change follows it at once, and nothing runs while the folder rests.
        connect(folder.get(), &QFileSystemWatcher::directoryChanged, this, &StatusWatch::look);
        m_looking = std::move(folder);
    } else {
        // No inotify watch to spare: a look every few seconds instead.
        auto timer = std::make_unique<QTimer>();
        connect(timer.get(), &QTimer::timeout, this, &StatusWatch::look);
        timer->start(lookIntervalMs);
        m_looking = std::move(timer);
    }
    // An app that started while the engine was made sent no change to see.
    look();
}

void StatusWatch::look()
{
    if (m_socket || !QFileInfo::exists(m_socketPath) || !subscribe()) return;
    // The app answers from here on: one login, one poller, one cache, and none of them written from here.
    m_looking.reset();
    m_store.reset();
}

bool StatusWatch::print(const StatusReport &report)
{
    if (m_finished) return false;
    if (m_seen) {
        m_current = report;
        if (report.tag() == *m_seen) return false;
        write(report);
        return true;
    }
    if (report.line.isEmpty()) return false;
    const QString text = m_format.text(report);
    if (text == m_printed) return false;
    m_printed = text;
    m_out << text << Qt::endl;
    if (std::exchange(m_once, false)) {
        m_finished = true;
        emit done();
    }
    return true;
}

void StatusWatch::write(const StatusReport &report)
{
    m_out << m_format.text(report) << Qt::endl;
    m_finished = true;
    emit done();
}
