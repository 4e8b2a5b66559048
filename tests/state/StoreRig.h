#pragma once

#include "FakeSecretStore.h"
#include "HeldClock.h"
#include "RecordingBrowser.h"
#include "SandboxProcess.h"
#include "backend/API.h"
#include "backend/CookieJar.h"
#include "backend/SnapshotClient.h"
#include "state/BrowserOpener.h"
#include "state/Clock.h"
#include "state/PowerEvents.h"
#include "state/Store.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTest>
#include <QUrlQuery>
#include <memory>

// One app's worth of state: settings file, cache folder, network and cookies. Two rigs on the same
// folder are two launches of the app; they keep the login across launches either in one shared
// network, or as the app does, in the keyring (a secret store both rigs are given).
struct Rig {
    Rig(const QString &folder, const QUrl &server, QNetworkAccessManager *sharedNetwork = nullptr,
        SecretStore *secrets = nullptr, std::chrono::milliseconds patience = CookieJar::defaultPatience)
        : settings(folder + QStringLiteral("/settings.ini"), QSettings::IniFormat), jar(secrets, nullptr, patience),
          network(sharedNetwork ? sharedNetwork : &ownNetwork),
          snapshots(network, folder + QStringLiteral("/snapshots"), &settings), api(network, &snapshots)
    {
        if (!sharedNetwork)
            jar.attach(&ownNetwork);
        settings.setValue(QStringLiteral("serverURL"), server.toString());
        store = std::make_unique<Store>(Store::Services{
            &settings, nullptr, &api, &snapshots, &browser, &power, nullptr, nullptr, &clock});
    }

    bool restored()
    {
        return QTest::qWaitFor([this] { return !store->restoring(); }, 15000);
    }

    QSettings settings;
    CookieJar jar; // the cookies of `ownNetwork`
    QNetworkAccessManager ownNetwork;
    QNetworkAccessManager *network;
    SnapshotClient snapshots;
    API api;
    HeldClock clock;
    RecordingBrowser browser;
    PowerEvents power;
    std::unique_ptr<Store> store;
};

// Requests of the snapshot endpoint in a sandbox log, optionally for one period.
inline int snapshotFetches(const QJsonArray &requests, const QString &timeframe = {})
{
    int count = 0;
    for (const auto &entry : requests) {
        const QJsonObject params =
            QJsonDocument::fromJson(entry[QStringLiteral("query")][QStringLiteral("p")].toString().toUtf8()).object();
        if (timeframe.isEmpty() || params.value(QStringLiteral("timeframe")).toString() == timeframe)
            ++count;
    }
    return count;
}

inline QStringList rpcOps(const QJsonArray &requests)
{
    QStringList ops;
    for (const auto &entry : requests)
        ops.append(QJsonDocument::fromJson(entry[QStringLiteral("body")].toString().toUtf8())[QStringLiteral("op")].toString());
    return ops;
}

// Signs the rig in through the service as the browser would (as the demo user unless another user id is
// given), and waits for the first refresh.
// `rig` is a Rig or any launch like it: restored(), a store and the browser it opens pages in.
template <typename Launch>
bool signInThrough(SandboxProcess &sandbox, Launch &rig, const QString &userId = {})
{
    if (!rig.restored())
        return false;
    rig.store->signIn();
    const QUrl page = rig.browser.opened.last();
    const QString code =
        sandbox.mintCode(QUrlQuery(page).queryItemValue(QStringLiteral("challenge")), userId);
    QUrl callback(Store::callbackURL);
    callback.setQuery(QStringLiteral("code=%1&state=%2").arg(code, QUrlQuery(page).queryItemValue(QStringLiteral("state"))));
    QCoro::waitFor(rig.store->handleCallback(callback));
    return rig.store->connected() && rig.store->payload();
}
