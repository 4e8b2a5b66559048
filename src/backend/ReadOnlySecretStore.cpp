/*
 * Passes reads through to the wrapped store and answers writes and removals with false, leaving it
 * untouched.
 */
#include "backend/ReadOnlySecretStore.h"

ReadOnlySecretStore::ReadOnlySecretStore(SecretStore *store) : m_store(store) {}

QCoro::Task<SecretStore::ReadResult> ReadOnlySecretStore::read(QString account)
{
    // NotFound, unlike Unavailable, lets CookieJar finish restoring instead of reading again on
    // later requests.
    if (!m_store) co_return ReadResult{Status::NotFound, {}};
    auto reading = m_store->read(account);
    co_return co_await reading;
}

QCoro::Task<bool> ReadOnlySecretStore::write(QString, QByteArray)
{
    co_return false;
}

QCoro::Task<bool> ReadOnlySecretStore::remove(QString)
{
    co_return false;
}
