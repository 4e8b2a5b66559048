#include "alerts/Notifier.h"

#include "alerts/NotificationPreferencesModel.h"
#include "backend/API.h"
#include "backend/PrivateFiles.h"
#include "backend/ServiceRequest.h"
#include "records/DesktopNotificationBatch.h"
#include "state/BrowserOpener.h"
#include "state/Clock.h"
#include "state/PowerEvents.h"
#include "state/SettingsValues.h"

#include <QCoreApplication>
#include <QSettings>
#include <cmath>
#include <limits>

namespace {

std::optional<Notifier::Services> sharedServices;

int effectivePort(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https")) return url.port(443);
    if (url.scheme() == QLatin1String("http")) return url.port(80);
    return url.port();
}

} // namespace

Notifier::Notifier(Services services, QObject *parent) : QObject(parent), m_services(services)
{
    Q_ASSERT(m_services.settings);
    if (NotificationCenter *center = m_services.center) {
        connect(center, &NotificationCenter::activated, this, &Notifier::open);
        connect(center, &NotificationCenter::authorizationMayHaveChanged, this,
                [this] { refreshAuthorization(); });
    }
    // The Store asks for the catch-up poll on wake; the ticks in between only need to know whether
    // anybody can see them.
    if (PowerEvents *power = m_services.power) {
        connect(power, &PowerEvents::displaysSlept, this, [this] { m_screensAsleep = true; });
        connect(power, &PowerEvents::displaysWoke, this, [this] { m_screensAsleep = false; });
    }
}

Notifier::~Notifier() = default;

void Notifier::setSharedServices(const Services &services)
{
    sharedServices = services;
}

Notifier &Notifier::shared()
{
    // Lives until the process ends, like every shared instance.
    static Notifier *instance = [] {
        Services services = sharedServices.value_or(Services{});
        if (!services.settings)
            services.settings =
                PrivateFiles::settings(QStringLiteral("marlowfin"), QCoreApplication::applicationName());
        if (!services.api) services.api = API::shared();
        return new Notifier(services);
    }();
    return *instance;
}

const Clock &Notifier::clock() const
{
    return m_services.clock ? *m_services.clock : Clock::system();
}

void Notifier::start(const QUrl &base, const QString &userId)
{
    m_base = base;
    m_userId = userId;
    stop(true);
    m_ticks = new QObject(this);
    arm();
    startPolling();
}

void Notifier::stop(bool keepSession)
{
    delete m_ticks.data();
    if (keepSession) return;
    m_base.reset();
    m_userId.reset();
    if (m_services.preferences) m_services.preferences->clear();
}

void Notifier::pollOnce()
{
    poll();
}

void Notifier::arm()
{
    if (!m_ticks) return;
    clock().wakeAfter(pollInterval, m_ticks, [this] {
        arm();
        tick();
    });
}

void Notifier::tick()
{
    // Nobody would see the alerts; the Store asks for a poll when the displays wake.
    if (!m_screensAsleep) poll();
}

QCoro::Task<void> Notifier::startPolling()
{
    QPointer<Notifier> self(this);
    co_await refreshAuthorization();
    if (self) co_await poll();
}

qint64 Notifier::savedCursor(const QString &key) const
{
    return SettingsValues::cursor(m_services.settings->value(key));
}

QCoro::Task<void> Notifier::poll()
{
    if (m_polling || !m_base || !m_userId || !m_services.api) co_return;
    const QString key = cursorPrefix + *m_userId;
    const QUrl base = *m_base;
    m_polling = true;
    QPointer<Notifier> self(this);

    qint64 cursor = savedCursor(key);
    // The first poll on this computer only sets the cursor: older alerts must not flood the screen.
    const bool first = cursor == 0;
    if (first) cursor = clock().now().toMSecsSinceEpoch();

    std::optional<DesktopNotificationBatch> batch;
    try {
        auto request = m_services.api->desktopNotifications(base, cursor);
        DesktopNotificationBatch answer = co_await request;
        batch = std::move(answer);
    } catch (...) {
        // Silent: the next tick asks again from the same cursor.
    }
    if (!self) co_return;
    const auto sameUser = [&] { return m_userId && cursorPrefix + *m_userId == key; };
    if (!batch || !sameUser()) {
        m_polling = false;
        co_return;
    }
    if (!first) {
        QList<NotificationCenter::Content> posts;
        for (const DesktopNotification &alert : std::as_const(batch->notifications)) {
            if (posts.size() == maxPostsPerPoll) break;
            posts.append({alert.id, cut(alert.title, maxTitleLength),
                          cut(alert.workspaceName, maxSubtitleLength), cut(alert.body, maxBodyLength),
                          destination(base, alert.href)});
        }
        // One more for the rest, opening the dashboard; a later burst's summary replaces this one.
        if (const qsizetype rest = batch->notifications.size() - posts.size(); rest > 0)
            posts.append({summaryId,
                          rest == 1 ? QStringLiteral("And 1 more alert")
                                    : QStringLiteral("And %1 more alerts").arg(rest),
                          QString(), QStringLiteral("Open the dashboard to see them all."), std::nullopt});
        for (NotificationCenter::Content &content : posts) {
            auto posting = post(std::move(content));
            co_await posting;
            if (!self) co_return;
            // Signed out meanwhile: the rest is not for whoever sits at the desktop now.
            if (!sameUser()) break;
        }
    }
    m_services.settings->setValue(key, batch->cursor);
    m_polling = false;
}

QCoro::Task<void> Notifier::post(NotificationCenter::Content content)
{
    if (!m_services.center) co_return;
    try {
        auto posting = m_services.center->post(std::move(content));
        co_await posting;
    } catch (...) {
        // A notification the desktop refused is not worth stopping the others for.
    }
}

std::optional<QUrl> Notifier::destination(const QUrl &base, const std::optional<QString> &href)
{
    if (!href) return std::nullopt;
    const QUrl link(*href, QUrl::StrictMode);
    if (!link.isValid()) return std::nullopt;
    const QUrl target = base.resolved(link);
    if (!target.isValid()) return std::nullopt;
    // The whole origin, not just the host: another port or a plain-http link is another site too.
    // Credentials in a link only serve to make it read like another site.
    if (target.scheme() != base.scheme() || target.host() != base.host() ||
        effectivePort(target) != effectivePort(base) || !target.userInfo().isEmpty())
        return std::nullopt;
    return target;
}

QString Notifier::cut(const QString &text, qsizetype max)
{
    if (text.size() <= max || max < 1) return text;
    qsizetype end = max - 1;
    if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end) + QChar(0x2026);
}

void Notifier::open(const QUrl &url)
{
    if (!m_services.browser) return;
    if (url.isValid() && !url.isEmpty())
        m_services.browser->open(url);
    else if (m_base)
        m_services.browser->open(ServiceRequest::url(*m_base, QStringLiteral("dashboard")));
}

QCoro::Task<void> Notifier::refreshAuthorization()
{
    if (!m_services.center) co_return;
    QPointer<Notifier> self(this);
    auto reading = m_services.center->authorization();
    const Authorization authorization = co_await reading;
    if (!self) co_return;
    // Another service may allow just as well and still differ in what it can do.
    const bool sounds = authorization == Authorization::Allowed && m_services.center->playsSounds();
    if (authorization == m_authorization && sounds == m_sounds) co_return;
    m_authorization = authorization;
    m_sounds = sounds;
    emit authorizationChanged();
}

QCoro::Task<void> Notifier::requestAuthorization()
{
    co_await refreshAuthorization();
}

bool Notifier::canOpenSystemSettings() const
{
    return m_services.center && m_services.center->canOpenSettings();
}

bool Notifier::openSystemSettings()
{
    return m_services.center && m_services.center->openSettings();
}
