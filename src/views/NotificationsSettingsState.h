#pragma once

#include "views/NotificationGridModel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class NotificationPreferencesModel;
class Notifier;
class QJSEngine;
class QQmlEngine;

// What the alerts section shows: the switch grid with its loading and error states, and the desktop's
// notification permission with the one action that changes it.
class NotificationsSettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(NotificationGridModel *grid READ grid CONSTANT)
    Q_PROPERTY(bool hasGrid READ hasGrid NOTIFY changed)
    Q_PROPERTY(bool showLoading READ showLoading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool showRetry READ showRetry NOTIFY changed)
    Q_PROPERTY(QString permissionStatus READ permissionStatus NOTIFY changed)
    Q_PROPERTY(bool permissionBlocked READ permissionBlocked NOTIFY changed)
    Q_PROPERTY(QString permissionButton READ permissionButton NOTIFY changed)
    Q_PROPERTY(bool permissionButtonEnabled READ permissionButtonEnabled NOTIFY changed)
    Q_PROPERTY(QString settingsNote READ settingsNote NOTIFY changed)

public:
    static inline const QString notAskedText =
        QStringLiteral("Not asked yet. Allow notifications to see alerts on this computer.");
    static inline const QString blockedText = QStringLiteral(
        "Blocked. Turn on notifications in the desktop's settings to get alerts on this computer.");
    // Only what the service says it does: every service shows banners, not every one plays sounds.
    static inline const QString allowedText = QStringLiteral("Allowed — banners are on.");
    static inline const QString allowedWithSoundsText =
        QStringLiteral("Allowed — banners and sounds are on.");
    static inline const QString noServiceText =
        QStringLiteral("No notification service is running on this computer. Start one (such as dunst or "
                       "mako) to get alerts.");
    static inline const QString noSettingsText =
        QStringLiteral("This desktop's notification settings can't be opened from here.");

    // `base` gives the service's base URL at the time of each request.
    NotificationsSettingsState(NotificationPreferencesModel &preferences, Notifier &notifier,
                               std::function<QUrl()> base, QObject *parent = nullptr);

    // The instance QML gets; one on the shared model, notifier and Store unless the app installed another.
    static NotificationsSettingsState &shared();
    static void setShared(NotificationsSettingsState *state);
    static NotificationsSettingsState *create(QQmlEngine *, QJSEngine *);

    NotificationGridModel *grid() const { return m_grid; }
    bool hasGrid() const;
    bool showLoading() const;
    QString error() const;
    bool showRetry() const;
    QString permissionStatus() const;
    bool permissionBlocked() const;
    QString permissionButton() const;
    bool permissionButtonEnabled() const;
    QString settingsNote() const;

    // The section came on screen: read the permission again, then the grid.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void toggle(const QString &topic, const QString &channel, bool on);
    Q_INVOKABLE void permissionAction();

signals:
    void changed();

private:
    QCoro::Task<void> refresh();

    NotificationPreferencesModel &m_preferences;
    Notifier &m_notifier;
    std::function<QUrl()> m_base;
    NotificationGridModel *m_grid;
};
