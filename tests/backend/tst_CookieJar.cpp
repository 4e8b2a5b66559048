/*
 * Tests how the cookie jar keeps a login across restarts through a secret store, and what it does
 * when that store is slow, locked, failing or absent. Most tests follow one path: cookies enter
 * through setCookiesFromUrl, a wait on flushed or settle lets the saving finish, and the store's
 * items or a second jar show what was kept. Each store is declared before the jars that point to
 * it and so outlives them. The in-memory store here can be switched off; the shared fake one is
 * used where calls have to be held, locked or made to fail.
 */
#include "FakeSecretStore.h"
#include "Wait.h"
#include "backend/CookieJar.h"
#include "backend/SecretStore.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QDateTime>
#include <QNetworkCookie>
#include <QTest>

namespace {

// A secret store in memory that can be switched off, to show what the jar does without a keyring.
class MemorySecretStore : public SecretStore {
public:
    // Open to the tests, which put saved cookies in before a jar exists and look at what a jar has
    // left behind.
    QHash<QString, QByteArray> items;
    bool available = true;
    // Counts successful writes only, which lets a test tell one combined save from many small
    // ones.
    int writes = 0;

    // Availability is checked first, so a store that is switched off reports Unavailable even when
    // it is empty. NotFound means that the store did answer and has nothing saved.
    QCoro::Task<ReadResult> read(QString account) override
    {
        if (!available) co_return ReadResult{Status::Unavailable, {}};
        if (!items.contains(account)) co_return ReadResult{Status::NotFound, {}};
        co_return ReadResult{Status::Found, items.value(account)};
    }
    QCoro::Task<bool> write(QString account, QByteArray value) override
    {
        // Like a keyring, answer later, so that changes meanwhile pile up.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // Checked after the pause, so a store switched off while a write is under way fails that
        // write too.
        if (!available) co_return false;
        ++writes;
        items.insert(account, value);
        co_return true;
    }
    // Removing an account that is not there also succeeds; only a store that is switched off
    // returns false.
    QCoro::Task<bool> remove(QString account) override
    {
        if (!available) co_return false;
        items.remove(account);
        co_return true;
    }
};

const QUrl service(QStringLiteral("https://app.example.com/"));

// Without a valid date this is a session cookie. The value contains ";" and "=", which separate
// fields in cookie headers, so a format that failed to protect them would damage it. Domain and
// path stay empty: a test that puts the cookie straight into the store has to set them itself.
QNetworkCookie loginCookie(const QDateTime &expires = {})
{
    QNetworkCookie cookie("session", "s3cr3t;=value");
    cookie.setHttpOnly(true);
    cookie.setSecure(true);
    if (expires.isValid()) cookie.setExpirationDate(expires);
    return cookie;
}

} // namespace

class tst_CookieJar : public QObject {
    Q_OBJECT

private slots:
    void serializationRoundTrip()
    {
        QNetworkCookie persistent = loginCookie(QDateTime::currentDateTimeUtc().addDays(30));
        persistent.setDomain(QStringLiteral(".example.com"));
        persistent.setPath(QStringLiteral("/api"));
        QNetworkCookie session("theme", "dark");
        session.setDomain(QStringLiteral("app.example.com"));
        session.setPath(QStringLiteral("/"));

        const QList<QNetworkCookie> back =
            CookieJar::deserialize(CookieJar::serialize({persistent, session}));
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(0).name(), persistent.name());
        QCOMPARE(back.at(0).value(), persistent.value());
        QCOMPARE(back.at(0).domain(), persistent.domain());
        QCOMPARE(back.at(0).path(), persistent.path());
        QVERIFY(back.at(0).isSecure() && back.at(0).isHttpOnly());
        // Compared as milliseconds since the epoch, so that only the moment counts and not how the
        // time zone is represented.
        QCOMPARE(back.at(0).expirationDate().toMSecsSinceEpoch(),
                 persistent.expirationDate().toMSecsSinceEpoch());
        QVERIFY(back.at(1).isSessionCookie());
        QCOMPARE(back.at(1).domain(), session.domain());
    }

    void unreadableEntriesAreSkipped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::newRow("not JSON") << QByteArray("session=abc") << 0;
        QTest::newRow("object") << QByteArray(R"({"name":"c2Vzc2lvbg=="})") << 0;
        // The entries differ only in their names. The one that cannot be read is dropped without
        // taking its neighbour along, hence a count of 1.
        QTest::newRow("one bad of two")
            << QByteArray(
                   R"([{"name":"!!","value":"","domain":"a"},{"name":"c2Vzc2lvbg==","value":"","domain":"a"}])")
            << 1;
        // The name is the one accepted in the row above, so it is the missing domain that gets
        // this entry dropped.
        QTest::newRow("no domain") << QByteArray(R"([{"name":"c2Vzc2lvbg==","value":""}])") << 0;
    }

    void unreadableEntriesAreSkipped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QCOMPARE(CookieJar::deserialize(bytes).size(), count);
    }

    void loginSurvivesARestart()
    {
        MemorySecretStore store;
        {
            CookieJar jar(&store);
            wait(jar.ensureRestored());
            QCOMPARE(jar.persistence(), CookieJar::Persistence::Keyring);
            QVERIFY(jar.setCookiesFromUrl({loginCookie()}, service));
            // The save runs in the background. Without this wait the jar could be destroyed at the
            // end of the block before the login reached the store.
            wait(jar.flushed());
        }
        QVERIFY(store.items.contains(CookieJar::account));

        CookieJar next(&store);
        // A new jar starts empty although the store holds the login; the cookies appear once
        // ensureRestored has finished.
        QVERIFY(next.cookiesForUrl(service).isEmpty());
        wait(next.ensureRestored());
        const QList<QNetworkCookie> restored = next.cookiesForUrl(service);
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored.first().value(), QByteArray("s3cr3t;=value"));
    }

    void expiredCookiesAreNotRestored()
    {
        MemorySecretStore store;
        QNetworkCookie old = loginCookie(QDateTime::currentDateTimeUtc().addSecs(-60));
        // Entries without a domain are dropped on reading. Without this line the test would pass
        // for that reason and show nothing about expiry.
        old.setDomain(service.host());
        store.items.insert(CookieJar::account, CookieJar::serialize({old}));
        CookieJar jar(&store);
        wait(jar.ensureRestored());
        QVERIFY(jar.cookiesForUrl(service).isEmpty());
    }

    void cookiesSetBeforeRestoringWin()
    {
        MemorySecretStore store;
        QNetworkCookie saved = loginCookie();
        saved.setDomain(service.host());
        // Cookies are the same when name, domain and path agree. Host and "/" are what the fresh
        // cookie gets from the service's URL, so the two collide and one has to win. With another
        // path both would stay, and the size below would be 2.
        saved.setPath(QStringLiteral("/"));
        saved.setValue("old");
        store.items.insert(CookieJar::account, CookieJar::serialize({saved}));

        CookieJar jar(&store);
        QNetworkCookie fresh = loginCookie();
        fresh.setValue("new");
        // The jar has not been asked to restore yet, so the saved "old" cookie can only come in
        // after this one. It must replace neither the cookie in the jar nor, through the next
        // save, the one in the store.
        QVERIFY(jar.setCookiesFromUrl({fresh}, service));
        wait(jar.flushed());
        QCOMPARE(jar.cookiesForUrl(service).size(), 1);
        QCOMPARE(jar.cookiesForUrl(service).first().value(), QByteArray("new"));
        QCOMPARE(CookieJar::deserialize(store.items.value(CookieJar::account)).first().value(),
                 QByteArray("new"));
    }

    void removingTheLastCookieRemovesTheItem()
    {
        MemorySecretStore store;
        CookieJar jar(&store);
        QVERIFY(jar.setCookiesFromUrl({loginCookie()}, service));
        wait(jar.flushed());
        QVERIFY(store.items.contains(CookieJar::account));

        jar.removeCookiesFor(service);
        wait(jar.flushed());
        QVERIFY(jar.cookiesForUrl(service).isEmpty());
        // The item itself has to be gone, not just hold an empty list.
        QVERIFY(!store.items.contains(CookieJar::account));
    }

    void changesInARowAreCoalesced()
    {
        MemorySecretStore store;
        CookieJar jar(&store);
        wait(jar.ensureRestored());
        // The loop never returns to the event loop, so the first write, which sleeps for a
        // millisecond, cannot finish before all 20 cookies are set. Each has its own name, c0 to
        // c19, as equal names would replace one another.
        for (int i = 0; i < 20; ++i) {
            QNetworkCookie cookie("c" + QByteArray::number(i), "v");
            jar.setCookiesFromUrl({cookie}, service);
        }
        wait(jar.flushed());
        QCOMPARE(CookieJar::deserialize(store.items.value(CookieJar::account)).size(), 20);
        QCOMPARE(store.writes, 2); // the first change, then everything that came while it was written
    }

    void withoutAStoreTheLoginLastsTheSession()
    {
        MemorySecretStore store;
        store.available = false;
        CookieJar jar(&store);
        QVERIFY(jar.setCookiesFromUrl({loginCookie()}, service));
        // The wait has to end even though nothing can be saved.
        wait(jar.flushed());
        QCOMPARE(jar.persistence(), CookieJar::Persistence::SessionOnly);
        QCOMPARE(jar.cookiesForUrl(service).size(), 1);

        // With no store at all the jar reports SessionOnly at once, before any attempt to restore.
        CookieJar none(nullptr);
        QCOMPARE(none.persistence(), CookieJar::Persistence::SessionOnly);
        QVERIFY(none.setCookiesFromUrl({loginCookie()}, service));
        QCOMPARE(none.cookiesForUrl(service).size(), 1);
    }

    void signingOutRemovesEveryCookieOfTheHost()
    {
        MemorySecretStore store;
        CookieJar jar(&store);
        wait(jar.ensureRestored());
        QNetworkCookie api("pref", "1");
        api.setPath(QStringLiteral("/api/"));
        QNetworkCookie wide("wide", "1");
        wide.setDomain(QStringLiteral(".example.com"));
        QNetworkCookie elsewhere("other", "1");
        QVERIFY(jar.setCookiesFromUrl({loginCookie()}, service));
        QVERIFY(jar.setCookiesFromUrl({api}, service.resolved(QUrl(QStringLiteral("api/x")))));
        QVERIFY(jar.setCookiesFromUrl({wide}, service));
        QVERIFY(jar.setCookiesFromUrl({elsewhere}, QUrl(QStringLiteral("https://other.example.org/"))));

        // The three are the login on "/", "pref" on "/api/" and "wide" on the parent domain.
        // Looking up the cookies for the service's URL would not be enough, since "pref" does not
        // apply to "/".
        QCOMPARE(jar.removeCookiesFor(service).size(), 3);
        wait(jar.flushed());
        const QList<QNetworkCookie> saved = CookieJar::deserialize(store.items.value(CookieJar::account));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().name(), QByteArray("other"));
        // Asked at a URL below /api/, because a "pref" left behind would not show up at "/".
        QVERIFY(jar.cookiesForUrl(service.resolved(QUrl(QStringLiteral("api/x")))).isEmpty());
    }

    // After the keyring failed once, later changes (a sign-out above all) still reach it.
    void aFailedSaveIsTriedAgain_data()
    {
        QTest::addColumn<bool>("byQuitting"); // retried by the quit wait rather than by the next change
        QTest::newRow("next change") << false;
        QTest::newRow("quitting") << true;
    }

    void aFailedSaveIsTriedAgain()
    {
        QFETCH(bool, byQuitting);
        FakeSecretStore store;
        CookieJar jar(&store);
        wait(jar.ensureRestored());
        store.failingWrites = 1;
        QVERIFY(jar.setCookiesFromUrl({loginCookie()}, service));
        // The wait ends after the failed attempt too, so its end alone does not mean that the
        // cookies were saved.
        wait(jar.flushed());
        QVERIFY(!store.items.contains(CookieJar::account));

        if (!byQuitting) QVERIFY(jar.setCookiesFromUrl({QNetworkCookie("theme", "dark")}, service));
        QVERIFY(jar.settle());
        // When quitting, the login is the only cookie. Otherwise "theme" was added, and its save
        // has to carry the login that failed before, which makes 2.
        QCOMPARE(CookieJar::deserialize(store.items.value(CookieJar::account)).size(), byQuitting ? 1 : 2);
        QCOMPARE(jar.persistence(), CookieJar::Persistence::Keyring);

        jar.removeCookiesFor(service);
        QVERIFY(jar.settle());
        QVERIFY(!store.items.contains(CookieJar::account));
    }

    void quittingWaitsForASlowKeyring()
    {
        FakeSecretStore store;
        CookieJar jar(&store);
        wait(jar.ensureRestored());
        store.hold();
        QVERIFY(jar.setCookiesFromUrl({loginCookie()}, service));
        QVERIFY(!jar.settle(std::chrono::milliseconds(50))); // a keyring that never answers ends the wait
        store.release(100);
        // The wait that ran out must not have given up the save: it is still pending and completes
        // here.
        QVERIFY(jar.settle());
        QVERIFY(store.items.contains(CookieJar::account));
    }

    // A keyring that is locked, or answers only after requests stopped waiting for it.
    void anUnreadLoginIsReadAgain_data()
    {
        QTest::addColumn<bool>("slow");
        QTest::newRow("answers late") << true;
        QTest::newRow("locked, then unlocked") << false;
    }

    void anUnreadLoginIsReadAgain()
    {
        QFETCH(bool, slow);
        FakeSecretStore store;
        QNetworkCookie saved = loginCookie();
        saved.setDomain(service.host());
        saved.setPath(QStringLiteral("/"));
        store.items.insert(CookieJar::account, CookieJar::serialize({saved}));
        if (slow)
            store.hold();
        else
            store.locked = true;

        // The last argument is how long requests wait for the keyring. It is short here, so that
        // the slow case runs out of patience quickly.
        CookieJar jar(&store, nullptr, std::chrono::milliseconds(50));
        wait(jar.ensureRestored());
        // An empty jar alone does not mean signed out. This flag tells a login that could not be
        // read from one that does not exist.
        QVERIFY(jar.loginUnknown());
        QVERIFY(jar.cookiesForUrl(service).isEmpty());
        wait(jar.ensureRestored()); // a request after the patience ran out does not wait again
        QVERIFY(jar.loginUnknown());

        if (slow) {
            store.release();
            // The late answer has to fill the jar by itself, without another ensureRestored, so
            // the test polls for it. The locked case below does need a new call, because its first
            // read has already ended.
            QTRY_COMPARE(jar.cookiesForUrl(service).size(), 1);
        } else {
            store.locked = false;
            wait(jar.ensureRestored());
            QCOMPARE(jar.cookiesForUrl(service).size(), 1);
        }
        QVERIFY(!jar.loginUnknown());
        QCOMPARE(jar.persistence(), CookieJar::Persistence::Keyring);
    }

    void signingOutBeforeTheLoginIsReadHolds()
    {
        FakeSecretStore store;
        QNetworkCookie saved = loginCookie();
        saved.setDomain(service.host());
        saved.setPath(QStringLiteral("/"));
        store.items.insert(CookieJar::account, CookieJar::serialize({saved}));
        store.hold();
        CookieJar jar(&store, nullptr, std::chrono::milliseconds(50));
        wait(jar.ensureRestored());

        // The saved login is not in the jar yet, so there is nothing to take out at this point.
        // The sign-out has to be remembered and applied to what the read brings later, or the old
        // login would come back.
        jar.removeCookiesFor(service);
        store.release(100);
        QVERIFY(jar.settle()); // quitting waits for the read and the removal after it
        QVERIFY(!jar.loginUnknown());
        QVERIFY(jar.cookiesForUrl(service).isEmpty());
        QVERIFY(!store.items.contains(CookieJar::account));
    }

    void aStoreThatFailsLaterTurnsSessionOnly()
    {
        MemorySecretStore store;
        CookieJar jar(&store);
        wait(jar.ensureRestored());
        QCOMPARE(jar.persistence(), CookieJar::Persistence::Keyring);
        store.available = false;
        QVERIFY(jar.setCookiesFromUrl({loginCookie()}, service));
        wait(jar.flushed());
        QCOMPARE(jar.persistence(), CookieJar::Persistence::SessionOnly);
        // Losing the store changes only how long the login lasts; the cookie stays usable in
        // memory.
        QCOMPARE(jar.cookiesForUrl(service).size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_CookieJar)
#include "tst_CookieJar.moc"
