#pragma once

#include "backend/API.h"
#include "backend/CookieJar.h"
#include "backend/ReadOnlySecretStore.h"
#include "backend/SnapshotClient.h"

#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

class Store;

// A Store on a profile it must leave as it is: the status watcher's, while no app runs. It starts from
// the profile's settings and snapshot cache, copied into a private temporary folder that goes with it,
// and reads the login from the keyring without ever writing it back; so the app's files, its cache
// after a sign-out and its login stay the app's alone.
class ReadOnlyProfile {
public:
    // `keyring` is not owned; null runs without a saved login.
    ReadOnlyProfile(const QString &settingsFile, const QString &cacheFolder, SecretStore *keyring);
    ~ReadOnlyProfile();
    ReadOnlyProfile(const ReadOnlyProfile &) = delete;
    ReadOnlyProfile &operator=(const ReadOnlyProfile &) = delete;

    Store &store() { return *m_store; }

    // The profile's Store, kept alive with everything it runs on. Once the last owner lets go, the Store
    // goes at once and the rest once no keyring answer is on its way to it.
    static std::shared_ptr<Store> open(const QString &settingsFile, const QString &cacheFolder,
                                       SecretStore *keyring);

private:
    static void close(ReadOnlyProfile *profile);

    QTemporaryDir m_copy;
    QSettings m_settings;
    ReadOnlySecretStore m_secrets;
    CookieJar m_jar;
    QNetworkAccessManager m_network;
    SnapshotClient m_snapshots;
    API m_api;
    std::unique_ptr<Store> m_store;
};
