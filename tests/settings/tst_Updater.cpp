/*
 * Drives Updater through whole update checks with canned replies, a recording installer and a
 * hand-run clock, so that no test waits for real time to pass between looks. Rig wires these
 * together: a test fills rig.network with a feed and a download, calls check(), then reads the
 * updater's note, the ready version, the requested addresses and the files left in the folder.
 * Steps the updater wants to run later collect in rig.pending, and the test runs them itself.
 * Other tests cover the address rules, the configuration file and the choice of the newest feed
 * item.
 */
#include "../support/UrlSamples.h"
#include "CannedNetwork.h"
#include "TestSigner.h"
#include "settings/AppcastItem.h"
#include "settings/UpdateInstaller.h"
#include "settings/UpdateSignature.h"
#include "settings/Updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both addresses are keys into the canned network's bodies, and the tests compare them with the
// addresses it was asked for.
const QUrl kFeed(QStringLiteral("https://updates.example.com/appcast.xml"));
const QUrl kDownload(QStringLiteral("https://updates.example.com/Marlowfin-9.1.AppImage"));

// A feed of one item; `attribute` carries the signature (Sparkle's own covers the bytes alone).
QByteArray feed(qint64 length, const QByteArray &signature, const QString &version = QStringLiteral("9.1.0"),
                const QUrl &download = kDownload, const QByteArray &attribute = "marlowfin:signature")
{
    QByteArray item = R"(<item><title>Marlowfin</title>
      <sparkle:version>)" +
                      version.toUtf8() + R"(</sparkle:version>
      <sparkle:shortVersionString>9.1</sparkle:shortVersionString>
      <enclosure url=")" +
                      download.toEncoded() + R"(" length=")" + QByteArray::number(length) + R"(")";
    // Only a null signature leaves the attribute out, which is how the unsigned case is made; an
    // empty but non-null one would still write an attribute with no text.
    if (!signature.isNull()) item += " " + attribute + "=\"" + signature.toBase64() + "\"";
    item += " type=\"application/octet-stream\"/></item>";
    // (moc misreads a raw string whose later lines hold "//".)
    return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\" "
           "xmlns:marlowfin=\"https://marlowfin.com/xml-namespaces/update\"><channel>" +
           item + "</channel></rss>";
}

// What the publisher signs for a release of these bytes.
QByteArray statement(const QByteArray &bytes, const QString &version = QStringLiteral("9.1.0"),
                     const QString &shortVersion = QStringLiteral("9.1"))
{
    // The signed text binds version, short version, size and SHA-256 together, so changing any one
    // of them in the feed or the download breaks the signature. The defaults match what feed()
    // writes: 9.1.0 and 9.1.
    return UpdateSignature::statement(version, shortVersion, bytes.size(),
                                      QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

struct RecordingInstaller : UpdateInstaller {
    QStringList installed;
    bool install(const QString &download, const QString &target, QString *) override
    {
        // The old file is removed first because QFile::rename() refuses an existing destination.
        // The results are not looked at; tests read the target's bytes instead.
        QFile::remove(target);
        QFile::rename(download, target);
        installed.append(target);
        return true;
    }
};

// An updater for a portable install in a folder of its own, with the feed, clock and installer in hand.
struct Rig {
    // Declared first because target is built from it, and therefore destroyed last, once nothing
    // uses the folder.
    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("Marlowfin.AppImage"));
    TestSigner signer;
    CannedNetwork network;
    RecordingInstaller installer;
    bool inUse = false;
    bool automatically = true;
    // Delay in milliseconds and the step to run after it, in the order the updater asked for them.
    QList<std::pair<int, std::function<void()>>> pending;
    // Declared after the network, the installer and the flags it reaches through pointers and
    // callbacks, so it is destroyed before them.
    std::unique_ptr<Updater> updater;
    // 12 bytes of text and 4096 of filling make 4108 bytes, the size that the refusal table's
    // off-by-one rows are built around.
    const QByteArray update = QByteArray("new program ") + QByteArray(4096, 'x');

    Rig()
    {
        QFile file(target);
        if (file.open(QIODevice::WriteOnly)) file.write("old program");
        Updater::Services services;
        services.config = {kFeed, signer.publicKey()};
        services.target = target;
        services.network = &network;
        services.installer = &installer;
        // The callbacks capture this and read the flags at each call, so a test can change inUse
        // or automatically after the updater is built. A Rig must therefore stay at the address
        // where it was constructed.
        services.inUse = [this] { return inUse; };
        services.automatically = [this] { return automatically; };
        // Nothing starts a timer here: a step runs only when the test takes it out of pending,
        // which makes the waiting countable.
        services.later = [this](int ms, std::function<void()> step) {
            pending.append({ms, std::move(step)});
        };
        updater = std::make_unique<Updater>(services);
    }

    void serve(const QByteArray &feedText, const QByteArray &download)
    {
        network.bodies.insert(kFeed, feedText);
        network.bodies.insert(kDownload, download);
    }

    void serveGood() { serve(feed(update.size(), signer.sign(statement(update))), update); }

    void check(bool manual = true)
    {
        // The spy has to exist before the check starts, and wait() counts only signals that arrive
        // while it waits, so this helper suits checks that finish through the event loop. The
        // manual flag picks the user's path, checkForUpdates(), or the scheduled one, start().
        QSignalSpy checked(updater.get(), &Updater::checked);
        manual ? updater->checkForUpdates() : updater->start();
        QVERIFY(checked.wait());
    }

    QByteArray targetText() const
    {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Hidden files are listed because a download in progress has a name starting with a dot, and
    // entryList() would otherwise leave it out. Comparing with the target alone thus proves that
    // no partial download stayed behind.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

// Self-update of a portable install: only a download that matches the feed's length and signature is
// kept, and it is installed when the app is not in use or when the user asks.
class tst_Updater : public QObject {
    Q_OBJECT

private slots:
    void refusedDownloadsReplaceNothing_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<int>("feedLength");
        // The choice of signer also picks the feed's attribute: "sparkle" signs the bare bytes
        // under sparkle:edSignature, the others use marlowfin:signature, and "none" writes no
        // attribute at all.
        QTest::addColumn<QString>("signedBy"); // "ours", "other", "none", "sparkle" (the bytes alone)
        QTest::addColumn<QByteArray>("signedData");
        QTest::addColumn<QString>("signedVersion");
        QTest::addColumn<QString>("note");

        const QByteArray update = QByteArray("new program ") + QByteArray(4096, 'x');
        QByteArray tampered = update;
        // Byte 100 lies in the filling, so the length stays 4108 and the length check passes; only
        // the signed hash can tell the difference.
        tampered[100] = 'y';
        const int size = int(update.size());
        const QString v = QStringLiteral("9.1.0");
        QTest::newRow("tampered") << tampered << size << "ours" << update << v
                                  << "does not match its signature";
        // 4008 bytes arrive where the feed promises 4108.
        QTest::newRow("truncated") << update.left(size - 100) << size << "ours" << update << v << "shorter";
        // The feed promises 4107 bytes and 4108 arrive, so a single byte too many is already
        // refused. The next row is the other side, 4109 promised and 4108 received.
        QTest::newRow("longer than the feed says") << update << size - 1 << "ours" << update << v << "longer";
        QTest::newRow("feed says longer") << update << size + 1 << "ours" << update << v << "shorter";
        QTest::newRow("another key") << update << size << "other" << update << v
                                     << "does not match its signature";
        // A genuinely signed older build offered as 9.1.0: the version is part of what is signed.
        QTest::newRow("older build as a newer version") << update << size << "ours" << update << "0.0.1"
                                                        << "does not match its signature";
        QTest::newRow("unsigned") << update << size << "none" << update << v
                                  << "does not sign its version and size";
        QTest::newRow("signed the old way")
            << update << size << "sparkle" << update << v << "does not sign its version and size";
        // Empty served bytes mean that no body is registered for the download address, so the
        // request itself fails.
        QTest::newRow("download missing") << QByteArray() << size << "ours" << update << v << "failed";
    }

    void refusedDownloadsReplaceNothing()
    {
        QFETCH(QByteArray, served);
        QFETCH(int, feedLength);
        QFETCH(QString, signedBy);
        QFETCH(QByteArray, signedData);
        QFETCH(QString, signedVersion);
        QFETCH(QString, note);
        Rig rig;
        const TestSigner stranger;
        // The short version is the first three characters: "9.1.0" gives "9.1" and "0.0.1" gives
        // "0.0". This works only while the table's version parts have one digit each.
        const QByteArray signedText = statement(signedData, signedVersion, signedVersion.left(3));
        const QByteArray signature = signedBy == QLatin1String("ours")      ? rig.signer.sign(signedText)
                                     : signedBy == QLatin1String("other")   ? stranger.sign(signedText)
                                     : signedBy == QLatin1String("sparkle") ? rig.signer.sign(signedData)
                                                                            : QByteArray();
        rig.network.bodies.insert(kFeed, feed(feedLength, signature, QStringLiteral("9.1.0"), kDownload,
                                              signedBy == QLatin1String("sparkle") ? "sparkle:edSignature"
                                                                                   : "marlowfin:signature"));
        if (!served.isEmpty()) rig.network.bodies.insert(kDownload, served);
        rig.check();
        QVERIFY2(rig.updater->note().contains(note), qPrintable(rig.updater->note()));
        QVERIFY(!rig.updater->readyVersion());
        QVERIFY(!rig.updater->hasInstall());
        // With nothing ready, even the user's own request to install must do nothing, so the
        // installer's list stays empty and the target keeps its bytes.
        rig.updater->installNow();
        QVERIFY(rig.installer.installed.isEmpty());
        QCOMPARE(rig.targetText(), QByteArray("old program"));
        QCOMPARE(rig.files(), QStringList{QStringLiteral("Marlowfin.AppImage")});
    }

    // Refused from what the feed says, before anything is downloaded.
    void refusedBeforeFetching_data()
    {
        QTest::addColumn<QUrl>("feedAddress");
        QTest::addColumn<QUrl>("download");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("note");
        QTest::newRow("20 GB") << kFeed << kDownload << qint64(20'000'000'000)
                               << "more than an update can be";
        // The smallest length over the limit, which pins the edge where the 20 GB row only shows a
        // gross excess.
        QTest::newRow("just over the ceiling")
            << kFeed << kDownload << Updater::maxDownloadBytes + 1 << "more than an update can be";
        QTest::newRow("plain http download")
            << kFeed << QUrl(QStringLiteral("http://updates.example.com/Marlowfin-9.1.AppImage"))
            << qint64(10) << "download address must start with https://";
        QTest::newRow("plain http feed")
            << QUrl(QStringLiteral("http://updates.example.com/appcast.xml")) << kDownload << qint64(10)
            << "feed's address must start with https://";
    }

    void refusedBeforeFetching()
    {
        QFETCH(QUrl, feedAddress);
        QFETCH(QUrl, download);
        QFETCH(qint64, length);
        QFETCH(QString, note);
        Rig rig;
        const QByteArray signature = rig.signer.sign(statement(rig.update));
        rig.network.bodies.insert(kFeed, feed(length, signature, QStringLiteral("9.1.0"), download));
        // The feed is also served at the row's own address, so a plain http feed is refused for
        // its scheme and not because nothing answers there.
        rig.network.bodies.insert(feedAddress, feed(length, signature, QStringLiteral("9.1.0"), download));
        // If the updater did ask for the download it would get a reply without end, and the
        // address would show up in asked.
        rig.network.endless.insert(download);
        Updater::Services services;
        // The rig's own updater is fixed to kFeed, so the row's feed address needs a second one,
        // which shares the rig's network, target and installer.
        services.config = {feedAddress, rig.signer.publicKey()};
        services.target = rig.target;
        services.network = &rig.network;
        services.installer = &rig.installer;
        Updater updater(services);
        QSignalSpy checked(&updater, &Updater::checked);
        updater.checkForUpdates();
        // A refused feed address is settled inside checkForUpdates(), with its note already set on
        // return, so there is no later signal to wait for. The other rows first have to fetch the
        // feed.
        if (feedAddress == kFeed) QVERIFY(checked.wait());
        QVERIFY2(updater.note().contains(note), qPrintable(updater.note()));
        QVERIFY(!rig.network.asked.contains(download));
        QCOMPARE(rig.files(), QStringList{QStringLiteral("Marlowfin.AppImage")});
    }

    // A download that never ends is cut at the feed's length, read as it arrives and never held whole;
    // clicks meanwhile start no second check or download.
    void endlessDownloadIsCutOneAtATime()
    {
        Rig rig;
        // One MiB, 1,048,576 bytes. The signature belongs to other data, which does not matter
        // here because the length cuts the download before a signature could be checked.
        const qint64 length = 1024 * 1024;
        rig.network.bodies.insert(kFeed, feed(length, rig.signer.sign(statement(rig.update))));
        rig.network.endless.insert(kDownload);
        QSignalSpy checked(rig.updater.get(), &Updater::checked);
        rig.updater->checkForUpdates();
        // Clicking only once the download is running makes the three extra calls land in the
        // middle of it.
        QTRY_VERIFY(rig.network.lastEndless);
        for (int click = 0; click < 3; ++click)
            rig.updater->checkForUpdates();
        QVERIFY(checked.wait());
        QVERIFY2(rig.updater->note().contains(QStringLiteral("longer than the feed says")),
                 qPrintable(rig.updater->note()));
        // Four calls to checkForUpdates() in all, yet one feed request and one download.
        QCOMPARE(rig.network.asked, (QList<QUrl>{kFeed, kDownload}));
        QVERIFY(rig.network.lastEndless);
        // Some data may be produced before the cut takes effect, so two chunks beyond the feed's
        // length are allowed.
        QVERIFY(rig.network.lastEndless->produced <= length + 2 * EndlessReply::chunk);
        // Unread data stays within one chunk only if the updater drains the reply as it arrives;
        // letting it pile up would bring this close to the full length.
        QVERIFY2(rig.network.lastEndless->mostUnread <= EndlessReply::chunk,
                 qPrintable(QString::number(rig.network.lastEndless->mostUnread)));
        QCOMPARE(rig.files(), QStringList{QStringLiteral("Marlowfin.AppImage")});
    }

    void updateAddresses_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << QUrl("https://updates.example.com/a.xml") << true;
        QTest::newRow("http to 127.0.0.1") << QUrl("http://127.0.0.1:8123/updates/appcast.xml") << true;
        QTest::newRow("http to ::1") << QUrl("http://[::1]:8123/a.xml") << true;
        QTest::newRow("http elsewhere") << QUrl("http://updates.example.com/a.xml") << false;
        // A name is refused even when it usually means this machine, because what it resolves to
        // is not fixed; only a literal address counts.
        QTest::newRow("localhost by name") << QUrl("http://localhost:8123/a.xml") << false;
        // Begins like a loopback address but is an ordinary host name, so a test on the leading
        // text would let it through.
        QTest::newRow("loopback-looking name") << QUrl("http://127.0.0.1.example.com/a.xml") << false;
        QTest::newRow("user info") << QUrl("https://me@updates.example.com/a.xml") << false;
        QTest::newRow("file") << QUrl("file:///tmp/a.xml") << false;
        QTest::newRow("ftp") << QUrl("ftp://updates.example.com/a.xml") << false;
        QTest::newRow("no host") << QUrl("https:///a.xml") << false;
    }

    void updateAddresses()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, allowed);
        QCOMPARE(Updater::allowedAddress(url), allowed);
    }

    // Whatever the text, an address the updater takes is https, or plain http to a literal loopback address.
    void updateAddressProperty()
    {
        for (const QString &text : UrlSamples::around(kFeed.host())) {
            const QUrl url(text);
            // The property runs one way: refused samples are passed over, and the table above
            // covers what has to be accepted.
            if (!Updater::allowedAddress(url)) continue;
            // QHostAddress parses literal addresses and looks nothing up, so a name such as
            // 127.0.0.1.example.com becomes a null address and fails the check below.
            const QHostAddress host(url.host());
            QVERIFY2(url.userInfo().isEmpty() && !url.host().isEmpty() &&
                         (url.scheme() == QLatin1String("https") ||
                          (url.scheme() == QLatin1String("http") && !host.isNull() && host.isLoopback())),
                     qPrintable(text));
        }
    }

    void goodDownloadWaitsWhileInUse()
    {
        Rig rig;
        rig.inUse = true;
        rig.serveGood();
        // Counts both changes of the ready version: once when the download is kept, and once more
        // when installing clears it.
        QSignalSpy ready(rig.updater.get(), &Updater::readyVersionChanged);
        rig.check();
        QCOMPARE(ready.size(), 1);
        QCOMPARE(rig.updater->readyVersion(), std::optional<QString>(QStringLiteral("9.1")));
        QVERIFY(rig.updater->hasInstall());
        QVERIFY(rig.installer.installed.isEmpty());

        // Looks again every 3 seconds, one look at a time, while the popup stays open.
        for (int look = 0; look < 3; ++look) {
            QCOMPARE(rig.pending.size(), 1);
            QCOMPARE(rig.pending.first().first, Updater::idleCheckMs);
            // An extra call while a look is already pending must not queue a second one, or the
            // looks would multiply.
            rig.updater->installWhenIdle();
            QCOMPARE(rig.pending.size(), 1);
            // The step is taken out of the list before it runs, so the look it queues while the
            // app is still in use is the only entry on the next round.
            rig.pending.takeFirst().second();
            QVERIFY(rig.installer.installed.isEmpty());
        }
        rig.inUse = false;
        // The look left over from the third round now finds the app idle and installs, and it
        // queues no successor.
        rig.pending.takeFirst().second();
        QCOMPARE(rig.installer.installed, QStringList{rig.target});
        QCOMPARE(rig.targetText(), rig.update);
        QVERIFY(rig.pending.isEmpty());
        // Installed: the dashboard's button goes away.
        QVERIFY(!rig.updater->readyVersion());
        QCOMPARE(ready.size(), 2);
    }

    void notInUseInstallsAtOnce()
    {
        Rig rig;
        rig.serveGood();
        rig.check();
        // Already installed when the checked signal arrives, without going through a delayed look.
        QCOMPARE(rig.installer.installed, QStringList{rig.target});
        QVERIFY(rig.pending.isEmpty());
    }

    // The dashboard's button does not wait for the popup to close.
    void installNowWhileInUse()
    {
        Rig rig;
        rig.inUse = true;
        rig.serveGood();
        rig.check();
        QVERIFY(rig.installer.installed.isEmpty());
        rig.updater->installNow();
        QCOMPARE(rig.installer.installed, QStringList{rig.target});
        // The pending look finds nothing left to install.
        rig.inUse = false;
        // This look was queued during the check and outlives installNow(). The app counts as idle
        // by now, so having nothing left to install is all that keeps the count at 1.
        rig.pending.takeFirst().second();
        QCOMPARE(rig.installer.installed.size(), 1);
    }

    void leftoverDownloadsAreClearedAtStart()
    {
        Rig rig;
        // The name follows the updater's pattern for downloads: a dot, the target's file name,
        // ".update-" and a varying ending.
        QFile leftover(rig.dir.filePath(QStringLiteral(".Marlowfin.AppImage.update-abc123")));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        // The feed promises one byte and the download body is empty, so this check brings no
        // usable update, and its own partial file has to be gone at the end as well.
        rig.serve(feed(1, rig.signer.sign(statement("x"))), QByteArray());
        rig.check(false);
        QCOMPARE(rig.files(), QStringList{QStringLiteral("Marlowfin.AppImage")});
    }

    // With automatic updates off a scheduled check only tells; the button still downloads.
    void automaticUpdatesOff()
    {
        Rig rig;
        rig.inUse = true;
        rig.automatically = false;
        rig.serveGood();
        // Passing false goes through start(), the scheduled path, where the automatic setting
        // applies.
        rig.check(false);
        QVERIFY2(rig.updater->note().contains(QStringLiteral("available")), qPrintable(rig.updater->note()));
        QVERIFY(!rig.network.asked.contains(kDownload));
        QVERIFY(!rig.updater->readyVersion());
        rig.check(true);
        QCOMPARE(rig.updater->readyVersion(), std::optional<QString>(QStringLiteral("9.1")));
    }

    // With automatic installs off, an update fetched by hand is kept and shown, and installs only when
    // the user clicks "Install and relaunch", idle or not.
    void byHandWaitsForTheUser_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::newRow("idle") << false;
        QTest::newRow("in use") << true;
    }

    void byHandWaitsForTheUser()
    {
        QFETCH(bool, inUse);
        Rig rig;
        rig.inUse = inUse;
        rig.automatically = false;
        rig.serveGood();
        rig.check(true);
        QCOMPARE(rig.updater->readyVersion(), std::optional<QString>(QStringLiteral("9.1")));
        QVERIFY(rig.updater->waitsForUser());
        QVERIFY2(rig.updater->note().contains(QStringLiteral("9.1")) &&
                     rig.updater->note().contains(QStringLiteral("Install and relaunch")),
                 qPrintable(rig.updater->note()));
        QVERIFY(rig.installer.installed.isEmpty());
        // No look is queued even in the "in use" row, since idleness is not what this update waits
        // for.
        QVERIFY(rig.pending.isEmpty());

        // Neither the app going idle nor another check installs it.
        rig.inUse = false;
        rig.updater->installWhenIdle();
        // A second check by hand meets an update that is already waiting, and must neither install
        // it nor lose it.
        rig.check(true);
        QVERIFY(rig.installer.installed.isEmpty());
        QCOMPARE(rig.targetText(), QByteArray("old program"));
        QVERIFY(rig.updater->waitsForUser());

        // Created only now, so it counts just the change that installNow() makes when the ready
        // version is cleared.
        QSignalSpy ready(rig.updater.get(), &Updater::readyVersionChanged);
        rig.updater->installNow();
        QCOMPARE(rig.installer.installed, QStringList{rig.target});
        QCOMPARE(rig.targetText(), rig.update);
        QVERIFY(!rig.updater->waitsForUser());
        QCOMPARE(ready.size(), 1);
    }

    void nothingNewer_data()
    {
        QTest::addColumn<QString>("version");
        // The running build's own version, so the comparison has to be strictly newer.
        QTest::newRow("same") << Updater::version();
        QTest::newRow("older") << "0.0.1";
    }

    void nothingNewer()
    {
        QFETCH(QString, version);
        Rig rig;
        // The statement is signed for the version on offer, which leaves the version as the only
        // reason not to download.
        rig.network.bodies.insert(
            kFeed, feed(rig.update.size(), rig.signer.sign(statement(rig.update, version)), version));
        rig.check();
        QCOMPARE(rig.updater->note(), QStringLiteral("Marlowfin is up to date."));
        QVERIFY(!rig.network.asked.contains(kDownload));
    }

    void badFeedIsReported_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("why");
        // With an empty reason only the fixed opening of the note is compared, so the parser's own
        // wording may vary.
        QTest::newRow("not a feed") << QByteArray("<html>not a feed</html>") << "";
        // Read no further than the limit, whatever it holds.
        QTest::newRow("too large") << feed(1, "x") + QByteArray(Updater::maxFeedBytes, ' ')
                                   << "the update feed is too large to be one.";
    }

    void badFeedIsReported()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, why);
        Rig rig;
        rig.network.bodies.insert(kFeed, body);
        rig.check();
        QVERIFY2(rig.updater->note().startsWith(QStringLiteral("Couldn't check for updates: ") + why),
                 qPrintable(rig.updater->note()));
        QVERIFY(!rig.network.asked.contains(kDownload));
    }

    // Without a feed and a key, for a program the user cannot replace, or for a system install (which
    // root could replace), nothing is fetched. The package manager's note shows before any check, in
    // place of the controls the settings hide.
    void noSelfUpdate_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<bool>("portable");
        QTest::addColumn<bool>("systemInstall");
        QTest::addColumn<QString>("note");
        QTest::newRow("no feed") << false << true << false << "This build has no update feed.";
        QTest::newRow("package manager") << true << false << false << Updater::packageManagerNote;
        QTest::newRow("system install") << true << true << true << Updater::packageManagerNote;
    }

    void noSelfUpdate()
    {
        QFETCH(bool, configured);
        QFETCH(bool, portable);
        QFETCH(bool, systemInstall);
        QFETCH(QString, note);
        QTemporaryDir dir;
        CannedNetwork network;
        Updater::Services services;
        if (configured) services.config = {kFeed, TestSigner().publicKey()};
        // The portable rows point at this test's own executable, a file that exists; "gone" is
        // never created, so there is no program there to replace.
        services.target =
            portable ? QCoreApplication::applicationFilePath() : dir.filePath(QStringLiteral("gone"));
        services.systemInstall = systemInstall;
        services.network = &network;
        Updater updater(services);
        const bool packaged = note == Updater::packageManagerNote;
        // A build without a feed still counts as one that updates itself and stays silent until a
        // check is tried, whereas a packaged one shows its note from the start.
        QCOMPARE(updater.selfUpdates(), !packaged);
        QCOMPARE(updater.note(), packaged ? note : QString());
        updater.start();
        updater.checkForUpdates();
        QCOMPARE(updater.note(), note);
        // Both start() and checkForUpdates() have run by now, so neither path may have sent a
        // request.
        QVERIFY(network.asked.isEmpty());
        QVERIFY(!updater.enabled());
    }

    void configurationFromFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QUrl>("feed");
        QTest::addColumn<bool>("complete");
        const QString key = QString::fromLatin1(TestSigner().publicKey().toBase64());
        // The key line has no newline at its end, so the last line of a file has to be read
        // without one.
        QTest::newRow("both") << "feed=https://u.example.com/a.xml\npublicKey=" + key
                              << QUrl("https://u.example.com/a.xml") << true;
        QTest::newRow("no key") << "feed=https://u.example.com/a.xml\n"
                                << QUrl("https://u.example.com/a.xml") << false;
        // 20 base64 characters decode to 15 bytes, fewer than a key has. The feed is still read,
        // but the configuration does not count as complete.
        QTest::newRow("short key") << "feed=https://u.example.com/a.xml\npublicKey=" + key.left(20)
                                   << QUrl("https://u.example.com/a.xml") << false;
        QTest::newRow("empty") << "" << QUrl() << false;
    }

    void configurationFromFiles()
    {
        QFETCH(QString, text);
        QFETCH(QUrl, feed);
        QFETCH(bool, complete);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("updates.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        // The feed address and completeness are compared separately because a file lacking a
        // usable key still yields its feed.
        const Updater::Config config = Updater::configured({file.fileName()});
        QCOMPARE(config.feed, feed);
        QCOMPARE(config.isComplete(), complete);
    }

    void newestItemAboveTheBuild()
    {
        AppcastItem a{QStringLiteral("1.2.0"), QStringLiteral("1.2"), kDownload, 1, QByteArray(64, 'a')};
        // As text "1.10.0" sorts before "1.2.0"; compared number by number 10 beats 2. It also
        // stands in the middle of the list, so taking the first or last item would fail.
        AppcastItem b{QStringLiteral("1.10.0"), QStringLiteral("1.10"), kDownload, 1, QByteArray(64, 'b')};
        AppcastItem c{QStringLiteral("1.0.0"), QStringLiteral("1.0"), kDownload, 1, QByteArray(64, 'c')};
        QCOMPARE(AppcastItem::newest({a, b, c}, QStringLiteral("1.1.0")), std::optional(b));
        // The newest item equals the build, so there is nothing to offer.
        QCOMPARE(AppcastItem::newest({a, b, c}, QStringLiteral("1.10.0")), std::nullopt);
    }
};

// An application object is needed here: the signal waits run its event loop, and noSelfUpdate()
// asks it for the program's path.
QTEST_MAIN(tst_Updater)
#include "tst_Updater.moc"
