#include "platform/KeyringSecretStore.h"

#include "backend/SignalWait.h"

#include <qt6keychain/keychain.h>

namespace {

// Runs a started job to its end or until the timeout. Null when it did not answer in time; the
// job then deletes itself whenever it does finish.
QCoro::Task<QKeychain::Job *> finish(QKeychain::Job *job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never a plain file
    job->start();
    SignalWait answer(job, &QKeychain::Job::finished, timeout);
    const bool finished = co_await answer;
    if (!finished) {
        job->setAutoDelete(true);
        co_return nullptr;
    }
    co_return job;
}

// Only a desktop without any keyring stays that way; a locked one (access denied) or one that is slow
// to answer may well answer the next call.
bool keyringMissing(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented;
}

} // namespace

KeyringSecretStore::KeyringSecretStore(QString service, std::chrono::milliseconds timeout)
    : m_service(std::move(service)), m_timeout(timeout)
{}

QCoro::Task<SecretStore::ReadResult> KeyringSecretStore::read(QString account)
{
    if (!m_available) co_return ReadResult{Status::Unavailable, {}};
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(account);
    auto finishTask = finish(job, m_timeout);
    QKeychain::Job *done = co_await finishTask;
    if (!done) co_return ReadResult{Status::Unavailable, {}};
    ReadResult result;
    switch (job->error()) {
    case QKeychain::NoError:
        result = {Status::Found, job->binaryData()};
        break;
    case QKeychain::EntryNotFound:
        result = {Status::NotFound, {}};
        break;
    default:
        if (keyringMissing(job->error())) m_available = false;
        result = {Status::Unavailable, {}};
        break;
    }
    job->deleteLater();
    co_return result;
}

QCoro::Task<bool> KeyringSecretStore::write(QString account, QByteArray value)
{
    if (!m_available) co_return false;
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(account);
    job->setBinaryData(value);
    auto running = run(job);
    const std::optional<QKeychain::Error> error = co_await running;
    co_return error == QKeychain::NoError;
}

QCoro::Task<bool> KeyringSecretStore::remove(QString account)
{
    if (!m_available) co_return false;
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(account);
    auto running = run(job);
    const std::optional<QKeychain::Error> error = co_await running;
    co_return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

QCoro::Task<std::optional<QKeychain::Error>> KeyringSecretStore::run(QKeychain::Job *job)
{
    auto finishTask = finish(job, m_timeout);
    QKeychain::Job *done = co_await finishTask;
    if (!done) co_return std::nullopt;
    const QKeychain::Error error = job->error();
    if (keyringMissing(error)) m_available = false;
    job->deleteLater();
    co_return error;
}
