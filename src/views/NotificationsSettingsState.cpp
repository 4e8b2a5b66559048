/*
 * Turns the preferences model and the notifier into the texts and flags of the alerts section.
 * Getters compute their answer from those two on each call, and one changed signal tells QML to
 * read them again. Actions go the other way: shown() refreshes the permission and then loads the
 * grid, while retry() and toggle() go to the preferences with the base URL of that moment.
 */
#include "views/NotificationsSettingsState.h"

#include "alerts/NotificationPreferencesModel.h"
#include "alerts/Notifier.h"
#include "state/Store.h"
#include "views/NotificationGridModel.h"

#include <QJSEngine>
#include <QPointer>

namespace {

// A plain pointer that owns nothing: neither shared() nor setShared() deletes the object it names.
NotificationsSettingsState *g_shared = nullptr;

} // namespace

NotificationsSettingsState::NotificationsSettingsState(NotificationPreferencesModel &preferences,
                                                       Notifier &notifier, std::function<QUrl()> base,
                                                       QObject *parent)
    : QObject(parent), m_preferences(preferences), m_notifier(notifier), m_base(std::move(base)),
      m_grid(new NotificationGridModel(preferences, this))
{
    // The braced list works because the three signals have the same member pointer type.
    for (auto signal :
         {&NotificationPreferencesModel::gridChanged, &NotificationPreferencesModel::loadingChanged,
          &NotificationPreferencesModel::errorChanged})
        connect(&preferences, signal, this, &NotificationsSettingsState::changed);
    connect(&notifier, &Notifier::authorizationChanged, this, &NotificationsSettingsState::changed);
}

NotificationsSettingsState &NotificationsSettingsState::shared()
{
    if (!g_shared)
        g_shared = new NotificationsSettingsState(NotificationPreferencesModel::shared(), Notifier::shared(),
                                                  [] { return Store::shared().baseURL(); });
    return *g_shared;
}

// Has to run before QML first asks for the singleton, since an engine keeps the instance create()
// gave it. After a null, shared() builds a default one again.
void NotificationsSettingsState::setShared(NotificationsSettingsState *state)
{
    g_shared = state;
}

NotificationsSettingsState *NotificationsSettingsState::create(QQmlEngine *, QJSEngine *)
{
    NotificationsSettingsState *state = &shared();
    // Otherwise the engine would delete the object on shutdown and leave g_shared dangling.
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    return state;
}

bool NotificationsSettingsState::hasGrid() const
{
    return m_preferences.grid().has_value();
}

bool NotificationsSettingsState::showLoading() const
{
    // With no grid, the error alone chooses between this and showRetry(), so they are never both
    // true. It already holds before the first load begins.
    return !hasGrid() && !m_preferences.error();
}

QString NotificationsSettingsState::error() const
{
    return m_preferences.error().value_or(QString());
}

bool NotificationsSettingsState::showRetry() const
{
    // A grid that is already there hides the retry even if an error is set; error() still returns
    // the text.
    return !hasGrid() && m_preferences.error();
}

QString NotificationsSettingsState::permissionStatus() const
{
    // The switch has no default, so compilers can warn when an enumerator is added; the return
    // after it covers values outside the enum.
    switch (m_notifier.authorization()) {
    case Notifier::Authorization::NotDetermined:
        return notAskedText;
    case Notifier::Authorization::Denied:
        return blockedText;
    case Notifier::Authorization::Allowed:
        return m_notifier.sounds() ? allowedWithSoundsText : allowedText;
    case Notifier::Authorization::NoService:
        return noServiceText;
    }
    return {};
}

bool NotificationsSettingsState::permissionBlocked() const
{
    return m_notifier.authorization() == Notifier::Authorization::Denied ||
           m_notifier.authorization() == Notifier::Authorization::NoService;
}

QString NotificationsSettingsState::permissionButton() const
{
    switch (m_notifier.authorization()) {
    case Notifier::Authorization::NotDetermined:
        return QStringLiteral("Allow");
    case Notifier::Authorization::Denied:
        return QStringLiteral("Open System Settings");
    case Notifier::Authorization::Allowed:
        return QStringLiteral("System Settings");
    case Notifier::Authorization::NoService:
        return QStringLiteral("Check Again");
    }
    return {};
}

bool NotificationsSettingsState::permissionButtonEnabled() const
{
    // Without a service there are no settings to open; checking again is what helps once one runs.
    return m_notifier.authorization() == Notifier::Authorization::NotDetermined ||
           m_notifier.authorization() == Notifier::Authorization::NoService ||
           m_notifier.canOpenSystemSettings();
}

QString NotificationsSettingsState::settingsNote() const
{
    return permissionButtonEnabled() ? QString() : noSettingsText;
}

void NotificationsSettingsState::shown()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    refresh();
}

QCoro::Task<void> NotificationsSettingsState::refresh()
{
    // This object may be destroyed while the permission is being read, so the pointer is checked
    // before any member is used again. After the second wait no member is touched, and no check is
    // needed.
    QPointer<NotificationsSettingsState> self(this);
    co_await m_notifier.refreshAuthorization();
    if (!self) co_return;
    // The base URL is asked for only now, so a change during the first wait is respected.
    auto loading = m_preferences.load(m_base());
    co_await loading;
}

void NotificationsSettingsState::retry()
{
    m_preferences.load(m_base());
}

void NotificationsSettingsState::toggle(const QString &topic, const QString &channel, bool on)
{
    m_preferences.set(topic, channel, on, m_base());
}

void NotificationsSettingsState::permissionAction()
{
    // Must agree with permissionButton(): "Allow" and "Check Again" lead to the request, the other
    // two labels to the system settings.
    if (m_notifier.authorization() == Notifier::Authorization::NotDetermined ||
        m_notifier.authorization() == Notifier::Authorization::NoService)
        m_notifier.requestAuthorization();
    else
        m_notifier.openSystemSettings();
}
