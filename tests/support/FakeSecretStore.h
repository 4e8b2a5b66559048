#pragma once

#include "backend/SecretStore.h"

#include <QCoroTimer>
#include <QHash>
#include <QTimer>

// The keyring in memory. It can be locked (every call answers "unavailable" or fails), fail a number
// of writes, or hold its answers until `release`, as a keyring waiting on an unlock prompt does.
// Two launches of the app share one.
class FakeSecretStore : public SecretStore {
public:
    QHash<QString, QByteArray> items;
    bool locked = false;
    int failingWrites = 0;
    int reads = 0;

    FakeSecretStore() { m_released.setSingleShot(true); }

    // Calls from now on wait for `release`.
    void hold() { m_released.start(std::chrono::hours(1)); }
    // Lets every held call answer; with a delay, as a keyring that answers later by itself.
    void release(int afterMs = 0) { m_released.start(afterMs); }

    QCoro::Task<ReadResult> read(QString account) override
    {
        ++reads;
        co_await held();
        if (locked) co_return ReadResult{Status::Unavailable, {}};
        if (!items.contains(account)) co_return ReadResult{Status::NotFound, {}};
        co_return ReadResult{Status::Found, items.value(account)};
    }
    QCoro::Task<bool> write(QString account, QByteArray value) override
    {
        co_await held();
        if (locked) co_return false;
        if (failingWrites > 0) {
            --failingWrites;
            co_return false;
        }
        items.insert(account, value);
        co_return true;
    }
    QCoro::Task<bool> remove(QString account) override
    {
        co_await held();
        if (locked) co_return false;
        if (failingWrites > 0) {
            --failingWrites;
            co_return false;
        }
        items.remove(account);
        co_return true;
    }

private:
    QCoro::Task<void> held()
    {
        if (m_released.isActive()) co_await qCoro(m_released).waitForTimeout();
    }

    QTimer m_released;
};
