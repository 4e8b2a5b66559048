#include "backend/SnapshotClient.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Fixture {
    QTemporaryDir temp;
    QSettings settings{temp.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    QNetworkAccessManager network;
    SnapshotClient client{&network, temp.filePath(QStringLiteral("snapshots")), &settings};

    Fixture() { client.setScope(QStringLiteral("u1:w1")); }

    QString keyFor(int n) const
    {
        return *client.key(QStringLiteral("widget.line"),
                           {{QStringLiteral("timeframe"), QString::number(n)}});
    }
    QString pathFor(const QString &key) const
    {
        return QDir(client.directory()).filePath(SnapshotClient::fileName(key));
    }

    // Writes a stored snapshot the way an earlier run would have left it.
    void writeFile(const QString &path, const SnapshotClient::Stored &stored) const
    {
        QDir().mkpath(client.directory());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored.toFile());
    }
    SnapshotClient::Stored stored(const QString &key, qint64 version = 7) const
    {
        return {key, version, QStringLiteral("b1"), 1.7e12, QByteArray(R"({"lines":["x"]})")};
    }
};

} // namespace

class tst_SnapshotClient : public QObject {
    Q_OBJECT

private slots:
    void keyAndFileName()
    {
        Fixture f;
        const QJsonObject params{{QStringLiteral("timeframe"), QStringLiteral("custom")},
                                 {QStringLiteral("from"), QStringLiteral("2024/01/02")},
                                 {QStringLiteral("accounts"), QStringLiteral("a,b")}};
        const QString expected =
            QStringLiteral("u1:w1") + QChar(0) +
            QStringLiteral(R"(widget.line:{"accounts":"a,b","from":"2024/01/02","timeframe":"custom"})");
        QCOMPARE(*f.client.key(QStringLiteral("widget.line"), params), expected);
        QCOMPARE(*f.client.key(QStringLiteral("widget.line"), {}, QStringLiteral("w9")),
                 QStringLiteral("u1:w9") + QChar(0) + QStringLiteral("widget.line:{}"));

        const QString name = SnapshotClient::fileName(expected);
        QCOMPARE(name.size(), 64 + 5);
        QVERIFY(name.endsWith(QLatin1String(".json")));
        QCOMPARE(name, name.toLower());

        f.client.setScope(std::nullopt);
        QVERIFY(!f.client.key(QStringLiteral("widget.line"), params));
    }

    void workspaceOverrideWithoutUserPart()
    {
        Fixture f;
        f.client.setScope(QStringLiteral("plain"));
        QCOMPARE(*f.client.key(QStringLiteral("k"), {}, QStringLiteral("w2")),
                 QStringLiteral(":w2") + QChar(0) + QStringLiteral("k:{}"));
    }

    void scopeBumpsGenerationAndIsSaved()
    {
        Fixture f;
        const int start = f.client.generation();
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
        const auto loaded = f.client.load(key);
        QVERIFY(loaded);
        QCOMPARE(*loaded, f.stored(key));
    }

    void unusableFilesAreIgnored_data()
    {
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
        file.write(QByteArray(content).replace(
            "\"K\"", QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact).mid(1).chopped(1)));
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
        f.writeFile(f.pathFor(other), f.stored(other));
        QVERIFY(f.client.load(other));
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
        for (int n = 0; n < SnapshotClient::memoryLimit; ++n)
            loadOnce(n);
        QVERIFY(f.client.load(f.keyFor(0))); // a hit makes key 0 the most recent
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
        for (int n = 0; n <= SnapshotClient::diskLimit; ++n) {
            const QString key = f.keyFor(n);
            f.writeFile(f.pathFor(key), f.stored(key));
            QFile file(f.pathFor(key));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Oldest first: file n was written n minutes after file 0, except file 3 which is oldest.
            QVERIFY(file.setFileTime(base.addSecs(n == 3 ? -60 : 60 * n), QFileDevice::FileModificationTime));
        }
        // Hidden and foreign files are not part of the cache.
        QFile hidden(QDir(f.client.directory()).filePath(QStringLiteral(".hidden.json")));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.close();

        QVERIFY(f.client.load(f.keyFor(0)));
        QVERIFY(!QFile::exists(f.pathFor(f.keyFor(3))));
        QVERIFY(QFile::exists(f.pathFor(f.keyFor(0))));
        QVERIFY(QFile::exists(f.pathFor(f.keyFor(1))));
        QVERIFY(hidden.exists());
        QCOMPARE(QDir(f.client.directory()).entryList({QStringLiteral("*.json")}, QDir::Files).size(),
                 SnapshotClient::diskLimit);
    }

    void clearForgetsEverything()
    {
        Fixture f;
        const QString key = f.keyFor(1);
        f.writeFile(f.pathFor(key), f.stored(key));
        QVERIFY(f.client.load(key));
        const int before = f.client.generation();

        f.client.clear();
        QCOMPARE(f.client.generation(), before + 1);
        QVERIFY(!f.client.scope());
        QVERIFY(!f.client.savedScope());
        QVERIFY(!QDir(f.client.directory()).exists());
        QVERIFY(!f.client.load(key));
        f.client.setScope(QStringLiteral("u1:w1"));
        QVERIFY(!f.client.load(key));
    }
};

QTEST_GUILESS_MAIN(tst_SnapshotClient)
#include "tst_SnapshotClient.moc"
