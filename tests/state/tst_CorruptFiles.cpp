/*
 * Damages a copy of a saved profile in one way per row and checks what the store still makes of
 * it. The profile is made once, by signing in against the sandbox, and the dashboard shown then is
 * the reference for later comparisons. Each row launches the app offline, where the files alone
 * decide the outcome, and then online, where it must recover. Except where a plain file has taken
 * the cache folder's place, a last offline launch shows that the cache was rewritten in a readable
 * form. The launches share one keyring, which the damage does not touch.
 */
#include "FakeSecretStore.h"
#include "SandboxProcess.h"
#include "StoreRig.h"
#include "backend/API.h"
#include "backend/SnapshotClient.h"
#include "state/Store.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Choices the user made in the settings; damage to one of them, or to another file, keeps the others.
const QList<QPair<QString, QString>> choices = {
    {QStringLiteral("maxLength"), QStringLiteral("33")},
    {QStringLiteral("refreshMinutes"), QStringLiteral("7")},
    {QStringLiteral("settingsTab"), QStringLiteral("Alerts")},
    {QStringLiteral("sourcesCollapsedGroups"), QStringLiteral("ads")},
};

// Gives empty bytes both for an empty file and for one that cannot be opened, so callers that need
// content check for it themselves.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file and reports a short write as failure. The QFile closes when the function
// returns, so the bytes are flushed before the caller opens the path again.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The seed is fixed, so a given size yields the same bytes on each run and a failing row can be
// repeated.
QByteArray garbage(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// The settings file with the line of `key` cut after `keep` of its characters, and nothing after it.
QByteArray cutInside(const QByteArray &ini, const QByteArray &key, qsizetype keep)
{
    // The newline in front makes the match start at a line, so a longer key that merely ends in
    // this name is not taken. A key on the very first line would not be found.
    const qsizetype at = ini.indexOf('\n' + key + '=');
    // The sum skips the newline, the key and the equals sign before keeping part of the value. For
    // lastUser and 20, that is at + 1 + 8 + 1 + 20, so the file ends 20 characters into the value.
    // A missing key gives empty bytes, which the caller rejects.
    return at < 0 ? QByteArray() : ini.left(at + 1 + key.size() + 1 + keep);
}

} // namespace

// The settings file, the snapshot cache files and the saved cache scope damaged on disk (a crash while
// writing, a full disk, another program): the app starts with the defaults or without the cache, and
// keeps whatever still reads.
class tst_CorruptFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> sandbox;
    FakeSecretStore keyring; // the login, as the app keeps it across launches
    QTemporaryDir profile;    // a signed-in profile every test starts from a copy of
    std::optional<Payload> shown;

    QString settingsFile(const QString &folder) const { return folder + QStringLiteral("/settings.ini"); }
    QString cacheFolder(const QString &folder) const { return folder + QStringLiteral("/snapshots"); }

    // Needs a target without these files, since QFile::copy refuses to overwrite. A failing
    // QVERIFY leaves only this helper, so the caller has to ask whether the test has failed.
    void copyProfile(const QString &to)
    {
        QVERIFY(QFile::copy(settingsFile(profile.path()), settingsFile(to)));
        QVERIFY(QDir().mkpath(cacheFolder(to)));
        for (const QString &name : QDir(cacheFolder(profile.path())).entryList(QDir::Files))
            QVERIFY(QFile::copy(cacheFolder(profile.path()) + QLatin1Char('/') + name,
                                cacheFolder(to) + QLatin1Char('/') + name));
    }

    QStringList cacheFiles(const QString &folder) const
    {
        QStringList files;
        for (const QString &name : QDir(cacheFolder(folder)).entryList({QStringLiteral("*.json")}, QDir::Files))
            files.append(cacheFolder(folder) + QLatin1Char('/') + name);
        return files;
    }

private slots:
    // Builds the profile that the rows copy. The choices are written after sign-in, and the
    // settings are synced to disk before the rig goes away; the last check makes sure there are
    // cache files to damage, as the cache rows would otherwise prove nothing.
    void initTestCase()
    {
        sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(sandbox->isRunning(), qPrintable(sandbox->errorString()));
        Rig rig(profile.path(), sandbox->baseUrl(), nullptr, &keyring);
        QVERIFY(signInThrough(*sandbox, rig));
        QTRY_VERIFY(!rig.store->loading());
        for (const auto &[key, value] : choices)
            rig.settings.setValue(key, value);
        // Taken once loading has ended, so it is the finished dashboard that later launches are
        // compared with.
        shown = rig.store->payload();
        QVERIFY(rig.jar.settle());
        rig.settings.sync();
        QVERIFY(!cacheFiles(profile.path()).isEmpty());
    }

    void damage_data()
    {
        // The name of the damage also steers the test: a name without a space is itself the
        // settings key to overwrite, while names with a space are matched as whole phrases or by
        // their first word.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("signedIn"); // the remembered user still reads
        QTest::addColumn<bool>("cached");   // the cached dashboard still reads
        QTest::addColumn<QStringList>("lost"); // choices that read as their defaults afterwards

        const QStringList none;
        const QStringList allChoices = {QStringLiteral("maxLength"), QStringLiteral("refreshMinutes"),
                                        QStringLiteral("settingsTab"), QStringLiteral("sourcesCollapsedGroups")};
        QTest::newRow("settings of random bytes") << "settings garbage" << false << false << allChoices;
        QTest::newRow("settings empty") << "settings empty" << false << false << allChoices;
        QTest::newRow("settings cut inside the remembered user")
            << "settings cut in lastUser" << false << false << allChoices; // the keys after it are gone
        QTest::newRow("settings with a broken line") << "settings broken line" << true << true << none;
        QTest::newRow("a number that is not one") << "maxLength" << true << true << QStringList{QStringLiteral("maxLength")};
        // Here the cache files stay intact, yet no dashboard may be shown, because the test
        // expects one only when the user is remembered as well.
        QTest::newRow("remembered user of the wrong type") << "lastUser" << false << true << none;
        // The organisation, and its dashboard template, pick the cached dashboard.
        QTest::newRow("organisations that are not JSON") << "workspaceList" << true << false << none;
        QTest::newRow("stored value of an unknown type") << "roasBaselines" << true << true << none;
        QTest::newRow("cache scope of another user") << "scope other" << true << false << none;
        QTest::newRow("cache scope of the wrong type") << "scope list" << true << false << none;
        QTest::newRow("cache files cut in half") << "cache truncated" << true << false << none;
        QTest::newRow("cache files of random bytes") << "cache garbage" << true << false << none;
        QTest::newRow("cache files empty") << "cache empty" << true << false << none;
        QTest::newRow("cache files holding another key") << "cache other key" << true << false << none;
        QTest::newRow("cache files that do not decode") << "cache bad payload" << true << false << none;
        QTest::newRow("cache folder is a file") << "cache folder file" << true << false << none;
    }

    // Runs in stages on its own copy of the profile: damage it, record what still reads, launch
    // offline, compare the settings, launch online, and launch offline again. The order matters,
    // since each launch may rewrite the files that the next stage reads.
    void damage()
    {
        QFETCH(QString, damage);
        QFETCH(bool, signedIn);
        QFETCH(bool, cached);
        QFETCH(QStringList, lost);

        QTemporaryDir dir;
        copyProfile(dir.path());
        // Without this the test would go on with an incomplete profile after a failed copy.
        if (QTest::currentTestFailed()) return;
        const QString ini = settingsFile(dir.path());
        const QByteArray intact = readAll(ini);

        if (damage == QLatin1String("settings garbage")) {
            QVERIFY(writeAll(ini, garbage(intact.size())));
        } else if (damage == QLatin1String("settings empty")) {
            QVERIFY(writeAll(ini, {}));
        } else if (damage == QLatin1String("settings cut in lastUser")) {
            const QByteArray cut = cutInside(intact, "lastUser", 20);
            QVERIFY(!cut.isEmpty());
            QVERIFY(writeAll(ini, cut));
        } else if (damage == QLatin1String("settings broken line")) {
            QByteArray broken = intact;
            // Two lines go in ahead of maxLength, one with control bytes as its key and one
            // without an equals sign. The keys on both sides must still read, which is why this
            // row expects nothing to be lost.
            broken.replace("\nmaxLength=", "\n\x01\x02\xff=\nno value here\nmaxLength=");
            // Equal bytes would mean that the maxLength line was not found and nothing was
            // damaged.
            QVERIFY(broken != intact);
            QVERIFY(writeAll(ini, broken));
        } else if (damage.startsWith(QLatin1String("scope")) || !damage.contains(QLatin1Char(' '))) {
            // These rows go through QSettings, so the file stays well-formed and just one value is
            // wrong. The roasBaselines row also comes here, but matches none of the assignments
            // and is handled as text further down.
            QSettings settings(ini, QSettings::IniFormat);
            if (damage == QLatin1String("maxLength"))
                settings.setValue(damage, QStringLiteral("lots"));
            else if (damage == QLatin1String("lastUser"))
                settings.setValue(damage, QStringList{QStringLiteral("usr_demo")});
            else if (damage == QLatin1String("workspaceList"))
                settings.setValue(damage, QByteArray("{\"workspaces\": [{\"id\""));
            else if (damage == QLatin1String("scope other"))
                settings.setValue(SnapshotClient::scopeKey, QStringLiteral("usr_sam:org_gone"));
            else if (damage == QLatin1String("scope list"))
                settings.setValue(SnapshotClient::scopeKey, QVariantList{1, 2});
            // Writes the pending changes now. The text edit below then starts from the current
            // file, and this object has nothing left to write over it when it is destroyed.
            settings.sync();
            if (damage == QLatin1String("roasBaselines")) {
                // A serialized value whose type id no Qt knows.
                QByteArray text = readAll(ini);
                text.replace("[General]\n", "[General]\nroasBaselines=\"@Variant(\\0\\0\\x3\\xe7\\xff\\xff)\"\n");
                QVERIFY(writeAll(ini, text));
            }
        } else if (damage == QLatin1String("cache folder file")) {
            // The folder has to go first, because a file cannot be created at a path that a folder
            // occupies.
            QVERIFY(QDir(cacheFolder(dir.path())).removeRecursively());
            QVERIFY(writeAll(cacheFolder(dir.path()), "not a folder"));
        } else {
            const QStringList files = cacheFiles(dir.path());
            QVERIFY(!files.isEmpty());
            for (const QString &file : files) {
                const QByteArray bytes = readAll(file);
                QByteArray damaged;
                if (damage == QLatin1String("cache truncated")) {
                    // Half of the file leaves its JSON unfinished, so it must be rejected while
                    // parsing.
                    damaged = bytes.left(bytes.size() / 2);
                } else if (damage == QLatin1String("cache garbage")) {
                    damaged = garbage(bytes.size());
                } else if (damage == QLatin1String("cache other key") || damage == QLatin1String("cache bad payload")) {
                    // Decoding the file and encoding it again keeps the outer format valid. The
                    // key or the data is then the only thing wrong, and the row tests that check
                    // instead of the parser.
                    auto stored = SnapshotClient::Stored::fromFile(bytes);
                    QVERIFY(stored);
                    if (damage == QLatin1String("cache other key"))
                        stored->key += QStringLiteral("x");
                    else
                        stored->data = R"({"lines": {"not": "a list"}})";
                    // The entry was changed in memory only; this turns it back into the bytes of a
                    // cache file.
                    damaged = stored->toFile();
                }
                QVERIFY(writeAll(file, damaged));
            }
        }

        // What the damaged settings still hold, before the app touches them.
        QHash<QString, QVariant> readable;
        {
            // The snapshot is taken after the damage, so values the damage destroyed are not
            // demanded back later. The inner scope closes this object before the app opens the
            // file.
            QSettings before(ini, QSettings::IniFormat);
            for (const QString &key : before.allKeys())
                readable.insert(key, before.value(key));
        }

        {
            // Offline: only the files can answer.
            Rig rig(dir.path(), QUrl(QStringLiteral("http://127.0.0.1:9")), nullptr, &keyring);
            QVERIFY(rig.restored());
            QCOMPARE(rig.store->connected(), signedIn);
            // A dashboard needs both the remembered user and a readable cache. The lastUser row
            // has false and true here, so it expects none.
            QCOMPARE(rig.store->payload().has_value(), signedIn && cached);
            if (signedIn && cached) QCOMPARE(rig.store->payload(), shown);
            // A lost choice reads as its default and an intact one as the value saved in
            // initTestCase: 40 against 33 here, and 5 against 7 for the refresh interval.
            QCOMPARE(rig.store->maxLength(), lost.contains(QStringLiteral("maxLength")) ? 40 : 33);
            QCOMPARE(rig.store->refreshMinutes(), lost.contains(QStringLiteral("refreshMinutes")) ? 5 : 7);
            QCOMPARE(rig.store->settingsTab(),
                     lost.contains(QStringLiteral("settingsTab")) ? QStringLiteral("General") : QStringLiteral("Alerts"));
            QCOMPARE(rig.store->sourcesCollapsedGroups(), lost.contains(QStringLiteral("sourcesCollapsedGroups"))
                                                              ? QStringLiteral("ads,be,fe,leads,ov")
                                                              : QStringLiteral("ads"));
            // And what the user changes now is saved.
            rig.store->setLineIndex(2);
            rig.settings.sync();
            // Reads through a separate QSettings on the same path, so the value must have left the
            // store and reached the settings under its own key.
            QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("lineIndex")).toInt(), 2);
        }

        // Whatever still read before the launch reads the same after it (the app rewrites its own
        // derived keys, and drops a damaged one it cannot use).
        {
            QSettings after(ini, QSettings::IniFormat);
            for (auto it = readable.cbegin(); it != readable.cend(); ++it) {
                // A value that was already unreadable before the launch gives nothing to compare,
                // so the app may drop it or keep it.
                if (!it.value().isValid()) continue;
                const bool derived = it.key() == QLatin1String("serverURL") || it.key() == QLatin1String("lastStatusLine") ||
                                     it.key() == SnapshotClient::scopeKey;
                // Comparing the key with the damage name works because rows that spoil a single
                // key are named after it: the maxLength row skips maxLength and still checks the
                // other keys.
                if (derived || it.key() == damage) continue;
                QVERIFY2(after.contains(it.key()), qPrintable(it.key()));
                QCOMPARE(after.value(it.key()), it.value());
            }
        }
        // Back online the app recovers: signed in again where the login no longer read, and a cache that
        // reads at the next launch.
        {
            Rig rig(dir.path(), sandbox->baseUrl(), nullptr, &keyring);
            // With the user still remembered, the login in the shared keyring is enough and the
            // launch must reconnect by itself. Otherwise a full sign-in has to work on top of the
            // damaged files.
            if (signedIn) {
                QVERIFY(rig.restored());
                QVERIFY(rig.store->connected());
                QTRY_VERIFY(!rig.store->loading());
            } else {
                QVERIFY(signInThrough(*sandbox, rig));
            }
            QVERIFY2(!rig.store->error(), qPrintable(rig.store->error().value_or(QString())));
            // This holds for the cache rows too: whatever the damaged files contained, the online
            // launch must end with the reference dashboard.
            QCOMPARE(rig.store->payload(), shown);
            QVERIFY(rig.jar.settle());
            rig.settings.sync();
        }
        // The row with a plain file in the folder's place stops after the online recovery; the
        // test asks nothing of its cache.
        if (damage != QLatin1String("cache folder file")) {
            Rig rig(dir.path(), QUrl(QStringLiteral("http://127.0.0.1:9")), nullptr, &keyring);
            // With no service to ask, a dashboard here can only come from the cache that the
            // online launch saved.
            QVERIFY(rig.restored());
            QCOMPARE(rig.store->payload(), shown);
        }
    }
};

QTEST_GUILESS_MAIN(tst_CorruptFiles)
#include "tst_CorruptFiles.moc"
