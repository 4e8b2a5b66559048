/*
 * Exercises SingleInstance over real local sockets in temporary folders: which role claim()
 * returns, which signals the primary raises, and when nothing is sent or created at all. Tests
 * mostly build a primary, attach signal spies to it, then act as a later launch through a second
 * object or a raw socket on the same path. Both ends usually share one thread, so the primary
 * reads a message only when a spy wait or QTRY macro runs the event loop. Each test has its own
 * folder, and no state passes between them. StoppedClock replaces real time where the idle timeout
 * matters.
 */
#include "app/SingleInstance.h"
#include "state/Clock.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <latch>
#include <memory>
#include <unistd.h>

namespace {

// Time stands still until the test lets the waits run.
class StoppedClock : public Clock {
public:
    void wakeAfter(std::chrono::milliseconds delay, QObject *context, std::function<void()> wake) const override
    {
        // Only records the wait, so no timeout can fire before the test calls runWaits().
        waits.append({delay, context, std::move(wake)});
    }

    // Runs every wait whose context still lives.
    void runWaits() const
    {
        // Emptying the list first lets a wake ask for another wait: that one lands in the fresh
        // list and runs on the next call, not in the list being looped over.
        const auto due = std::exchange(waits, {});
        for (const Wait &wait : due)
            if (wait.context) wait.wake();
    }

    struct Wait {
        std::chrono::milliseconds delay;
        // Turns null when the object is destroyed, even by an earlier wake in the same run, so
        // runWaits() skips it.
        QPointer<QObject> context;
        std::function<void()> wake;
    };
    // Mutable because wakeAfter() and runWaits() are const; tests also read the recorded delays
    // from it.
    mutable QList<Wait> waits;
};

} // namespace

class tst_SingleInstance : public QObject {
    Q_OBJECT

private:
    QString socketIn(const QTemporaryDir &dir) { return dir.filePath(QStringLiteral("app.socket")); }

private slots:
    void secondLaunchHandsOverItsUrlsInOrder()
    {
        // Declared before the instances so that it is destroyed after them, and the folder
        // outlives their sockets.
        QTemporaryDir dir;
        SingleInstance first(socketIn(dir));
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy urls(&first, &SingleInstance::urlsReceived);

        // Two different codes make a swapped order fail the comparison, and the escaped space
        // checks that the query survives the trip.
        const QList<QUrl> sent = {QUrl(QStringLiteral("marlowfin-menubar://auth?code=a&state=s%20t")),
                                  QUrl(QStringLiteral("marlowfin-menubar://auth?code=b"))};
        SingleInstance second(socketIn(dir));
        QCOMPARE(second.claim(sent), SingleInstance::Role::Secondary);
        // claim() has already returned Secondary here, though the primary emits only inside this
        // wait: a launch does not depend on its links having been handled.
        QVERIFY(urls.wait());
        // The first argument of the first emission: both links must come in one signal, not one
        // signal each.
        QCOMPARE(urls.first().first().value<QList<QUrl>>(), sent);
    }

    void secondLaunchWithoutUrlsAsksForThePopup()
    {
        QTemporaryDir dir;
        SingleInstance first(socketIn(dir));
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy show(&first, &SingleInstance::showRequested);
        QSignalSpy urls(&first, &SingleInstance::urlsReceived);

        SingleInstance second(socketIn(dir));
        QCOMPARE(second.claim({}), SingleInstance::Role::Secondary);
        QVERIFY(show.wait());
        QCOMPARE(urls.count(), 0);
    }

    // The desktop entry's Settings action starts a second launch with --settings.
    void secondLaunchAsksForTheSettingsWindow()
    {
        QTemporaryDir dir;
        SingleInstance first(socketIn(dir));
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy settings(&first, &SingleInstance::settingsRequested);
        QSignalSpy show(&first, &SingleInstance::showRequested);
        QSignalSpy urls(&first, &SingleInstance::urlsReceived);

        SingleInstance second(socketIn(dir));
        // The URL list is empty, as in the popup case, so only the request argument tells the two
        // apart.
        QCOMPARE(second.claim({}, SingleInstance::Request::Settings), SingleInstance::Role::Secondary);
        QVERIFY(settings.wait());
        QCOMPARE(show.count(), 0);
        QCOMPARE(urls.count(), 0);
    }

    void leftoverSocketOfACrashedRunIsTakenOver()
    {
        QTemporaryDir dir;
        // An empty plain file acts as the dead socket: it occupies the path, but nothing accepts
        // connections on it.
        QFile leftover(socketIn(dir));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();

        SingleInstance instance(socketIn(dir));
        QCOMPARE(instance.claim({}), SingleInstance::Role::Primary);
    }

    void refusesAFolderOthersCanEnter_data()
    {
        QTest::addColumn<QFileDevice::Permissions>("permissions");
        QTest::addColumn<SingleInstance::Role>("role");
        // On a folder the execute bit is the right to enter. The rows are 0700, 0750 and 0701, so
        // entry for others without read or write is already enough to fail.
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        QTest::newRow("private") << QFileDevice::Permissions(owner) << SingleInstance::Role::Primary;
        QTest::newRow("group can enter")
            << (owner | QFileDevice::ExeGroup | QFileDevice::ReadGroup) << SingleInstance::Role::Failed;
        QTest::newRow("anyone can enter") << (owner | QFileDevice::ExeOther) << SingleInstance::Role::Failed;
    }

    void refusesAFolderOthersCanEnter()
    {
        QFETCH(QFileDevice::Permissions, permissions);
        QFETCH(SingleInstance::Role, role);
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), permissions));
        SingleInstance instance(socketIn(dir));
        QCOMPARE(instance.claim({}), role);
        // A refusal must also leave no socket file behind. The owner keeps full access in each
        // row, so exists() can tell.
        QCOMPARE(QFile::exists(socketIn(dir)), role == SingleInstance::Role::Primary);
    }

    // The links carry the sign-in code and state: a socket in a folder others can enter may be theirs.
    void nothingIsSentIntoAFolderOthersControl_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QFileDevice::Permissions>("permissions");
        QTest::addColumn<bool>("foreignOwner");
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const auto group = owner | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
        const auto anyone = owner | QFileDevice::WriteOther | QFileDevice::ExeOther;
        for (const char *call : {"claim", "send", "request", "watch"})
            QTest::addRow("%s, group can enter", call) << call << group << false;
        QTest::newRow("claim, anyone can enter") << "claim" << anyone << false;
        // The mode is a private 0700 here, so only the check of the folder's owner can refuse it.
        QTest::newRow("claim, another user's") << "claim" << QFileDevice::Permissions(owner) << true;
        QTest::newRow("watch, another user's") << "watch" << QFileDevice::Permissions(owner) << true;
    }

    void nothingIsSentIntoAFolderOthersControl()
    {
        QFETCH(QString, call);
        QFETCH(QFileDevice::Permissions, permissions);
        QFETCH(bool, foreignOwner);
        if (foreignOwner && ::getuid() != 0) QSKIP("Giving a folder to another user takes root");
        QTemporaryDir dir;
        QLocalServer listener;
        // A live listener is in place, so a refusal cannot be mistaken for a failed connection to
        // nobody.
        QVERIFY(listener.listen(socketIn(dir)));
        QVERIFY(QFile::setPermissions(dir.path(), permissions));
        // A group of -1 leaves the group as it is; only the owner changes.
        if (foreignOwner) QCOMPARE(::chown(QFile::encodeName(dir.path()).constData(), 65534, gid_t(-1)), 0);

        const QList<QUrl> urls = {QUrl(QStringLiteral("marlowfin-menubar://auth?code=secret&state=s"))};
        SingleInstance instance(socketIn(dir));
        if (call == QLatin1String("claim"))
            QCOMPARE(instance.claim(urls), SingleInstance::Role::Failed);
        else if (call == QLatin1String("send"))
            QVERIFY(!instance.send(urls));
        else if (call == QLatin1String("request"))
            QVERIFY(!instance.request(QStringLiteral("refresh")));
        else
            QVERIFY(!SingleInstance::watch(socketIn(dir), 1000));
        // A connection made would be queued by now; none was.
        QVERIFY(!listener.waitForNewConnection(0));
    }

    // Two launches right after a crash both find the dead socket; one of them must end up primary and
    // hand its links to it, not both replace the socket in turn.
    void launchesRacingOnALeftoverSocketMakeOnePrimary()
    {
        // The overlap depends on thread timing, so one round proves little; each round starts with
        // a fresh folder and leftover file.
        for (int round = 0; round < 20; ++round) {
            QTemporaryDir dir;
            QFile leftover(socketIn(dir));
            QVERIFY(leftover.open(QIODevice::WriteOnly));
            leftover.close();

            // Holds both threads until each has built its instance, so that the claims start as
            // close together as possible.
            std::latch start(2);
            // Without this latch one launch could claim, finish and remove itself before the other
            // began, and both would rightly be primary.
            std::latch claimed(2);
            // Each thread writes only its own slot, and the slots are read after both threads have
            // ended, so no lock is needed.
            SingleInstance::Role roles[2] = {SingleInstance::Role::Failed, SingleInstance::Role::Failed};
            const auto launch = [&](int index) {
                SingleInstance instance(socketIn(dir));
                start.arrive_and_wait();
                roles[index] = instance.claim({});
                // The primary stays up until both have claimed.
                claimed.arrive_and_wait();
            };
            std::unique_ptr<QThread> first(QThread::create(launch, 0));
            std::unique_ptr<QThread> second(QThread::create(launch, 1));
            first->start();
            second->start();
            QVERIFY(first->wait(30000) && second->wait(30000));
            // One of each role also rules out Failed, which is what an unwritten slot would still
            // hold.
            QCOMPARE(std::count(std::begin(roles), std::end(roles), SingleInstance::Role::Primary), 1);
            QCOMPARE(std::count(std::begin(roles), std::end(roles), SingleInstance::Role::Secondary), 1);
        }
    }

    // A connection that never finishes its line is dropped; a watcher, which never sends another, stays.
    void idleConnectionIsClosedAndWatcherKept()
    {
        QTemporaryDir dir;
        StoppedClock clock;
        SingleInstance first(socketIn(dir), clock);
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy watchers(&first, &SingleInstance::watchRequested);
        QSignalSpy urls(&first, &SingleInstance::urlsReceived);

        QLocalSocket silent;
        silent.connectToServer(socketIn(dir));
        QVERIFY(silent.waitForConnected());
        // Neither the array nor the line is finished: there is no closing bracket and no newline.
        silent.write("[\"marlowfin-menubar://auth?code=c");
        QVERIFY(silent.waitForBytesWritten());
        const std::unique_ptr<QLocalSocket> watcher = SingleInstance::watch(socketIn(dir), 1000);
        QVERIFY(watcher);
        QVERIFY(watchers.wait());
        // One wait for each connection, the silent one and the watcher's.
        QTRY_COMPARE(clock.waits.size(), 2);
        for (const auto &wait : clock.waits)
            QVERIFY(wait.delay == SingleInstance::idleTimeout);

        // Runs the watcher's wait too if its context still lives, so the checks below show that
        // the timeout spares a watcher.
        clock.runWaits();
        QTRY_COMPARE(silent.state(), QLocalSocket::UnconnectedState);
        // The primary's end of the watcher's connection, passed along with the signal. Both ends
        // are checked, since either could have been closed.
        auto *handedOver = watchers.first().first().value<QLocalSocket *>();
        QCOMPARE(handedOver->state(), QLocalSocket::ConnectedState);
        QCOMPARE(watcher->state(), QLocalSocket::ConnectedState);
        QCOMPARE(urls.count(), 0);
        // Only the spy received the signal, so the test disposes of the socket itself.
        delete handedOver;
    }

    void noRuntimeFolderMeansNoSocket()
    {
        // An empty path stands for a missing runtime folder.
        SingleInstance instance({});
        QCOMPARE(instance.claim({}), SingleInstance::Role::Failed);
    }

    void malformedMessagesAreDroppedAndLaterOnesStillArrive_data()
    {
        // Each message ends in a newline, so it is a complete line that gets parsed and not one
        // left to the idle timeout.
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("not JSON") << QByteArray("hello\n");
        QTest::newRow("an object") << QByteArray("{\"url\":\"x\"}\n");
        QTest::newRow("an unknown command") << QByteArray("{\"command\":\"billing\"}\n");
        QTest::newRow("not URLs") << QByteArray("[\"::not a url\", 3]\n");
    }

    void malformedMessagesAreDroppedAndLaterOnesStillArrive()
    {
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        SingleInstance first(socketIn(dir));
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy urls(&first, &SingleInstance::urlsReceived);
        QSignalSpy show(&first, &SingleInstance::showRequested);
        QSignalSpy settings(&first, &SingleInstance::settingsRequested);

        QLocalSocket raw;
        raw.connectToServer(socketIn(dir));
        QVERIFY(raw.waitForConnected());
        raw.write(message);
        QVERIFY(raw.waitForBytesWritten());
        // The primary closes the connection once it has dropped the message. Waiting for that puts
        // the bad message firmly before the good one.
        QTRY_COMPARE(raw.state(), QLocalSocket::UnconnectedState);

        const QList<QUrl> sent = {QUrl(QStringLiteral("marlowfin-menubar://auth?code=c"))};
        SingleInstance second(socketIn(dir));
        QCOMPARE(second.claim(sent), SingleInstance::Role::Secondary);
        QVERIFY(urls.wait());
        // Exactly one signal, so the bad message produced none of its own.
        QCOMPARE(urls.count(), 1);
        QCOMPARE(urls.first().first().value<QList<QUrl>>(), sent);
        // Nor may a message that cannot be understood fall back to opening the popup or the
        // settings window.
        QCOMPARE(show.count(), 0);
        QCOMPARE(settings.count(), 0);
    }
};

// A core application is enough: the tests need an event loop for the sockets, but no display.
QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"
