#pragma once

#include <QString>
#include <QUrl>

// The desktop-alert poller as the Store drives it. The default does nothing.
class AlertPoller {
public:
    virtual ~AlertPoller() = default;
    virtual void start(const QUrl &base, const QString &userId) { Q_UNUSED(base) Q_UNUSED(userId) }
    // `keepSession` false forgets the user's session state as well.
    virtual void stop(bool keepSession) { Q_UNUSED(keepSession) }
    virtual void pollOnce() {}
};
