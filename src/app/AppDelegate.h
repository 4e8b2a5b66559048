#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>

class AppState;

// Launch order and the routing of URLs the desktop hands to the app (the sign-in callback).
class AppDelegate : public QObject {
    Q_OBJECT
public:
    using CallbackHandler = std::function<QCoro::Task<void>(QUrl)>;
    using Step = std::function<void()>;

    struct Launch {
        Step updater;       // creates the update checker
        Step store;         // touches the Store, whose creation schedules its restore
        Step telemetry;     // starts usage analytics with the base URL
        Step menuBar;       // installs the status item
        Step notifications; // hooks up desktop alerts
    };

    AppDelegate(Launch launch, CallbackHandler handleCallback, QObject *parent = nullptr);

    void applicationDidFinishLaunching();

    // Each URL becomes its own task on the main thread, started in the given order; none is waited for
    // and none is filtered here: judging a callback is the Store's job.
    void openURLs(const QList<QUrl> &urls);

private:
    Launch m_launch;
    CallbackHandler m_handleCallback;
};
