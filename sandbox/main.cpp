#include "SandboxOptions.h"
#include "Server.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    auto options = SandboxOptions::parse(arguments, &error);
    if (!options) {
        std::fprintf(stderr, "marlowfin-sandbox: %s\n%s\n", qPrintable(error),
                     qPrintable(SandboxOptions::usage()));
        return 2;
    }

    // Signals are taken by one waiting thread, so stopping never runs inside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Server server(*options);
    int port = server.bind(options->port);
    if (port < 0) {
        std::fprintf(stderr, "marlowfin-sandbox: cannot listen on 127.0.0.1:%d\n", options->port);
        return 1;
    }
    std::printf("http://127.0.0.1:%d/\n%s\n", port, qPrintable(server.controlToken()));
    std::fflush(stdout);

    std::thread waiter([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    });
    bool served = server.run();
    if (waiter.joinable()) {
        // The server can also end on its own; wake the waiter so it can be joined.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
    }
    return served ? 0 : 1;
}
