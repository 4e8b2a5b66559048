/*
 * Carries process signals into the Qt event loop: the handler writes the signal number as one byte
 * into a socket pair, and a notifier on the other end emits it as received(). The descriptors are
 * file-level because a plain handler gets no object pointer, so a second live instance would
 * overwrite them.
 */
#include "platform/TerminationSignals.h"

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int fds[2] = {-1, -1}; // written by the handler, read on the main thread

void handle(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Only async-signal-safe calls here; a full pipe means a quit is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(fds[0], &byte, 1);
}

constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        qWarning("Cannot watch for termination signals; quitting by signal will not save state");
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(fds[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(fds[1], &byte, 1) == 1)
            emit received(byte);
    });
    // The handlers go in last, once there is a descriptor to write to and a notifier to read from
    // it.
    struct sigaction action = {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handled)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier) return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    // The default actions return before the descriptors close; otherwise a late signal would write
    // to a closed or reused descriptor.
    for (const int signal : handled)
        ::sigaction(signal, &action, nullptr);
    m_notifier.reset();
    ::close(fds[0]);
    ::close(fds[1]);
    fds[0] = fds[1] = -1;
}
