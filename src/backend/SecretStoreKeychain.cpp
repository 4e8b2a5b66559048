/*
 * Sets a keyring item by removing the old one and then writing the new value; a missing or empty
 * value skips the write, so it ends as a deletion.
 */
#include "backend/SecretStoreKeychain.h"

#include "backend/SecretStore.h"

SecretStoreKeychain::SecretStoreKeychain(SecretStore *store) : m_store(store) {}

QCoro::Task<void> SecretStoreKeychain::set(const QString &accountRef, std::optional<QString> value)
{
    const QString account = accountRef; // the caller's string may be gone after the first suspension
    if (!m_store) co_return;
    auto removeTask = m_store->remove(account);
    co_await removeTask;
    if (value && !value->isEmpty()) {
        auto writeTask = m_store->write(account, value->toUtf8());
        co_await writeTask;
    }
}
