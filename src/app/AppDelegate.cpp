#include "app/AppDelegate.h"

#include <QMetaObject>

AppDelegate::AppDelegate(Launch launch, CallbackHandler handleCallback, QObject *parent)
    : QObject(parent), m_launch(std::move(launch)), m_handleCallback(std::move(handleCallback))
{}

void AppDelegate::applicationDidFinishLaunching()
{
    for (const Step &step :
         {m_launch.updater, m_launch.store, m_launch.telemetry, m_launch.menuBar, m_launch.notifications}) {
        if (step) step();
    }
}

void AppDelegate::openURLs(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        // Queued calls run in the order they were posted, each as a separate turn of the event loop.
        QMetaObject::invokeMethod(
            this, [this, url] { m_handleCallback(url); }, Qt::QueuedConnection);
    }
}
