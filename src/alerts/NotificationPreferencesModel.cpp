/*
 * Keeps the grid of alert switches in step with the service through two coroutines, load for the
 * whole grid and set for one switch. Each notes the session number before it waits and drops its
 * answer if clear has raised the number since or the model is gone. Signals are sent only when a
 * value really changes, apart from gridChanged, which follows each successful load.
 */
#include "alerts/NotificationPreferencesModel.h"

#include "backend/API.h"
#include "records/Failure.h"

#include <QPointer>

namespace {

// Needs a non-null failure; both callers get here only after their catch block stored one. Failure
// is tried first so that its own description is used.
QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Failure &known) {
        return known.description();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

NotificationPreferencesModel::NotificationPreferencesModel(API *api, QObject *parent)
    : QObject(parent), m_api(api)
{}

NotificationPreferencesModel &NotificationPreferencesModel::shared()
{
    static auto *instance = new NotificationPreferencesModel(API::shared());
    return *instance;
}

bool NotificationPreferencesModel::isOn(const QString &topic, const QString &channel) const
{
    return m_grid && m_grid->isOn(topic, channel);
}

QCoro::Task<void> NotificationPreferencesModel::load(QUrl base)
{
    if (m_loading || !m_api) co_return;
    setLoading(true);
    const int session = m_session;
    QPointer<NotificationPreferencesModel> self(this);
    std::optional<NotificationPreferences> grid;
    std::exception_ptr failure;
    try {
        auto request = m_api->notificationPreferences(base);
        NotificationPreferences answer = co_await request;
        grid = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // The self check must come first, as m_session is a member. The loading flag is left alone
    // because clear has already reset it and a newer load may have set it again.
    if (!self || session != m_session) co_return;
    if (grid) {
        m_grid = std::move(grid);
        emit gridChanged();
        setError(std::nullopt);
    } else {
        setError(describe(failure));
    }
    setLoading(false);
}

// The arguments are taken by value because the coroutine outlives the caller's expressions.
// Without a grid the request is still sent, but write changes nothing.
QCoro::Task<void> NotificationPreferencesModel::set(QString topic, QString channel, bool on, QUrl base)
{
    if (!m_api) co_return;
    // Read before write flips the switch, or a refused change could not be undone.
    const bool previous = isOn(topic, channel);
    write(topic, channel, on);
    setError(std::nullopt);
    const int session = m_session;
    QPointer<NotificationPreferencesModel> self(this);
    std::optional<NotificationPreferences> answer;
    std::exception_ptr failure;
    try {
        auto request = m_api->setNotificationPreference(base, topic, channel, on);
        NotificationPreferences grid = co_await request;
        answer = std::move(grid);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || session != m_session) co_return;
    if (answer) {
        // Only this switch: other switches may have answers of their own still on the way.
        const auto row = answer->values.constFind(topic);
        // An answer that lacks this entry counts as agreement: after switching on, the switch
        // stays on instead of reading as off.
        const bool saved = row != answer->values.cend() && row->contains(channel) ? row->value(channel) : on;
        write(topic, channel, saved);
    } else {
        write(topic, channel, previous);
        setError(saveFailurePrefix + describe(failure));
    }
}

void NotificationPreferencesModel::clear()
{
    ++m_session;
    if (m_grid) {
        m_grid.reset();
        emit gridChanged();
    }
    setError(std::nullopt);
    // The next session's load must not wait for this one's.
    setLoading(false);
}

void NotificationPreferencesModel::write(const QString &topic, const QString &channel, bool on)
{
    if (!m_grid) return;
    // A missing entry is created as off, so writing off to it sends no signal while writing on
    // does.
    bool &cell = m_grid->values[topic][channel];
    const bool changed = cell != on;
    cell = on;
    if (changed) emit switchChanged(topic, channel);
}

void NotificationPreferencesModel::setLoading(bool loading)
{
    if (loading == m_loading) return;
    m_loading = loading;
    emit loadingChanged();
}

void NotificationPreferencesModel::setError(const std::optional<QString> &error)
{
    if (error == m_error) return;
    m_error = error;
    emit errorChanged();
}
