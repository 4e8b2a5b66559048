// Stands in for a running app in the status watcher's tests, as a process of its own: it owns the instance
// socket given as the first argument and sends every watcher the status line given as the second, until
// SIGTERM (the app quits) or SIGKILL (it crashes, leaving its socket behind).
#include "app/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "state/StatusFormat.h"

#include <QCoreApplication>
#include <QLocalSocket>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) return 2;
    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::received, &app, &QCoreApplication::quit);
    SingleInstance instance(arguments[1]);
    if (instance.claim({}) != SingleInstance::Role::Primary) return 1;
    const QByteArray line =
        StatusReport{arguments[2], QString(), QStringLiteral("ok"), QString()}.toJson() + '\n';
    QObject::connect(&instance, &SingleInstance::watchRequested, &app,
                     [&line](QLocalSocket *socket) { socket->write(line); });
    return QCoreApplication::exec();
}
