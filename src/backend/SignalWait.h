#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

// Awaits the next emission of a signal, or the timeout, or the sender's end: true only for the
// emission. QCoro's own signal awaiter queues one resume per emission, so two emissions (or one racing
// its timeout) before the waiter runs resumed it twice, the second time after it had moved on. Here
// the connection fires once and the first of the three outcomes wins; the others find nothing to do.
//
// Name the wait in a statement of its own, as with every awaited call here:
//     SignalWait saved(this, &CookieJar::savedChanged);
//     co_await saved;
class SignalWait {
public:
    template <typename Sender, typename Signal>
    SignalWait(Sender *sender, Signal signal,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(-1))
        : m_sender(sender), m_timeout(timeout)
    {
        m_connect = [sender, signal](const std::shared_ptr<State> &state) {
            return QObject::connect(
                sender, signal, sender, [state](auto &&...) { finish(state, true); },
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        };
    }

    bool await_ready() const noexcept { return m_sender.isNull(); }

    void await_suspend(std::coroutine_handle<> waiter)
    {
        const auto state = m_state;
        state->waiter = waiter;
        state->emitted = m_connect(state);
        state->gone = QObject::connect(
            m_sender.data(), &QObject::destroyed, QCoreApplication::instance(),
            [state] { finish(state, false); }, Qt::QueuedConnection);
        if (m_timeout.count() >= 0)
            QTimer::singleShot(m_timeout, QCoreApplication::instance(), [state] { finish(state, false); });
    }

    bool await_resume() const noexcept { return m_state->result; }

private:
    struct State {
        std::coroutine_handle<> waiter;
        QMetaObject::Connection emitted;
        QMetaObject::Connection gone;
        bool done = false;
        bool result = false;
    };

    static void finish(const std::shared_ptr<State> &state, bool emitted)
    {
        if (state->done) return;
        state->done = true;
        state->result = emitted;
        QObject::disconnect(state->emitted);
        QObject::disconnect(state->gone);
        state->waiter.resume();
    }

    QPointer<QObject> m_sender;
    std::chrono::milliseconds m_timeout;
    std::function<QMetaObject::Connection(const std::shared_ptr<State> &)> m_connect;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
