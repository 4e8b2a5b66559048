#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

// The desktop's notification service as the alert poller posts through it.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    // NoService: nothing on this computer shows notifications at all, so there is nothing to allow.
    enum class Authorization { NotDetermined, Denied, Allowed, NoService };
    Q_ENUM(Authorization)

    struct Content {
        QString id;
        QString title;
        QString subtitle; // the organisation
        QString body;
        std::optional<QUrl> url; // handed back by `activated`
    };

    using QObject::QObject;

    virtual QCoro::Task<Authorization> authorization() = 0;
    // Whether the service said, when `authorization` last asked, that it plays sounds.
    virtual bool playsSounds() const { return false; }
    // Shows the notification now; false when the desktop did not take it.
    virtual QCoro::Task<bool> post(Content content) = 0;
    // Whether this desktop has notification settings that `openSettings` can open.
    virtual bool canOpenSettings() const = 0;
    virtual bool openSettings() = 0;

signals:
    // A posted notification was clicked; `url` is the one it was posted with, empty when none.
    void activated(const QUrl &url);
    // The permission may read differently now (the desktop's notification service came or went).
    void authorizationMayHaveChanged();
};
