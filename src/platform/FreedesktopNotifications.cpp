/*
 * Posts notifications to the desktop's service over D-Bus and turns clicks on them into the
 * activated signal. post() reads the service's capabilities, shapes the body and hints by them,
 * sends Notify and passes the returned id to remember(), so that actionInvoked() can find the page
 * later. Three containers describe the tracked notifications and must change together: m_posted by
 * id, m_byAlert by alert and m_order by age. A new service owner empties them and the cached
 * capabilities. post() and capabilities() hold a QPointer across their waits, because the object
 * may be destroyed meanwhile.
 */
#include "platform/FreedesktopNotifications.h"

#include "backend/SignalWait.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
// A service being started by the bus may take a moment; one that hangs must not hold the poll forever.
constexpr int kCallTimeoutMs = 10'000;

// Both parameters are taken by value, so they live in the coroutine's frame while it is suspended.
// The watcher lives there too, and the reply is read before it goes.
QCoro::Task<QDBusMessage> call(QDBusConnection bus, QDBusMessage message)
{
    const QDBusPendingCall pending = bus.asyncCall(message, kCallTimeoutMs);
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(pending);
    if (!watcher->isFinished()) {
        SignalWait finished(watcher.get(), &QDBusPendingCallWatcher::finished);
        co_await finished;
    }
    co_return watcher->reply();
}

// The bus itself answered: no service owns the name and none could be started for it.
bool noService(const QDBusMessage &reply)
{
    const QString error = reply.errorName();
    // A service that is there but times out or returns its own error matches none of these, which
    // is how authorization() tells Denied from NoService.
    return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           error.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, const QString &desktopEntry,
                                                   const QString &currentDesktop, QObject *parent)
    : NotificationCenter(parent), m_bus(bus), m_desktopEntry(desktopEntry),
      m_settings(settingsCommand(
          currentDesktop,
          [](const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); })),
      m_watcher(serviceName, bus, QDBusServiceWatcher::WatchForOwnerChange)
{
    // The slots are matched by their signature text, so their parameter types must stay in step
    // with the arguments of the D-Bus signals: an id and a string here, two unsigned integers
    // below.
    m_bus.connect(serviceName, objectPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(serviceName, objectPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
    // Another service (or none) now: its capabilities and ids are its own.
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
        m_capabilities.reset();
        m_posted.clear();
        m_byAlert.clear();
        m_order.clear();
        emit authorizationMayHaveChanged();
    });
}

std::optional<FreedesktopNotifications::Command>
FreedesktopNotifications::settingsCommand(const QString &currentDesktop,
                                          const std::function<bool(const QString &)> &installed)
{
    const QList<std::pair<QString, QList<Command>>> known = {
        {QStringLiteral("GNOME"),
         {{QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}}}},
        {QStringLiteral("KDE"),
         {{QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}},
          {QStringLiteral("systemsettings5"), {QStringLiteral("kcm_notifications")}}}},
    };
    // The desktops are tried in the order given, and a match with nothing installed moves on to
    // the next. "ubuntu:GNOME" finds nothing for ubuntu, then gnome-control-center for GNOME if it
    // is installed; KDE falls back from systemsettings to systemsettings5.
    for (const QString &desktop : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        for (const auto &[name, commands] : known)
            if (desktop.compare(name, Qt::CaseInsensitive) == 0)
                for (const Command &command : commands)
                    if (installed(command.program)) return command;
    return std::nullopt;
}

bool FreedesktopNotifications::openSettings()
{
    // True means only that the program was started, not that its settings page appeared.
    return m_settings && QProcess::startDetached(m_settings->program, m_settings->arguments);
}

QCoro::Task<std::optional<QStringList>> FreedesktopNotifications::capabilities(bool *absent)
{
    // A cached answer returns before `absent` is set, so a caller that needs it has to clear the
    // cache first, as authorization() does.
    if (m_capabilities) co_return m_capabilities;
    QPointer<FreedesktopNotifications> self(this);
    auto asking = call(m_bus, QDBusMessage::createMethodCall(serviceName, objectPath, kInterface,
                                                             QStringLiteral("GetCapabilities")));
    const QDBusMessage reply = co_await asking;
    if (absent) *absent = noService(reply);
    // A failure is not cached, so the next call asks the service again.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) co_return std::nullopt;
    const QStringList found = reply.arguments().constFirst().toStringList();
    if (self) m_capabilities = found;
    co_return found;
}

QCoro::Task<NotificationCenter::Authorization> FreedesktopNotifications::authorization()
{
    // Dropping the cache forces a real question to the service, so the answer reflects its present
    // state. Any capability list, even an empty one, counts as Allowed.
    m_capabilities.reset();
    bool absent = false;
    auto asking = capabilities(&absent);
    const std::optional<QStringList> found = co_await asking;
    if (found) co_return Authorization::Allowed;
    co_return absent ? Authorization::NoService : Authorization::Denied;
}

bool FreedesktopNotifications::playsSounds() const
{
    // This cannot wait for the service, so it is false until a capabilities() call has succeeded.
    return m_capabilities && m_capabilities->contains(QStringLiteral("sound"));
}

QCoro::Task<bool> FreedesktopNotifications::post(Content content)
{
    QPointer<FreedesktopNotifications> self(this);
    auto asking = capabilities();
    const std::optional<QStringList> found = co_await asking;
    // The object is checked before its members are used again; without a capability list nothing
    // is sent.
    if (!self || !found) co_return false;

    QString body =
        content.subtitle.isEmpty() ? content.body : content.subtitle + QLatin1Char('\n') + content.body;
    // Such a service reads the body as markup: the service's texts must show as written.
    if (found->contains(QStringLiteral("body-markup"))) body = body.toHtmlEscaped();
    QVariantMap hints{{QStringLiteral("desktop-entry"), m_desktopEntry}};
    if (found->contains(QStringLiteral("sound"))) hints.insert(QStringLiteral("sound-name"), soundName);

    QDBusMessage message =
        QDBusMessage::createMethodCall(serviceName, objectPath, kInterface, QStringLiteral("Notify"));
    // Zero asks for a new notification; an alert that is still tracked passes its earlier id, so
    // the service can replace that one in place.
    const uint replaces = m_byAlert.value(content.id, 0);
    // The action list holds pairs of key and label, and the key is the one actionInvoked()
    // compares against. The final -1 leaves the expiry time to the service.
    message << appName << replaces << m_desktopEntry << content.title << body
            << QStringList{kDefaultAction, QStringLiteral("Open")} << hints << int(-1);
    auto posting = call(m_bus, message);
    const QDBusMessage reply = co_await posting;
    if (!self || reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) co_return false;
    // The id in the reply is what later signals carry, and it may differ from the one offered for
    // replacement.
    remember(reply.arguments().constFirst().toUInt(), {content.url.value_or(QUrl()), content.id});
    co_return true;
}

void FreedesktopNotifications::withdrawAll(std::chrono::milliseconds bound)
{
    // Sent together, so a slow service costs one wait, not one per notification.
    QList<QDBusPendingCall> closing;
    for (const uint id : std::as_const(m_order)) {
        QDBusMessage message = QDBusMessage::createMethodCall(serviceName, objectPath, kInterface,
                                                              QStringLiteral("CloseNotification"));
        message << id;
        closing.append(m_bus.asyncCall(message, int(bound.count())));
    }
    // The records go before the wait, so a click or close signal that arrives later finds nothing
    // here. Each call carries the same time limit from about the same moment, so the waits overlap
    // instead of adding up.
    m_posted.clear();
    m_byAlert.clear();
    m_order.clear();
    for (QDBusPendingCall &call : closing)
        call.waitForFinished();
}

void FreedesktopNotifications::remember(uint id, const Posted &posted)
{
    // A replaced notification often keeps its id. Removing the old record first moves it to the
    // newest end of m_order and avoids listing the id twice.
    forget(id);
    m_posted.insert(id, posted);
    m_order.append(id);
    if (!posted.alertId.isEmpty()) {
        // The alert's earlier notification, if the desktop gave it another id, is no longer ours to track.
        if (const uint earlier = m_byAlert.value(posted.alertId, 0); earlier != 0 && earlier != id)
            forget(earlier);
        m_byAlert.insert(posted.alertId, id);
    }
    // With a limit of 100, the 101st notification pushes out the oldest. The loop ends only
    // because each id in m_order is also in m_posted; otherwise forget() would return without
    // shortening the list.
    while (m_order.size() > maxTracked)
        forget(m_order.constFirst());
}

void FreedesktopNotifications::forget(uint id)
{
    const auto found = m_posted.constFind(id);
    if (found == m_posted.cend()) return;
    // The alert may already point to a newer notification, and that link must survive the removal
    // of an older one. The alert id is read through the iterator, so this comes before the erase.
    if (m_byAlert.value(found->alertId, 0) == id) m_byAlert.remove(found->alertId);
    m_posted.erase(found);
    m_order.removeOne(id);
}

void FreedesktopNotifications::actionInvoked(uint id, const QString &action)
{
    // Other programs' notifications come by too.
    const auto posted = m_posted.constFind(id);
    // The record stays after a click; it goes when the service reports the closing, or when it is
    // replaced or pushed out.
    if (posted == m_posted.cend() || action != kDefaultAction) return;
    emit activated(posted->url);
}

// The record is dropped whatever the reason, and ids that are not tracked pass through forget()
// without effect.
void FreedesktopNotifications::notificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason)
    forget(id);
}
