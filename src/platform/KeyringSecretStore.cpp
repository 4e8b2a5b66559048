#include "platform/KeyringSecretStore.h"

#include "backend/SignalWait.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace {

// On Plasma, QtKeychain keeps secrets in KWallet when the wallet daemon answers its half-second probe,
// and in the Secret Service otherwise, and sticks to that choice for the process. A daemon still
// starting (at the start of a session, when this program is launched at login) would send the login to
// the store the next run does not look in. So the daemon is woken, and its answer awaited, before the
// first keyring call; elsewhere the daemon is never started.
QCoro::Task<void> wakeWallet(std::chrono::milliseconds timeout)
{
    static bool asked = false;
    static QPointer<QDBusPendingCallWatcher> pending;
    if (!asked) {
        asked = true;
        const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
        if (!desktops.contains(QLatin1String("KDE")) && qEnvironmentVariableIsEmpty("KDE_FULL_SESSION"))
            co_return;
        const QString daemon = qEnvironmentVariable("KDE_SESSION_VERSION") == QLatin1String("6")
                                   ? QStringLiteral("kwalletd6")
                                   : QStringLiteral("kwalletd5");
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.") + daemon, QStringLiteral("/modules/") + daemon,
            QStringLiteral("org.kde.KWallet"), QStringLiteral("networkWallet"));
        // No daemon (none installed) answers at once with an error.
        pending =
            new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, int(timeout.count())),
                                        QCoreApplication::instance());
        QObject::connect(pending.data(), &QDBusPendingCallWatcher::finished, pending.data(),
                         &QObject::deleteLater);
    }
    if (!pending || pending->isFinished()) co_return;
    SignalWait answered(pending.data(), &QDBusPendingCallWatcher::finished, timeout);
    co_await answered;
}

// Runs a started job to its end or until the timeout. Null when it did not answer in time; the
// job then deletes itself whenever it does finish.
QCoro::Task<QKeychain::Job *> finish(QKeychain::Job *job, std::chrono::milliseconds timeout)
{
    auto waking = wakeWallet(timeout);
    co_await waking;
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
