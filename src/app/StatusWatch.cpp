#include "app/StatusWatch.h"

#include "app/SingleInstance.h"
#include "app/StatusPublisher.h"
#include "state/Store.h"

#include <QLocalSocket>
#include <QTimer>

namespace {

// A running instance answers at once; a bar must not wait on one that hangs.
constexpr int connectTimeoutMs = 500;
constexpr qint64 maxLine = 64 * 1024;

} // namespace

StatusWatch::StatusWatch(QString socketPath, StatusFormat format, QTextStream &out, Engine engine,
                         QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_format(format), m_out(out),
      m_engine(std::move(engine))
{}

StatusWatch::~StatusWatch() = default;

void StatusWatch::follow()
{
    if (!subscribe()) runEngine();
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
    // The instance quit or restarted: listen to the next one, or carry on alone.
    if (!subscribe()) runEngine();
}

void StatusWatch::runEngine()
{
    if (m_store) return;
    m_store = &m_engine();
    StatusPublisher::onChange(*m_store, this, [this] {
        if (std::exchange(m_scheduled, true)) return;
        QTimer::singleShot(0, this, &StatusWatch::engineChanged);
    });
    engineChanged();
}

void StatusWatch::engineChanged()
{
    m_scheduled = false;
    const StatusReport report = StatusPublisher::report(*m_store);
    // One status: a cached line counts, a line made while the login is still being checked does not.
    if (m_once && m_store->restoring() && !m_store->payload()) return;
    print(report);
}

bool StatusWatch::print(const StatusReport &report)
{
    if (m_finished || report.line.isEmpty()) return false;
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
