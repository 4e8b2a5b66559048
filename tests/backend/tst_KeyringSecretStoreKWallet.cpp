#include "Wait.h"
#include "platform/KeyringSecretStore.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QtTest>

namespace {

// A KWallet daemon that is still starting when the first question reaches it, as at the start of a
// Plasma session: its first answer takes longer than QtKeychain's probe waits, later ones come at once.
// It answers from a thread of its own, since the probe blocks the caller's.
class StartingWallet : public QDBusVirtualObject {
public:
    explicit StartingWallet(QDBusConnection bus) : m_bus(std::move(bus)) {}

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        const QString member = message.member();
        const QVariantList args = message.arguments();
        // folder and key, after the wallet handle
        const QString entry =
            args.size() >= 3 ? args.at(1).toString() + u'/' + args.at(2).toString() : QString();
        QMutexLocker lock(&m_mutex);
        if (member == QLatin1String("networkWallet")) {
            const QDBusMessage reply = message.createReply(QStringLiteral("kdewallet"));
            if (m_started) {
                m_bus.send(reply);
            } else {
                m_started = true;
                QTimer::singleShot(1500, this, [this, reply] { m_bus.send(reply); });
            }
        } else if (member == QLatin1String("open")) {
            m_bus.send(message.createReply(7));
        } else if (member == QLatin1String("entryType")) {
            m_bus.send(message.createReply(m_entries.contains(entry) ? 2 : 0)); // a stream, or none
        } else if (member == QLatin1String("readEntry")) {
            m_bus.send(message.createReply(m_entries.value(entry)));
        } else if (member == QLatin1String("writeEntry")) {
            m_entries.insert(entry, args.value(3).toByteArray());
            m_bus.send(message.createReply(0));
        } else if (member == QLatin1String("removeEntry")) {
            m_entries.remove(entry);
            m_bus.send(message.createReply(0));
        } else {
            m_bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        }
        return true;
    }

    QMap<QString, QByteArray> entries() const
    {
        QMutexLocker lock(&m_mutex);
        return m_entries;
    }

private:
    QDBusConnection m_bus;
    mutable QMutex m_mutex;
    bool m_started = false;
    QMap<QString, QByteArray> m_entries;
};

} // namespace

// A Plasma session whose wallet daemon is slow to start and which has no Secret Service: the login
// goes to the wallet, the store the desktop uses once the daemon is up, whatever the start-up delay.
class tst_KeyringSecretStoreKWallet : public QObject {
    Q_OBJECT

    QThread m_walletThread;
    StartingWallet *m_wallet = nullptr;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariable("MARLOWFIN_TEST_SESSION") != QLatin1String("1"))
            QSKIP("needs the private D-Bus session of scripts/test-session");
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        qputenv("KDE_SESSION_VERSION", "5");
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("wallet"));
        QVERIFY(bus.isConnected());
        m_wallet = new StartingWallet(bus);
        m_wallet->moveToThread(&m_walletThread);
        m_walletThread.start();
        QVERIFY(bus.registerVirtualObject(QStringLiteral("/modules/kwalletd5"), m_wallet));
        QVERIFY(bus.registerService(QStringLiteral("org.kde.kwalletd5")));
    }

    void cleanupTestCase()
    {
        m_walletThread.quit();
        m_walletThread.wait();
        delete m_wallet;
    }

    void loginGoesToTheWalletStillStarting()
    {
        KeyringSecretStore store(QStringLiteral("marlowfin-test"));
        QVERIFY(wait(store.write(QStringLiteral("cookies"), QByteArray("login\0binary", 12))));
        QCOMPARE(m_wallet->entries().value(QStringLiteral("marlowfin-test/cookies")),
                 QByteArray("login\0binary", 12));

        const SecretStore::ReadResult read = wait(store.read(QStringLiteral("cookies")));
        QCOMPARE(read.status, SecretStore::Status::Found);
        QCOMPARE(read.value, QByteArray("login\0binary", 12));
        QVERIFY(wait(store.remove(QStringLiteral("cookies"))));
        QCOMPARE(wait(store.read(QStringLiteral("cookies"))).status, SecretStore::Status::NotFound);
    }
};

QTEST_GUILESS_MAIN(tst_KeyringSecretStoreKWallet)
#include "tst_KeyringSecretStoreKWallet.moc"
