/*
 * Runs a cookie jar over a keyring store while the session bus address leads nowhere, and checks
 * that a login cookie is still served for the session although the store itself answers
 * Unavailable.
 */
#include "Wait.h"
#include "backend/CookieJar.h"
#include "platform/KeyringSecretStore.h"

#include <QCoroTask>
#include <QNetworkCookie>
#include <QTest>

// A desktop without any session bus, so no keyring can answer.
class tst_KeyringSecretStoreNoBus : public QObject {
    Q_OBJECT

private slots:
    // Has to be in place before a store is built, since QtDBus takes the address when it first
    // connects.
    void initTestCase() { qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/marlowfin-no-bus"); }

    void loginLastsTheSession()
    {
        KeyringSecretStore store;
        CookieJar jar(&store);
        wait(jar.ensureRestored());
        QCOMPARE(jar.persistence(), CookieJar::Persistence::SessionOnly);

        const QUrl service(QStringLiteral("http://127.0.0.1:8080/"));
        QVERIFY(jar.setCookiesFromUrl({QNetworkCookie("marlowfin_session", "abc")}, service));
        wait(jar.flushed());
        QCOMPARE(jar.cookiesForUrl(service).size(), 1);
        QCOMPARE(wait(store.read(CookieJar::account)).status, SecretStore::Status::Unavailable);
    }
};

QTEST_GUILESS_MAIN(tst_KeyringSecretStoreNoBus)
#include "tst_KeyringSecretStoreNoBus.moc"
