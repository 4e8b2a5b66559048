/*
 * Runs the sandbox server as a command-line process: it reads the options, binds the port, prints
 * what a client needs to connect, and serves until SIGTERM or SIGINT. The exit code is 2 for bad
 * options, 1 when binding or serving fails, and 0 otherwise.
 */
#include "SandboxOptions.h"
#include "Server.h"

#include <QCoreApplication>
#include <QStringList>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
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
    // New threads inherit this mask, so it must be set before any are started; a thread without it
    // could take the signal and end the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Server server(*options);
    int port = server.bind(options->port);
    if (port < 0) {
        std::fprintf(stderr, "marlowfin-sandbox: cannot listen on 127.0.0.1:%d\n", options->port);
        return 1;
    }
    std::printf("http://127.0.0.1:%d/\n%s\nupdate-key %s\n", port, qPrintable(server.controlToken()),
                server.updateKey().toBase64().constData());
    // Output to a pipe is buffered, so a program waiting for these lines would otherwise not see
    // them yet.
    std::fflush(stdout);

    // A signal that arrives before the server listens is acted on once it does.
    std::atomic<bool> done = false;
    // Waits in steps of 100 ms so that it also notices done when the server ends by itself.
    std::thread waiter([&server, &done, stopSignals] {
        const timespec tick{0, 100'000'000};
        bool requested = false;
        while (!done) {
            // Taking a signal consumes it, so it is remembered until the server runs.
            if (sigtimedwait(&stopSignals, nullptr, &tick) > 0) requested = true;
            if (requested && server.isRunning()) {
                server.stop();
                return;
            }
        }
    });
    bool served = server.run();
    done = true;
    waiter.join();
    return served ? 0 : 1;
}
