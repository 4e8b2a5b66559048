/*
 * Runs the secret store, the cookie jar and the older keychain interface against a keyring daemon
 * that the test starts itself. The first slot checks for the private session and starts the
 * daemon, which the tests then share, so what one leaves in the keyring is there for the next. The
 * last test stops the daemon and puts a service that never replies under the same bus name. It
 * therefore has to stay behind every test that needs a working keyring.
 */
#include "KeyringSession.h"
#include "Wait.h"
#include "backend/CookieJar.h"
#include "backend/SecretStoreKeychain.h"
#include "platform/KeyringSecretStore.h"

#include <QCoroTask>
#include <QDBusVirtualObject>
#include <QNetworkCookie>

namespace {

// Takes every call and never answers.
class SilentService : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    // Returning true tells Qt that the message was dealt with, so Qt sends no error reply in its
    // place. The caller hears nothing and runs into its own timeout.
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }
};

} // namespace

// The secret store and the login cookie on a real gnome-keyring, unlocked with an empty password,
// running in the private D-Bus session of scripts/test-session.
class tst_KeyringSecretStore : public QObject {
    Q_OBJECT

    KeyringSession m_session;
    // Shared by the whole run: started before the first test, stopped by the last one, and by
    // cleanupTestCase if it is still running then.
    QProcess m_daemon;

    void startDaemon()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const auto variables = m_session.variables();
        // The session's variables are laid over the inherited environment and win where both have
        // the same name.
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            env.insert(it.key(), it.value());
        m_daemon.setProcessEnvironment(env);
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // In the foreground the daemon remains the process that QProcess started, so terminate and
        // waitForFinished act on the daemon itself.
        m_daemon.start(QStringLiteral("gnome-keyring-daemon"),
                       {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                        QStringLiteral("--components=secrets")});
        QVERIFY(m_daemon.waitForStarted());
        m_daemon.write("\n"); // the empty password
        m_daemon.closeWriteChannel();
        // A started process does not own its bus name yet. Tests that ran before it appeared would
        // find no keyring, so this polls for up to 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                     QStringLiteral("org.freedesktop.secrets")),
                                 15000);
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips all the tests, so outside the private session no daemon is
        // started and no keyring touched.
        if (!KeyringSession::inTestSession())
            QSKIP("needs the private D-Bus session of scripts/test-session");
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(m_session.confineActivation());
        startDaemon();
    }

    void cleanupTestCase()
    {
        // After a full run the last test has already stopped the daemon. This is for runs that
        // ended earlier or ran only some of the tests.
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5000)) m_daemon.kill();
        }
    }

    void readWriteRemove()
    {
        // A service name of its own keeps this item apart from those of the tests that use the
        // default name.
        KeyringSecretStore store(QStringLiteral("marlowfin-test"));
        const QString account = QStringLiteral("item");
        QCOMPARE(wait(store.read(account)).status, SecretStore::Status::NotFound);
        // The length is given because the value contains a zero byte, where a plain literal would
        // end: 5 + 1 + 6 = 12 bytes.
        QVERIFY(wait(store.write(account, QByteArray("first\0binary", 12))));
        QVERIFY(wait(store.write(account, QByteArray("second"))));
        const SecretStore::ReadResult read = wait(store.read(account));
        QCOMPARE(read.status, SecretStore::Status::Found);
        // The second write replaces the first under the same account rather than adding another
        // item.
        QCOMPARE(read.value, QByteArray("second"));

        QVERIFY(wait(store.remove(account)));
        QCOMPARE(wait(store.read(account)).status, SecretStore::Status::NotFound);
        QVERIFY(wait(store.remove(account))); // nothing left is still success
        QVERIFY(store.isAvailable());
    }

    void loginSurvivesARestart()
    {
        const QUrl service(QStringLiteral("http://127.0.0.1:8080/"));
        {
            KeyringSecretStore store;
            CookieJar jar(&store);
            wait(jar.ensureRestored());
            QCOMPARE(jar.persistence(), CookieJar::Persistence::Keyring);
            QNetworkCookie login("marlowfin_session", "abc123");
            login.setHttpOnly(true);
            QVERIFY(jar.setCookiesFromUrl({login}, service));
            wait(jar.flushed());
            QCOMPARE(jar.persistence(), CookieJar::Persistence::Keyring);
        }

        // A new store and jar, as after a relaunch.
        KeyringSecretStore store;
        CookieJar jar(&store);
        wait(jar.ensureRestored());
        const QList<QNetworkCookie> cookies = jar.cookiesForUrl(service);
        QCOMPARE(cookies.size(), 1);
        QCOMPARE(cookies.first().value(), QByteArray("abc123"));

        // Signing out removes it from the keyring too.
        jar.removeCookiesFor(service);
        wait(jar.flushed());
        QCOMPARE(wait(store.read(CookieJar::account)).status, SecretStore::Status::NotFound);
    }

    void keychainDeletesTheLegacyItem()
    {
        KeyringSecretStore store;
        SecretStoreKeychain keychain(&store);
        const QString account = QStringLiteral("embedPassword");
        wait(keychain.set(account, QStringLiteral("hunter2")));
        QCOMPARE(wait(store.read(account)).value, QByteArray("hunter2"));
        // Setting no value deletes the item, which the store then reports as NotFound rather than
        // as Found with an empty value.
        wait(keychain.set(account, std::nullopt));
        QCOMPARE(wait(store.read(account)).status, SecretStore::Status::NotFound);
    }

    // Last: the keyring stops answering, as a locked one waiting for a prompt does. A call that timed
    // out leaves the login unknown rather than gone, and the store asks again next time.
    void aKeyringThatDoesNotAnswerIsAskedAgain()
    {
        m_daemon.terminate();
        // The daemon has to be gone before the silent service asks for the bus name, which has one
        // owner at a time.
        QVERIFY(m_daemon.waitForFinished(5000));
        {
            QDBusConnection bus =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("silent"));
            SilentService silent;
            // SubPath sends calls for every path below "/" to the one object. It is registered
            // before the name is claimed, so no call can arrive while there is nothing to take it.
            QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
            QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));

            // Half a second per call instead of the default, as this test sits through the
            // timeouts.
            KeyringSecretStore store(SecretStore::service, std::chrono::milliseconds(500));
            CookieJar jar(&store);
            wait(jar.ensureRestored());
            QCOMPARE(jar.persistence(), CookieJar::Persistence::SessionOnly);
            QVERIFY(jar.loginUnknown());
            // A timeout makes the jar fall back to the session, but the store must not count
            // itself as unavailable, or it would not ask again.
            QVERIFY(store.isAvailable());

            const QUrl service(QStringLiteral("http://127.0.0.1:8080/"));
            QVERIFY(jar.setCookiesFromUrl({QNetworkCookie("marlowfin_session", "abc")}, service));
            QCOMPARE(jar.cookiesForUrl(service).size(), 1);
            wait(jar.flushed()); // the save asks the keyring again, and times out again

            // Name and object are withdrawn while the silent service still exists, as it is
            // destroyed at the end of this block.
            bus.unregisterService(QStringLiteral("org.freedesktop.secrets"));
            bus.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        }
    }
};

QTEST_GUILESS_MAIN(tst_KeyringSecretStore)
#include "tst_KeyringSecretStore.moc"
