#pragma once

#include "alerts/NotificationCenter.h"
#include "records/DesktopNotification.h"
#include "state/AlertPoller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

class API;
class BrowserOpener;
class Clock;
class NotificationPreferencesModel;
class PowerEvents;
class QSettings;

// Turns the service's alert feed into desktop notifications while a user is signed in: one poll a
// minute from a cursor saved per user, and a click on a notification opens its page on the service.
// Also holds the desktop's notification permission for the alerts settings.
class Notifier : public QObject, public AlertPoller {
    Q_OBJECT
    Q_PROPERTY(NotificationCenter::Authorization authorization READ authorization NOTIFY authorizationChanged)

public:
    using Authorization = NotificationCenter::Authorization;

    struct Services {
        QSettings *settings = nullptr;        // required: the saved cursors
        API *api = nullptr;                   // without one nothing is polled
        NotificationCenter *center = nullptr; // without one nothing shows and nothing can be allowed
        BrowserOpener *browser = nullptr;     // without one a click opens nothing
        PowerEvents *power = nullptr;         // without one the displays never count as asleep
        NotificationPreferencesModel *preferences = nullptr; // cleared with the session
        Clock *clock = nullptr;                              // defaults to the system clock
    };

    static constexpr std::chrono::seconds pollInterval{60};
    // A burst shows this many alerts and one summary of the rest; each post may wait on the desktop.
    static constexpr int maxPostsPerPoll = 3;
    static inline const QString summaryId = QStringLiteral("marlowfin.more-alerts");
    // Longer texts are cut: the desktop shows a few lines, and the texts come from the service.
    static constexpr qsizetype maxTitleLength = 120;
    static constexpr qsizetype maxSubtitleLength = 80;
    static constexpr qsizetype maxBodyLength = 400;
    static inline const QString cursorPrefix = QStringLiteral("notificationCursor.");

    explicit Notifier(Services services, QObject *parent = nullptr);
    ~Notifier() override;

    // The app hands in its platform pieces before the first use of `shared()`.
    static void setSharedServices(const Services &services);
    static Notifier &shared();

    void start(const QUrl &base, const QString &userId) override;
    void stop(bool keepSession) override;
    void pollOnce() override;

    // One poll; returns at once while another is running or nobody is signed in.
    QCoro::Task<void> poll();
    QCoro::Task<void> refreshAuthorization();
    // The desktop asks nobody for permission: asking reads the state again.
    QCoro::Task<void> requestAuthorization();
    bool canOpenSystemSettings() const;
    // False when this desktop has no notification settings known here.
    bool openSystemSettings();

    // Where a click on an alert with this link goes: the link resolved against the service, and only
    // when it stays on the service's own origin, so an alert cannot send the user to another site.
    static std::optional<QUrl> destination(const QUrl &base, const std::optional<QString> &href);
    // The text cut to `max` characters with an ellipsis, never inside a surrogate pair.
    static QString cut(const QString &text, qsizetype max);

    Authorization authorization() const { return m_authorization; }
    // Whether notifications come with a sound, as far as the service says.
    bool sounds() const { return m_sounds; }
    const std::optional<QUrl> &base() const { return m_base; }
    const std::optional<QString> &userId() const { return m_userId; }
    bool running() const { return !m_ticks.isNull(); }
    bool polling() const { return m_polling; }

signals:
    void authorizationChanged();

private:
    void arm();
    void tick();
    void open(const QUrl &url);
    QCoro::Task<void> post(NotificationCenter::Content content);
    QCoro::Task<void> startPolling();
    qint64 savedCursor(const QString &key) const;
    const Clock &clock() const;

    Services m_services;
    Authorization m_authorization = Authorization::NotDetermined;
    bool m_sounds = false;
    std::optional<QUrl> m_base;
    std::optional<QString> m_userId;
    // Parent of the pending tick; deleting it cancels the tick.
    QPointer<QObject> m_ticks;
    bool m_polling = false;
    bool m_screensAsleep = false;
};
