#include "app/ReadOnlyProfile.h"

#include "backend/ServiceRequest.h"
#include "backend/SettingsFileRepair.h"
#include "state/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

QString copyTemplate()
{
    // The runtime folder is private, kept in memory and emptied at logout: the copied figures never
    // reach a disk, nor outlive the session when the watcher is killed.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString name = QCoreApplication::applicationName() + QStringLiteral("-watch-XXXXXX");
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(name);
}

// The copy of `file` in `folder`; a missing file gives an empty copy, as a first launch has.
QString copyInto(const QTemporaryDir &folder, const QString &file)
{
    const QString copy = folder.filePath(QStringLiteral("settings.conf"));
    if (folder.isValid() && QFile::copy(file, copy)) SettingsFileRepair::repair(copy, false);
    return copy;
}

} // namespace

ReadOnlyProfile::ReadOnlyProfile(const QString &settingsFile, const QString &cacheFolder,
                                 SecretStore *keyring)
    : m_copy(copyTemplate()), m_settings(copyInto(m_copy, settingsFile), QSettings::IniFormat),
      m_secrets(keyring), m_jar(keyring ? &m_secrets : nullptr),
      m_snapshots(&m_network, m_copy.filePath(QStringLiteral("snapshots")), &m_settings),
      m_api(&m_network, &m_snapshots)
{
    m_network.setTransferTimeout(ServiceRequest::sessionTimeoutMs);
    m_jar.attach(&m_network);
    const QDir cache(cacheFolder);
    const QString snapshots = m_snapshots.directory();
    if (m_copy.isValid() && QDir().mkpath(snapshots))
        for (const QString &name : cache.entryList({QStringLiteral("*.json")}, QDir::Files))
            QFile::copy(cache.filePath(name), QDir(snapshots).filePath(name));
    m_store = std::make_unique<Store>(
        Store::Services{.settings = &m_settings, .api = &m_api, .snapshots = &m_snapshots});
}

ReadOnlyProfile::~ReadOnlyProfile() = default;

std::shared_ptr<Store> ReadOnlyProfile::open(const QString &settingsFile, const QString &cacheFolder,
                                             SecretStore *keyring)
{
    auto *profile = new ReadOnlyProfile(settingsFile, cacheFolder, keyring);
    return std::shared_ptr<Store>(&profile->store(), [profile](Store *) { close(profile); });
}

void ReadOnlyProfile::close(ReadOnlyProfile *profile)
{
    // Nothing polls from here on. A keyring that is still answering (waiting on an unlock at login)
    // resumes the jar's read later, and the jar has to be there for it.
    profile->m_store.reset();
    if (!profile->m_jar.reading()) {
        delete profile;
        return;
    }
    QObject::connect(
        &profile->m_jar, &CookieJar::readFinished, &profile->m_jar,
        [profile] { QTimer::singleShot(0, [profile] { delete profile; }); }, Qt::SingleShotConnection);
}
