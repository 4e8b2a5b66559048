/*
 * Checks SnapshotClient's keys, its memory and disk cache, and the requests it makes to refresh a
 * snapshot. The local tests build a Fixture, plant files in its temporary folder and ask load()
 * what it accepts. The request tests start with signedIn(), which launches a sandbox process
 * shared by the whole class, then call revalidate() and compare the result and the logged requests
 * with the sandbox's state. The helpers base(), snapshotRequests() and currentDocument()
 * dereference that process, so they work only after sandbox() has run once. Injected faults stand
 * in for answers the sandbox would not give by itself.
 */
#include "BackendFixture.h"
#include "backend/SnapshotClient.h"
#include "backend/SnapshotError.h"
#include "backend/SnapshotPatch.h"
#include "records/CancellationError.h"
#include "records/DecodeError.h"
#include "records/TransportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Member order matters: the settings and the client take their paths from temp, so it is built
// first. The client comes last and is destroyed first, while the network manager and settings it
// was given still exist.
struct Fixture {
    QTemporaryDir temp;
    QSettings settings{temp.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    QNetworkAccessManager network;
    SnapshotClient client{&network, temp.filePath(QStringLiteral("snapshots")), &settings};

    // key() returns nothing without a scope, and keyFor() dereferences its result, so every
    // fixture starts with one.
    Fixture() { client.setScope(QStringLiteral("u1:w1")); }

    // Different numbers give different keys, as only the timeframe varies: 1 becomes
    // {"timeframe":"1"}. Call it only while the client has a scope.
    QString keyFor(int n) const
    {
        return *client.key(QStringLiteral("widget.line"),
                           {{QStringLiteral("timeframe"), QString::number(n)}});
    }
    QString pathFor(const QString &key) const
    {
        return QDir(client.directory()).filePath(SnapshotClient::fileName(key));
    }

    void writeFile(const QString &path, const SnapshotClient::Stored &stored) const;
    // Two calls with the same key and version give equal values, so a test can write one and
    // compare what was loaded with another.
    SnapshotClient::Stored stored(const QString &key, qint64 version = 7) const
    {
        return {key, version, QStringLiteral("b1"), 1.7e12, QByteArray(R"({"lines":["x"]})")};
    }
};

// Writes a stored snapshot the way an earlier run would have left it.
void writeStored(const QString &path, const SnapshotClient::Stored &stored)
{
    // Opening a file for writing does not create missing parent folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed check in this helper records the failure and leaves the helper only; the calling
    // test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(stored.toFile());
}

void Fixture::writeFile(const QString &path, const SnapshotClient::Stored &stored) const
{
    writeStored(path, stored);
}

const QString kind = QStringLiteral("widget.line");
const QString snapshotPath = QStringLiteral("/api/snapshot/widget.line");

QJsonObject params(const QString &timeframe = QStringLiteral("today"))
{
    return {{QStringLiteral("timeframe"), timeframe}, {QStringLiteral("include"), QStringLiteral("table")}};
}

// The permission bits of a file or folder.
int modeOf(const QString &path)
{
    // The mask drops the file type but keeps the set-user, set-group and sticky bits, so a
    // comparison with 0700 also fails if one of those is set. The -1 for a failed stat can equal
    // no mode.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return int(info.st_mode & 07777);
}

// Comparing parsed values ignores key order and spacing. Bytes that are not a JSON object come out
// as an empty object.
QJsonValue parsed(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace

class tst_SnapshotClient : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> m_sandbox;

    // The process starts with the first test that needs it and is then reused. Each call wipes the
    // faults and the request log, so an unused fault or an old request cannot leak into the next
    // test; for the same reason it must not be called halfway through one.
    SandboxProcess &sandbox()
    {
        if (!m_sandbox) m_sandbox = std::make_unique<SandboxProcess>();
        m_sandbox->clearFaults();
        m_sandbox->clearRequests();
        return *m_sandbox;
    }
    QUrl base() const { return m_sandbox->baseUrl(); }
    // Sign-in requests are left out by the path, but requests from every client to this path
    // count, including the one currentDocument() makes.
    QJsonArray snapshotRequests() { return m_sandbox->requests(snapshotPath); }
    static QJsonObject queryOf(const QJsonValue &request)
    {
        return request.toObject().value("query").toObject();
    }

    // A client that is signed in to the sandbox.
    std::unique_ptr<BackendFixture> signedIn(const QString &directory = {})
    {
        auto f = std::make_unique<BackendFixture>(directory);
        f->signIn(sandbox());
        return f;
    }

    // What a client holding nothing gets now.
    QJsonValue currentDocument()
    {
        // A new fixture has no stored version to offer, so it is sent a whole document. It signs
        // in to *m_sandbox and not to sandbox(), which would wipe the log under test. Its own
        // request is added to that log: take counts before calling this, or allow for one more.
        BackendFixture fresh;
        fresh.signIn(*m_sandbox);
        return parsed(wait(fresh.snapshots->revalidate(base(), kind, params())));
    }

private slots:
    void keyAndFileName()
    {
        Fixture f;
        const QJsonObject params{{QStringLiteral("timeframe"), QStringLiteral("custom")},
                                 {QStringLiteral("from"), QStringLiteral("2024/01/02")},
                                 {QStringLiteral("accounts"), QStringLiteral("a,b")}};
        // The scope, a NUL, the kind, a colon and the parameters as compact JSON. QJsonObject
        // sorts its keys, so timeframe, from, accounts come out as accounts, from, timeframe, and
        // the order of insertion cannot change the key.
        const QString expected =
            QStringLiteral("u1:w1") + QChar(0) +
            QStringLiteral(R"(widget.line:{"accounts":"a,b","from":"2024/01/02","timeframe":"custom"})");
        QCOMPARE(*f.client.key(QStringLiteral("widget.line"), params), expected);
        // The third argument replaces the part of the scope after the colon, so u1:w1 becomes
        // u1:w9. Empty parameters still contribute {}.
        QCOMPARE(*f.client.key(QStringLiteral("widget.line"), {}, QStringLiteral("w9")),
                 QStringLiteral("u1:w9") + QChar(0) + QStringLiteral("widget.line:{}"));

        const QString name = SnapshotClient::fileName(expected);
        // The key holds a NUL and slashes, which a file name cannot. The name has a fixed length
        // instead: 64 characters plus the 5 of ".json".
        QCOMPARE(name.size(), 64 + 5);
        QVERIFY(name.endsWith(QLatin1String(".json")));
        QCOMPARE(name, name.toLower());

        // Without a scope there is no key at all, so nothing can be looked up or stored without an
        // owner.
        f.client.setScope(std::nullopt);
        QVERIFY(!f.client.key(QStringLiteral("widget.line"), params));
    }

    void workspaceOverrideWithoutUserPart()
    {
        Fixture f;
        // This scope has no colon and therefore no user part to keep, so the key begins with an
        // empty one: ":w2".
        f.client.setScope(QStringLiteral("plain"));
        QCOMPARE(*f.client.key(QStringLiteral("k"), {}, QStringLiteral("w2")),
                 QStringLiteral(":w2") + QChar(0) + QStringLiteral("k:{}"));
    }

    void scopeBumpsGenerationAndIsSaved()
    {
        Fixture f;
        const int start = f.client.generation();
        // Setting the scope already in force is no change and leaves the generation alone. A
        // different scope and then no scope each add one, which gives start + 2 at the end.
        f.client.setScope(QStringLiteral("u1:w1"));
        QCOMPARE(f.client.generation(), start);
        f.client.setScope(QStringLiteral("u1:w2"));
        QCOMPARE(f.client.generation(), start + 1);
        QCOMPARE(f.settings.value(SnapshotClient::scopeKey).toString(), QStringLiteral("u1:w2"));
        f.client.setScope(std::nullopt);
        QCOMPARE(f.client.generation(), start + 2);
        // Dropping the scope keeps the saved one for the next launch.
        QCOMPARE(f.client.savedScope(), std::optional<QString>(QStringLiteral("u1:w2")));
    }

    void loadsFromDisk()
    {
        Fixture f;
        const QString key = f.keyFor(1);
        f.writeFile(f.pathFor(key), f.stored(key));
        // Nothing has been loaded before, so this can only come from the file. The comparison then
        // checks that toFile() and load() agree on the format.
        const auto loaded = f.client.load(key);
        QVERIFY(loaded);
        QCOMPARE(*loaded, f.stored(key));
    }

    void unusableFilesAreIgnored_data()
    {
        // After the first two rows, each one is valid JSON with a single field missing or of the
        // wrong form, so that field alone must make load() refuse the file.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"key\":");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("missing data") << QByteArray(R"({"key":"K","version":1,"build":"b","computedAt":0})");
        QTest::newRow("fractional version")
            << QByteArray(R"({"key":"K","version":1.5,"build":"b","computedAt":0,"data":"e30="})");
        QTest::newRow("data not Base64")
            << QByteArray(R"({"key":"K","version":1,"build":"b","computedAt":0,"data":"!!"})");
        QTest::newRow("build not a string")
            << QByteArray(R"({"key":"K","version":1,"build":2,"computedAt":0,"data":"e30="})");
    }

    void unusableFilesAreIgnored()
    {
        QFETCH(QByteArray, content);
        Fixture f;
        const QString key = f.keyFor(1);
        QDir().mkpath(f.client.directory());
        QFile file(f.pathFor(key));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The placeholder "K" becomes the real key; otherwise the mismatch of keys alone would
        // explain the refusal. Serialising a one-element array and cutting off its brackets gives
        // the key quoted and escaped, which it needs because it contains a NUL and quotes.
        file.write(QByteArray(content).replace(
            "\"K\"", QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact).mid(1).chopped(1)));
        // QFile buffers its writes, so the file must be closed before load() reads it.
        file.close();
        QVERIFY(!f.client.load(key));
    }

    void fileOfAnotherKeyIsIgnored()
    {
        // A file copied under another key's name must not serve that key.
        Fixture f;
        const QString key = f.keyFor(1);
        const QString other = f.keyFor(2);
        f.writeFile(f.pathFor(key), f.stored(other));
        QVERIFY(!f.client.load(key));
        // The same content under its own name does load, which shows that the name was the reason
        // for the refusal above.
        f.writeFile(f.pathFor(other), f.stored(other));
        QVERIFY(f.client.load(other));
    }

    // A file larger than a whole answer could make is not read, whatever it holds.
    void cacheFileSizeIsBounded_data()
    {
        // Both sizes are measured against the 3000 bytes set in the test. One is well below and
        // the other a thousand times above, so the rows do not pin down how much the file format
        // may add to the document.
        QTest::addColumn<int>("documentBytes");
        QTest::addColumn<bool>("loads");
        QTest::newRow("within the answer limit") << 2000 << true;
        QTest::newRow("far past it") << 3'000'000 << false;
    }

    void cacheFileSizeIsBounded()
    {
        QFETCH(int, documentBytes);
        QFETCH(bool, loads);
        Fixture f;
        ServiceRequest::Limits limits;
        limits.maxBodyBytes = 3000;
        // A second client on the same folder, because the limits are given at construction. The
        // fixture's own client only supplies the folder here.
        SnapshotClient client(&f.network, f.client.directory(), &f.settings, limits);
        client.setScope(QStringLiteral("u1:w1"));
        const QString key = *client.key(QStringLiteral("widget.line"), {{QStringLiteral("timeframe"), 1}});
        SnapshotClient::Stored stored = f.stored(key);
        // Brackets and quotes make this a valid JSON document of documentBytes + 4 bytes, so only
        // its size can be the reason for a refusal.
        stored.data = "[\"" + QByteArray(documentBytes, 'x') + "\"]";
        f.writeFile(f.pathFor(key), stored);
        QCOMPARE(client.load(key).has_value(), loads);
    }

    void memoryKeepsTheMostRecentlyUsed()
    {
        Fixture f;
        // Each entry passes through disk once and then lives in memory only.
        auto loadOnce = [&](int n) {
            const QString key = f.keyFor(n);
            f.writeFile(f.pathFor(key), f.stored(key));
            QVERIFY(f.client.load(key));
            QVERIFY(QFile::remove(f.pathFor(key)));
        };
        // Fills memory exactly to its limit with keys 0 to memoryLimit - 1, so nothing has been
        // pushed out yet.
        for (int n = 0; n < SnapshotClient::memoryLimit; ++n)
            loadOnce(n);
        QVERIFY(f.client.load(f.keyFor(0))); // a hit makes key 0 the most recent
        // One key too many. Key 1 is now the least recently used, as key 0 was just touched;
        // without that hit key 0 would be the one to go. The removed files mean that every hit
        // below comes from memory.
        loadOnce(SnapshotClient::memoryLimit);
        QVERIFY(f.client.load(f.keyFor(0)));
        QVERIFY(!f.client.load(f.keyFor(1)));
        QVERIFY(f.client.load(f.keyFor(2)));
        QVERIFY(f.client.load(f.keyFor(SnapshotClient::memoryLimit)));
    }

    void diskKeepsSixtyFilesOldestFirst()
    {
        Fixture f;
        const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
        // The loop includes diskLimit itself, so it writes one file more than the cache may keep.
        for (int n = 0; n <= SnapshotClient::diskLimit; ++n) {
            const QString key = f.keyFor(n);
            f.writeFile(f.pathFor(key), f.stored(key));
            QFile file(f.pathFor(key));
            // setFileTime() needs an open file, and the one used for writing was closed inside the
            // helper.
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Oldest first: file n was written n minutes after file 0, except file 3 which is oldest.
            QVERIFY(file.setFileTime(base.addSecs(n == 3 ? -60 : 60 * n), QFileDevice::FileModificationTime));
        }
        // Hidden and foreign files are not part of the cache.
        QFile hidden(QDir(f.client.directory()).filePath(QStringLiteral(".hidden.json")));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.close();

        // The files were written behind the client's back, and this is the first load, so it is
        // also what prunes the folder.
        QVERIFY(f.client.load(f.keyFor(0)));
        QVERIFY(!QFile::exists(f.pathFor(f.keyFor(3))));
        QVERIFY(QFile::exists(f.pathFor(f.keyFor(0))));
        QVERIFY(QFile::exists(f.pathFor(f.keyFor(1))));
        QVERIFY(hidden.exists());
        // entryList() leaves out hidden files unless asked for them, so .hidden.json does not
        // count towards the limit.
        QCOMPARE(QDir(f.client.directory()).entryList({QStringLiteral("*.json")}, QDir::Files).size(),
                 SnapshotClient::diskLimit);
    }

    void clearForgetsEverything()
    {
        Fixture f;
        const QString key = f.keyFor(1);
        f.writeFile(f.pathFor(key), f.stored(key));
        // Brings the entry into memory as well, so that clear() has two copies to forget.
        QVERIFY(f.client.load(key));
        const int before = f.client.generation();

        f.client.clear();
        QCOMPARE(f.client.generation(), before + 1);
        QVERIFY(!f.client.scope());
        // Unlike setScope(std::nullopt), which keeps the saved scope, clear() removes that too.
        QVERIFY(!f.client.savedScope());
        QVERIFY(!QDir(f.client.directory()).exists());
        QVERIFY(!f.client.load(key));
        // With the scope restored the entry is still missing, so the miss above was not merely due
        // to the lack of a scope.
        f.client.setScope(QStringLiteral("u1:w1"));
        QVERIFY(!f.client.load(key));
    }

    void theRequest()
    {
        auto f = signedIn();
        QVERIFY2(m_sandbox->isRunning(), qPrintable(m_sandbox->errorString()));
        // The characters &, = and + have a meaning in a query string. Left unescaped, the & would
        // end the parameter p early and the + could be read as a space.
        const QJsonObject odd{{QStringLiteral("timeframe"), QStringLiteral("today")},
                              {QStringLiteral("cards"), QStringLiteral("a&b=c+d/e")}};
        wait(f->snapshots->revalidate(base(), kind, odd));
        const QJsonObject request = snapshotRequests().last().toObject();
        QCOMPARE(request.value("method").toString(), QStringLiteral("GET"));
        // The same compact, sorted JSON as in the key: cards comes first although timeframe was
        // inserted first.
        QCOMPARE(queryOf(request).value("p").toString(),
                 QStringLiteral(R"({"cards":"a&b=c+d/e","timeframe":"today"})"));
        // Nothing is stored yet, so there is no version to offer. No workspace was passed either,
        // so that parameter is absent as well.
        QVERIFY(!queryOf(request).contains("have"));
        QVERIFY(!queryOf(request).contains("workspace"));
        const QJsonObject headers = request.value("headers").toObject();
        QCOMPARE(headers.value("accept").toString(), QStringLiteral("application/json"));
        QCOMPARE(headers.value("x-marlowfin-client").toString(), QStringLiteral("macos"));
    }

    void unchangedCostsA304()
    {
        auto f = signedIn();
        const QByteArray first = wait(f->snapshots->revalidate(base(), kind, params()));
        const QByteArray second = wait(f->snapshots->revalidate(base(), kind, params()));
        // A 304 carries no document, so the client returns the bytes it already holds. That is why
        // the raw bytes are compared here and not the parsed values.
        QCOMPARE(second, first);
        const QJsonArray requests = snapshotRequests();
        QCOMPARE(requests.size(), 2);
        // The second request names the stored version, which is what allows the sandbox to answer
        // that nothing changed.
        QCOMPARE(queryOf(requests.at(1)).value("have").toString(),
                 QString::number(m_sandbox->state().value("version").toInteger()));
        const auto stored = f->snapshots->load(*f->snapshots->key(kind, params()));
        QVERIFY(stored);
        QCOMPARE(stored->build, m_sandbox->state().value("build").toString());
        QCOMPARE(stored->data, first);
    }

    void a304ForAnotherBuildFetchesAgain()
    {
        // A file from an earlier run with the current version number but another build.
        auto f = signedIn();
        const QString key = *f->snapshots->key(kind, params());
        const qint64 version = m_sandbox->state().value("version").toInteger();
        // Written before the first revalidate(), so that the client finds it on disk. The current
        // version number draws a 304 although the content is from another build.
        writeStored(QDir(f->snapshots->directory()).filePath(SnapshotClient::fileName(key)),
                    {key, version, QStringLiteral("old-build"), 0, R"({"stale":true})"});

        const QByteArray data = wait(f->snapshots->revalidate(base(), kind, params()));
        QCOMPARE(parsed(data), currentDocument());
        const QJsonArray requests = snapshotRequests();
        QCOMPARE(requests.size(), 3); // ours twice, then currentDocument()
        // First the stored version is offered. The build does not match, so the client asks again
        // without "have" and gets the whole document; the stale content is never returned.
        QCOMPARE(queryOf(requests.at(0)).value("have").toString(), QString::number(version));
        QVERIFY(!queryOf(requests.at(1)).contains("have"));
    }

    void aDeltaIsApplied()
    {
        auto f = signedIn();
        wait(f->snapshots->revalidate(base(), kind, params()));
        m_sandbox->advanceClock(3 * 60 * 60 * 1000); // figures grow, a new version is published
        const QByteArray data = wait(f->snapshots->revalidate(base(), kind, params()));
        // One request for the whole document and one for the change. A refused delta would show up
        // as a third, so this is counted before currentDocument() adds its own.
        QCOMPARE(snapshotRequests().size(), 2);
        QCOMPARE(parsed(data), currentDocument());
        // The stored version moves on with the document; the next request would otherwise offer a
        // version that no longer describes the stored data.
        QCOMPARE(f->snapshots->load(*f->snapshots->key(kind, params()))->version,
                 m_sandbox->state().value("version").toInteger());
    }

    void aDeltaForAnotherBuildIsRefusedAndFetchedWhole()
    {
        auto f = signedIn();
        wait(f->snapshots->revalidate(base(), kind, params()));
        m_sandbox->advanceClock(60 * 60 * 1000);

        // The next run finds the file changed under it: same version, other build.
        const QString key = *f->snapshots->key(kind, params());
        const QString path = QDir(f->snapshots->directory()).filePath(SnapshotClient::fileName(key));
        // Only the build is altered. The version stays as it was, so the sandbox still sends a
        // delta based on it.
        SnapshotClient::Stored tampered = *f->snapshots->load(key);
        tampered.build = QStringLiteral("tampered");
        writeStored(path, tampered);
        // A new client on the same folder is needed to see the change, as the first one still has
        // the untouched entry in memory.
        BackendFixture next(f->snapshots->directory());
        next.signIn(*m_sandbox);
        // Removes the first client's requests, so that the two counted below belong to the new
        // client.
        m_sandbox->clearRequests();

        const QByteArray data = wait(next.snapshots->revalidate(base(), kind, params()));
        const QJsonArray requests = snapshotRequests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(queryOf(requests.at(0)).value("have").toString(), QString::number(tampered.version));
        // The delta names a build other than the stored one and is refused; the repeat offers no
        // version and so cannot be answered with a delta again.
        QVERIFY(!queryOf(requests.at(1)).contains("have"));
        QCOMPARE(parsed(data), currentDocument());
    }

    void aDeltaOverALimitIsFetchedWhole_data()
    {
        QTest::addColumn<QJsonArray>("patch");

        auto set = [](const QJsonArray &path, const QJsonValue &value) {
            return QJsonObject{{QStringLiteral("p"), path}, {QStringLiteral("v"), value}};
        };
        // Each pair makes an array and writes a tenth of the budget past its end: harmless one by one.
        QJsonArray padding;
        // Eleven pairs, n from 0 to 10. Ten of them use up the budget of maxGrowth and the
        // eleventh goes past it, with only 22 operations in all.
        for (int n = 0; n <= 10; ++n) {
            const QString name = QStringLiteral("pad%1").arg(n);
            padding.append(set({name}, QJsonArray()));
            padding.append(set({name, qint64(SnapshotPatch::maxGrowth / 10)}, 1));
        }
        QTest::newRow("padding past the budget in many small operations") << padding;

        QJsonArray many;
        // Runs to maxOperations inclusive, one operation too many. All set the same key, so the
        // document hardly grows and the count alone is tested.
        for (qsizetype n = 0; n <= SnapshotPatch::maxOperations; ++n)
            many.append(set({QStringLiteral("x")}, 1));
        QTest::newRow("too many operations") << many;

        // The string alone is as long as the limit; its quotes and the delta around it take the
        // body past.
        QTest::newRow("a body past the delta's size limit")
            << QJsonArray{set({QStringLiteral("x")}, QString(SnapshotPatch::maxBodyBytes, QLatin1Char('x')))};
    }

    void aDeltaOverALimitIsFetchedWhole()
    {
        QFETCH(QJsonArray, patch);
        auto f = signedIn();
        wait(f->snapshots->revalidate(base(), kind, params()));
        const auto held = *f->snapshots->load(*f->snapshots->key(kind, params()));
        // The base version and build match what is held, so the patch is the only thing left to
        // refuse.
        const QJsonObject delta{{"kind", "delta"},
                                {"baseVersion", held.version},
                                {"build", held.build},
                                {"version", held.version + 1},
                                {"patch", patch}};
        // The fault answers the next request to this path only. The repeat reaches the sandbox's
        // normal answer, which is the whole document.
        m_sandbox->injectFault(
            {{"path", snapshotPath},
             {"status", 200},
             {"body", QString::fromUtf8(QJsonDocument(delta).toJson(QJsonDocument::Compact))}});
        m_sandbox->clearRequests();

        const QByteArray data = wait(f->snapshots->revalidate(base(), kind, params()));
        const QJsonArray requests = snapshotRequests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(queryOf(requests.at(0)).contains("have"));
        QVERIFY(!queryOf(requests.at(1)).contains("have"));
        QCOMPARE(parsed(data), currentDocument());
    }

    // Each patch is within every limit, the document they grow is not: once it would pass what a whole
    // answer may be, the whole document is fetched instead.
    void growingPatchesFallBackToAWholeFetch()
    {
        auto f = signedIn();
        wait(f->snapshots->revalidate(base(), kind, params()));
        const QString key = *f->snapshots->key(kind, params());
        bool fellBack = false;
        // Each accepted delta adds a member of a million characters, and the loop ends at the
        // first one that is not accepted. Ten rounds must be enough to pass
        // ServiceRequest::maxBodyBytes, or the check after the loop fails.
        for (int n = 0; n < 10 && !fellBack; ++n) {
            // Read again in every round, because an accepted delta raises the version by one. A
            // delta on the old version would be refused for the wrong reason.
            const auto held = *f->snapshots->load(key);
            const QJsonObject grow{{"p", QJsonArray{QStringLiteral("grow%1").arg(n)}},
                                   {"v", QString(1'000'000, QLatin1Char('x'))}};
            const QJsonObject delta{{"kind", "delta"},
                                    {"baseVersion", held.version},
                                    {"build", held.build},
                                    {"version", held.version + 1},
                                    {"patch", QJsonArray{grow}}};
            m_sandbox->injectFault(
                {{"path", snapshotPath},
                 {"status", 200},
                 {"body", QString::fromUtf8(QJsonDocument(delta).toJson(QJsonDocument::Compact))}});
            m_sandbox->clearRequests();
            const QByteArray data = wait(f->snapshots->revalidate(base(), kind, params()));
            QVERIFY(data.size() <= ServiceRequest::maxBodyBytes);
            // One request means that the delta was applied, two that it was refused and the whole
            // document fetched.
            fellBack = snapshotRequests().size() == 2;
            if (fellBack) QCOMPARE(parsed(data), currentDocument());
        }
        QVERIFY(fellBack);
        // The limit holds for the stored copy as well as for the bytes returned.
        QVERIFY(f->snapshots->load(key)->data.size() <= ServiceRequest::maxBodyBytes);
    }

    void theCacheIsTheUsersAlone_data()
    {
        QTest::addColumn<bool>("earlierRun");
        QTest::newRow("a new folder") << false;
        QTest::newRow("folder and file an earlier run left open") << true;
    }

    void theCacheIsTheUsersAlone()
    {
        QFETCH(bool, earlierRun);
        auto f = signedIn();
        const QString key = *f->snapshots->key(kind, params());
        const QString path = QDir(f->snapshots->directory()).filePath(SnapshotClient::fileName(key));
        if (earlierRun) {
            writeStored(path, {key, 0, QStringLiteral("old-build"), 0, R"({"stale":true})"});
            // Set explicitly, so that the starting modes do not depend on the umask of whoever
            // runs the test.
            QVERIFY(::chmod(QFile::encodeName(f->snapshots->directory()).constData(), 0755) == 0);
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        }
        wait(f->snapshots->revalidate(base(), kind, params()));
        // The new snapshot has replaced the stale one, so the modes below are those after a save.
        QCOMPARE(f->snapshots->load(key)->build, m_sandbox->state().value("build").toString());
        // No access for group or others in either row: the modes are tightened on an existing
        // folder and file, not just chosen when they are created.
        QCOMPARE(modeOf(f->snapshots->directory()), 0700);
        QCOMPARE(modeOf(path), 0600);
    }

    void aRefusedDeltaAnswered304IsAnError()
    {
        auto f = signedIn();
        wait(f->snapshots->revalidate(base(), kind, params()));
        // The two faults are used in order. The delta has a base version that does not match and
        // is refused; the repeat, sent without a version, then gets a 304.
        m_sandbox->injectFault(
            {{"path", snapshotPath},
             {"status", 200},
             {"body", R"({"kind":"delta","baseVersion":-5,"build":"x","version":9,"patch":[]})"}});
        m_sandbox->injectFault({{"path", snapshotPath}, {"status", 304}});
        // A 304 to a request that offered nothing has no document behind it. It must end as an
        // error and not in yet another attempt or in the old data.
        const auto error = thrown<SnapshotError>(f->snapshots->revalidate(base(), kind, params()));
        QVERIFY(error);
        QCOMPARE(error->kind, SnapshotError::Kind::Http);
        QCOMPARE(error->status, 304);
    }

    void answersThatAreNotSnapshots_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");

        // The last column selects the check: a message for APIError, "decode" for DecodeError, and
        // otherwise a kind or status of SnapshotError.
        QTest::newRow("401") << 401 << ""
                             << "Not signed in";
        QTest::newRow("404") << 404 << ""
                             << "notFound";
        QTest::newRow("500") << 500 << ""
                             << "http 500";
        // Text that does not parse is a DecodeError, while the rows after it parse but have the
        // wrong shape and give BadBody.
        QTest::newRow("not JSON") << 200 << "{\"version\":"
                                  << "decode";
        QTest::newRow("not an object") << 200 << "[1]"
                                       << "badBody";
        QTest::newRow("no data") << 200 << R"({"version":3,"build":"b"})"
                                 << "badBody";
        QTest::newRow("data not a container") << 200 << R"({"version":3,"data":"x"})"
                                              << "badBody";
        QTest::newRow("version not an integer") << 200 << R"({"version":3.5,"data":{}})"
                                                << "badBody";
        QTest::newRow("304 with nothing stored") << 304 << ""
                                                 << "http 304";
    }

    void answersThatAreNotSnapshots()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        auto f = signedIn();
        QJsonObject fault{{"path", snapshotPath}, {"status", status}};
        // Rows without a body leave the field out of the fault altogether.
        if (!body.isEmpty()) fault.insert("body", body);
        m_sandbox->injectFault(fault);

        auto task = f->snapshots->revalidate(base(), kind, params());
        if (expected == QLatin1String("Not signed in")) {
            const auto error = thrown<APIError>(std::move(task));
            QVERIFY(error);
            QCOMPARE(error->message, expected);
            QCOMPARE(error->status, 401);
        } else if (expected == QLatin1String("decode")) {
            QVERIFY(thrown<DecodeError>(std::move(task)));
        } else {
            const auto error = thrown<SnapshotError>(std::move(task));
            QVERIFY(error);
            if (expected == QLatin1String("notFound"))
                QCOMPARE(error->kind, SnapshotError::Kind::NotFound);
            else if (expected == QLatin1String("badBody"))
                QCOMPARE(error->kind, SnapshotError::Kind::BadBody);
            else
                QCOMPARE(QStringLiteral("http %1").arg(error->status), expected);
        }
        // Whatever the failure, nothing may be stored, or a later call would offer the version of
        // a bad answer.
        QVERIFY(!f->snapshots->load(*f->snapshots->key(kind, params())));
    }

    void otherFailures()
    {
        auto f = signedIn();
        // No fault is needed: the sandbox does not know this kind.
        QCOMPARE(
            thrown<SnapshotError>(f->snapshots->revalidate(base(), QStringLiteral("other.kind"), {}))->kind,
            SnapshotError::Kind::NotFound);
        m_sandbox->injectFault({{"path", snapshotPath}, {"mode", "drop"}});
        QVERIFY(thrown<TransportError>(f->snapshots->revalidate(base(), kind, params())));
        // Comes last because it takes away the key that the earlier calls need.
        f->snapshots->setScope(std::nullopt);
        QCOMPARE(thrown<SnapshotError>(f->snapshots->revalidate(base(), kind, params()))->kind,
                 SnapshotError::Kind::NoScope);
    }

    void changesDuringARequestCancelIt_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::newRow("scope changed") << false;
        QTest::newRow("cleared") << true;
    }

    void changesDuringARequestCancelIt()
    {
        QFETCH(bool, clear);
        auto f = signedIn();
        // The delay keeps the answer away long enough for the scope to change while the request is
        // still open.
        m_sandbox->injectFault({{"path", snapshotPath}, {"mode", "delay"}, {"delayMs", 300}});
        auto task = f->snapshots->revalidate(base(), kind, params());
        if (clear)
            f->snapshots->clear();
        else
            f->snapshots->setScope(QStringLiteral("u1:w2"));
        QVERIFY(thrown<CancellationError>(std::move(task)));
        // clear() leaves no scope, and key() needs one to give a value to look up.
        f->snapshots->setScope(QStringLiteral("u1:w1"));
        QVERIFY(!f->snapshots->load(*f->snapshots->key(kind, params())));
        // Looks at the folder itself too, so that an answer saved under any other key would also
        // be noticed. After clear() the folder may be gone.
        QVERIFY(!QDir(f->snapshots->directory()).exists() ||
                QDir(f->snapshots->directory()).isEmpty(QDir::Files));
    }

    void theEightyFirstKeyEvictsTheOldest()
    {
        auto f = signedIn();
        // One key more than memory holds, each fetched from the sandbox and stored both in memory
        // and on disk.
        for (int n = 0; n <= SnapshotClient::memoryLimit; ++n) {
            QJsonObject p = params();
            p.insert(QStringLiteral("cards"), QStringLiteral("spend,k%1").arg(n));
            wait(f->snapshots->revalidate(base(), kind, p));
        }
        // Must build the same parameters as the loop above, or the keys would not match.
        auto keyOf = [&](int n) {
            QJsonObject p = params();
            p.insert(QStringLiteral("cards"), QStringLiteral("spend,k%1").arg(n));
            return *f->snapshots->key(kind, p);
        };
        // load() falls back to the disk, so a miss means that key 0 has gone from both places.
        QVERIFY(!f->snapshots->load(keyOf(0)));
        QVERIFY(f->snapshots->load(keyOf(1)));
        QVERIFY(f->snapshots->load(keyOf(SnapshotClient::memoryLimit)));
        QCOMPARE(QDir(f->snapshots->directory()).entryList(QDir::Files).size(), SnapshotClient::diskLimit);
    }

    void aFileStoredUnderAnotherKeyIsNotSent()
    {
        auto f = signedIn();
        const QString key = *f->snapshots->key(kind, params());
        // Version and build are current, so offering them would draw a 304 and serve the stale
        // data. The key inside the file is the only thing that gives it away.
        writeStored(QDir(f->snapshots->directory()).filePath(SnapshotClient::fileName(key)),
                    {QStringLiteral("someone else's key"), m_sandbox->state().value("version").toInteger(),
                     m_sandbox->state().value("build").toString(), 0, R"({"stale":true})"});
        const QByteArray data = wait(f->snapshots->revalidate(base(), kind, params()));
        QVERIFY(!queryOf(snapshotRequests().first()).contains("have"));
        QVERIFY(!parsed(data).toObject().contains("stale"));
    }

    void aCacheFolderThatCannotBeWrittenStillWorks()
    {
        QTemporaryDir temp;
        // An ordinary file stands where the cache folder's parent should be, so the folder cannot
        // be created whatever rights the user has.
        QFile blocker(temp.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto f = signedIn(temp.filePath(QStringLiteral("file/snapshots")));

        const QByteArray first = wait(f->snapshots->revalidate(base(), kind, params()));
        QVERIFY(!first.isEmpty());
        // Memory still holds it: the second costs a 304.
        QCOMPARE(wait(f->snapshots->revalidate(base(), kind, params())), first);
        QVERIFY(queryOf(snapshotRequests().last()).contains("have"));
        // Clearing must also cope with a folder that was never made.
        f->snapshots->clear();
    }
};

// Networking needs an application object and its event loop but no display, so the main without a
// GUI is enough.
QTEST_GUILESS_MAIN(tst_SnapshotClient)
#include "tst_SnapshotClient.moc"
