#include "../state/StoreRig.h"
#include "../support/FilesUnder.h"
#include "../support/TestPaths.h"
#include "app/ReadOnlyProfile.h"
#include "app/SingleInstance.h"
#include "app/StatusPublisher.h"
#include "app/StatusWatch.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace {

// A bar's view of one watcher: the reports it printed, in order.
struct Printed {
    QString text;
    QTextStream out{&text};

    QList<StatusReport> reports() const
    {
        QList<StatusReport> all;
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (const auto report = StatusReport::fromJson(line.toUtf8())) all.append(*report);
        return all;
    }
    std::optional<StatusReport> last() const
    {
        const auto all = reports();
        return all.isEmpty() ? std::nullopt : std::optional(all.last());
    }
};

} // namespace

class tst_StatusWatch : public QObject {
    Q_OBJECT
    std::unique_ptr<SandboxProcess> sandbox;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QTemporaryDir> runtime; // private, as the user's runtime folder is
    FakeSecretStore keyring;

    QString socketPath() const { return runtime->filePath(QStringLiteral("marlowfin-menubar.socket")); }

    std::unique_ptr<Rig> launch()
    {
        return std::make_unique<Rig>(dir->path(), sandbox->baseUrl(), nullptr, &keyring);
    }

    // The watcher's engine: a launch on the same folder and keyring, kept in `made` too.
    StatusWatch::Engine engine(std::shared_ptr<Rig> &made)
    {
        return [this, &made] {
            made = launch();
            return std::shared_ptr<Store>(made, made->store.get());
        };
    }

    // A running app: signed in, answering watchers and refresh requests on its socket.
    struct Instance {
        std::unique_ptr<Rig> rig;
        std::unique_ptr<SingleInstance> socket;
        std::unique_ptr<StatusPublisher> publisher;
        std::optional<QCoro::Task<void>> refreshing;
    };

    std::unique_ptr<Instance> startInstance()
    {
        auto instance = std::make_unique<Instance>();
        instance->rig = launch();
        if (!signInThrough(*sandbox, *instance->rig)) return nullptr;
        instance->socket = std::make_unique<SingleInstance>(socketPath());
        if (instance->socket->claim({}) != SingleInstance::Role::Primary) return nullptr;
        instance->publisher = std::make_unique<StatusPublisher>(*instance->rig->store);
        connect(instance->socket.get(), &SingleInstance::watchRequested, instance->publisher.get(),
                &StatusPublisher::addWatcher);
        Instance *raw = instance.get();
        connect(instance->socket.get(), &SingleInstance::refreshRequested, this,
                [raw] { raw->refreshing.emplace(raw->rig->store->refresh(false)); });
        return instance;
    }

    // The environment of a user whose home is `home`: nothing of the machine's user is read or written.
    static QProcessEnvironment homeAt(const QTemporaryDir &home)
    {
        QDir().mkpath(home.filePath(QStringLiteral("runtime")));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        for (const auto &[variable, folder] : {std::pair{"XDG_CONFIG_HOME", "config"},
                                               {"XDG_CACHE_HOME", "cache"},
                                               {"XDG_DATA_HOME", "data"},
                                               {"XDG_RUNTIME_DIR", "runtime"}})
            environment.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(folder)));
        return environment;
    }

    // What `next` prints for `seen`, once it is done.
    struct Next {
        Printed printed;
        StatusWatch watch;
        QSignalSpy done{&watch, &StatusWatch::done};

        Next(const QString &socketPath, const StatusWatch::Engine &engine, const QString &seen)
            : watch(socketPath, StatusFormat(StatusFormat::Json), printed.out, engine)
        {
            watch.next(seen, 3'600'000);
        }
        bool finished() { return !done.isEmpty() || done.wait(20'000); }
        QString tag() const
        {
            return QJsonDocument::fromJson(printed.text.toUtf8())
                .object()
                .value(QStringLiteral("tag"))
                .toString();
        }
    };

private slots:
    void initTestCase()
    {
        sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(sandbox->isRunning(), qPrintable(sandbox->errorString()));
    }

    void init()
    {
        keyring.reads = 0;
        dir = std::make_unique<QTemporaryDir>();
        runtime = std::make_unique<QTemporaryDir>();
        keyring.items.clear();
        sandbox->clearFaults();
        sandbox->clearRequests();
    }

    void cleanup() { sandbox->releaseHeld(); }

    // A watcher listens to the running app: it prints the new line after a refresh there, and the service
    // sees one client only.
    void watchesTheRunningInstance()
    {
        auto instance = startInstance();
        QVERIFY(instance);
        Store &store = *instance->rig->store;
        QTRY_VERIFY(!store.loading());
        const QString before = store.title();

        Printed printed;
        std::shared_ptr<Rig> second;
        StatusWatch watch(socketPath(), StatusFormat(StatusFormat::Json), printed.out, engine(second));
        sandbox->clearRequests();
        watch.follow();
        QTRY_VERIFY(printed.last());
        QCOMPARE(printed.last()->line, before);
        QCOMPARE(printed.last()->state, QStringLiteral("ok"));
        QVERIFY(printed.last()->tooltip.contains(QStringLiteral("Updated ")));

        sandbox->advanceClock(3'600'000); // new figures
        QVERIFY(SingleInstance(socketPath()).request(QStringLiteral("refresh")));
        QTRY_VERIFY(printed.last() && printed.last()->line != before && printed.last()->state == "ok");
        QCOMPARE(printed.last()->line, store.title());

        QVERIFY(!second);
        std::set<QString> clients;
        const QJsonArray requests = sandbox->requests();
        QVERIFY(!requests.isEmpty());
        for (const auto &entry : requests)
            clients.insert(entry[QStringLiteral("headers")][QStringLiteral("cookie")].toString());
        QCOMPARE(clients.size(), std::size_t(1));
    }

    // When the app quits, the watcher carries on by itself, from the login and cache the app left.
    void takesOverWhenTheInstanceQuits()
    {
        auto instance = startInstance();
        QVERIFY(instance);
        QTRY_VERIFY(!instance->rig->store->loading());
        const QString line = instance->rig->store->title();

        Printed printed;
        std::shared_ptr<Rig> alone;
        StatusWatch watch(socketPath(), StatusFormat(StatusFormat::Json), printed.out, engine(alone));
        watch.follow();
        QTRY_COMPARE(printed.reports().size(), 1);

        QVERIFY(instance->rig->jar.settle());
        instance->rig->settings.sync();
        instance.reset();
        QTRY_VERIFY(alone);
        QTRY_VERIFY(!alone->store->restoring() && !alone->store->loading());
        QCOMPARE(alone->store->title(), line);
        // The watcher prints a change on the next turn of the event loop.
        QTRY_COMPARE(printed.last()->state, QStringLiteral("ok"));
        QCOMPARE(printed.last()->line, line);
    }

    // Bars start at login, before the app: a watcher alone follows the app as soon as it starts, and the
    // next one after it quits or crashes (its socket left behind), and polls by itself only in between.
    void followsAnAppThatStartsLater_data()
    {
        QTest::addColumn<bool>("crash");
        QTest::newRow("the app quits") << false;
        QTest::newRow("the app crashes") << true;
    }

    void followsAnAppThatStartsLater()
    {
        QFETCH(bool, crash);
        Printed printed;
        std::weak_ptr<Store> alone;
        StatusWatch watch(socketPath(), StatusFormat(StatusFormat::Json), printed.out, [this, &alone] {
            std::shared_ptr<Rig> rig = launch();
            std::shared_ptr<Store> store(rig, rig->store.get());
            alone = store;
            return store;
        });
        watch.follow();
        QTRY_VERIFY(printed.last() && printed.last()->state == QStringLiteral("signed-out"));
        QVERIFY(!alone.expired());

        for (const QString &line : {QStringLiteral("$1.2k first app"), QStringLiteral("$3.4k second app")}) {
            QProcess app;
            app.setProcessChannelMode(QProcess::ForwardedChannels);
            app.start(besideTest(STATUS_INSTANCE_EXECUTABLE), {socketPath(), line});
            QVERIFY(app.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(printed.last()->line == line, 20'000);
            QCOMPARE(app.state(), QProcess::Running);
            // One poller: the app's.
            QVERIFY(alone.expired());

            crash ? app.kill() : app.terminate();
            QVERIFY(app.waitForFinished(15'000));
            QTRY_VERIFY_WITH_TIMEOUT(printed.last()->state == QStringLiteral("signed-out"), 20'000);
            QVERIFY(!alone.expired());
        }
    }

    // Alone, the watcher reads the login, settings and cache the app left, and writes none of them back:
    // not through a refresh with new figures, nor when the service ends the login.
    void aloneWritesNothing_data()
    {
        QTest::addColumn<bool>("revoked");
        QTest::newRow("new figures") << false;
        QTest::newRow("login revoked") << true;
    }

    void aloneWritesNothing()
    {
        QFETCH(bool, revoked);
        QString line;
        {
            auto app = launch();
            QVERIFY(signInThrough(*sandbox, *app));
            QTRY_VERIFY(!app->store->loading());
            line = app->store->title();
            QVERIFY(app->jar.settle());
            app->settings.sync();
        }
        const QHash<QString, QByteArray> files = filesUnder(dir->path());
        const QHash<QString, QByteArray> secrets = keyring.items;
        QVERIFY(files.contains(QStringLiteral("settings.ini")));
        QVERIFY(std::any_of(files.keyBegin(), files.keyEnd(), [](const QString &path) {
            return path.startsWith(QStringLiteral("snapshots/"));
        }));
        QVERIFY(!secrets.isEmpty());

        {
            ReadOnlyProfile profile(dir->filePath(QStringLiteral("settings.ini")),
                                    dir->filePath(QStringLiteral("snapshots")), &keyring);
            Store &store = profile.store();
            QTRY_VERIFY_WITH_TIMEOUT(!store.restoring(), 15'000);
            QVERIFY(store.connected());
            QCOMPARE(store.title(), line);
            QTRY_VERIFY(!store.loading());

            if (revoked) QVERIFY(sandbox->revokeUser(store.user()->id) > 0);
            sandbox->advanceClock(3'600'000); // new figures
            QCoro::waitFor(store.refresh(true));
            if (revoked) {
                QTRY_VERIFY(!store.connected());
            } else {
                QVERIFY(store.connected());
                QVERIFY(store.title() != line);
            }
        }
        QCOMPARE(filesUnder(dir->path()), files);
        QCOMPARE(keyring.items, secrets);
    }

    // The app can start while the keyring is still answering the watcher (an unlock prompt at login): the
    // engine stops at once, and what it runs on stays until the keyring's answer has come.
    void dropsTheEngineWhileTheKeyringAnswers()
    {
        {
            QSettings settings(dir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
            settings.setValue(QStringLiteral("serverURL"), sandbox->baseUrl().toString());
        }
        keyring.items.insert(CookieJar::account, CookieJar::serialize({sandbox->sessionCookie()}));
        keyring.hold();
        const QDir runtimeFolder(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        const QString copies = QCoreApplication::applicationName() + QStringLiteral("-watch-*");
        std::weak_ptr<Store> alone;
        {
            const std::shared_ptr<Store> store =
                ReadOnlyProfile::open(dir->filePath(QStringLiteral("settings.ini")),
                                      dir->filePath(QStringLiteral("snapshots")), &keyring);
            alone = store;
            QTRY_COMPARE(keyring.reads, 1);
            QCOMPARE(runtimeFolder.entryList({copies}, QDir::Dirs).size(), 1);
        }
        QVERIFY(alone.expired());
        QCOMPARE(runtimeFolder.entryList({copies}, QDir::Dirs).size(), 1);
        keyring.release();
        QTRY_COMPARE(runtimeFolder.entryList({copies}, QDir::Dirs).size(), 0);
        QCOMPARE(keyring.reads, 1);
    }

    // A click on the status reaches the app of the profile that printed it (never the real app from the
    // demo), and printing the status leaves the profile's files alone.
    void clickCommandsKeepTheProfile_data()
    {
        QTest::addColumn<QStringList>("profile");
        QTest::addColumn<QString>("click");
        QTest::newRow("the user's") << QStringList() << "marlowfin-menubar --toggle";
        QTest::newRow("demo") << QStringList{"--demo"} << "marlowfin-menubar --demo --toggle";
    }

    void clickCommandsKeepTheProfile()
    {
        QFETCH(QStringList, profile);
        QFETCH(QString, click);
        QTemporaryDir home;
        QProcess status;
        status.setProcessEnvironment(homeAt(home));
        status.start(besideTest(MENUBAR_EXECUTABLE),
                     profile + QStringList{"--print-status", "--format", "genmon", "--timeout", "0"});
        QVERIFY(status.waitForFinished(15'000));
        QCOMPARE(status.exitCode(), 0);
        const QString printed = QString::fromUtf8(status.readAllStandardOutput());
        QVERIFY2(printed.endsWith(QStringLiteral("<txtclick>%1</txtclick>\n").arg(click)),
                 qPrintable(printed));
        QCOMPARE(filesUnder(home.path()).keys(), QStringList());
    }

    // `--print-status` with no app running: the cached line at once while the service hangs; with nothing
    // cached, "…" when its patience ends.
    void onceWithoutAnInstance()
    {
        {
            auto rig = launch();
            QVERIFY(signInThrough(*sandbox, *rig));
            QTRY_VERIFY(!rig->store->loading());
            QVERIFY(rig->jar.settle());
            rig->settings.sync();
        }
        const QString cached = [this] {
            auto rig = launch();
            return rig->restored() ? rig->store->title() : QString();
        }();
        QVERIFY(!cached.isEmpty());
        sandbox->injectFault({{"path", "/api/*"}, {"mode", "delay"}, {"held", true}, {"once", false}});

        const auto once = [this](int patienceMs, std::shared_ptr<Rig> &alone) {
            auto printed = std::make_unique<Printed>();
            StatusWatch watch(socketPath(), StatusFormat(StatusFormat::Plain), printed->out, engine(alone));
            QSignalSpy done(&watch, &StatusWatch::done);
            watch.once(patienceMs);
            return done.wait(15'000) ? printed->text : QStringLiteral("(none)");
        };
        std::shared_ptr<Rig> alone;
        // The service never answers within the hour of patience given, so only the cache can answer.
        QCOMPARE(once(3'600'000, alone), cached + QLatin1Char('\n'));

        alone.reset();
        dir = std::make_unique<QTemporaryDir>();
        QCOMPARE(once(200, alone), QStringLiteral("\u2026\n"));
    }

    // A panel that runs a command per update gets the next status as soon as it differs from the one it
    // shows, and only then: the app's "Show icon" counts as a change.
    void nextWaitsForAChange()
    {
        auto instance = startInstance();
        QVERIFY(instance);
        Store &store = *instance->rig->store;
        QTRY_VERIFY(!store.loading());
        store.setShowIcon(true);
        bool engineMade = false;
        const StatusWatch::Engine noEngine = [&engineMade]() -> std::shared_ptr<Store> {
            engineMade = true;
            return nullptr;
        };

        Next shown(socketPath(), noEngine, QString());
        QVERIFY(shown.finished());
        QCOMPARE(shown.printed.reports().size(), 1);
        const StatusReport current = *shown.printed.last();
        QCOMPARE(current.line, store.title());
        QVERIFY(current.showIcon);
        QCOMPARE(shown.tag(), current.tag());

        Next next(socketPath(), noEngine, shown.tag());
        // Once a watcher that prints at once has the app's status, so has `next`: it keeps waiting.
        Printed following;
        std::shared_ptr<Rig> unused;
        StatusWatch follower(socketPath(), StatusFormat(StatusFormat::Json), following.out, engine(unused));
        follower.follow();
        QTRY_VERIFY(following.last());
        QCOMPARE(next.done.size(), 0);

        store.setShowIcon(false);
        QVERIFY(next.finished());
        QCOMPARE(next.printed.reports().size(), 1);
        QCOMPARE(next.printed.last()->line, current.line);
        QVERIFY(!next.printed.last()->showIcon);
        QVERIFY(!engineMade);
    }

    // Without an app, `next` says so and waits for one, polling nothing itself; when the app quits or
    // crashes, it says so again.
    void nextFollowsTheAppOnly_data()
    {
        QTest::addColumn<bool>("crash");
        QTest::newRow("the app quits") << false;
        QTest::newRow("the app crashes") << true;
    }

    void nextFollowsTheAppOnly()
    {
        QFETCH(bool, crash);
        bool engineMade = false;
        const StatusWatch::Engine noEngine = [&engineMade]() -> std::shared_ptr<Store> {
            engineMade = true;
            return nullptr;
        };
        Next alone(socketPath(), noEngine, QString());
        QVERIFY(alone.finished());
        QCOMPARE(alone.printed.last()->state, QStringLiteral("not-running"));
        QCOMPARE(alone.printed.last()->line, QString());

        Next started(socketPath(), noEngine, alone.tag());
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(besideTest(STATUS_INSTANCE_EXECUTABLE), {socketPath(), QStringLiteral("$1.2k")});
        QVERIFY(app.waitForStarted());
        QVERIFY(started.finished());
        QCOMPARE(started.printed.reports().size(), 1);
        QCOMPARE(started.printed.last()->line, QStringLiteral("$1.2k"));
        QCOMPARE(started.printed.last()->state, QStringLiteral("ok"));

        Next gone(socketPath(), noEngine, started.tag());
        crash ? app.kill() : app.terminate();
        QVERIFY(app.waitForFinished(15'000));
        QVERIFY(gone.finished());
        QCOMPARE(gone.printed.reports().size(), 1);
        QCOMPARE(gone.printed.last()->state, QStringLiteral("not-running"));
        QVERIFY(!engineMade);
    }

    // The command a panel runs: with no app, "not-running" at once, the profile's files left alone.
    void changedFromWithoutAnApp()
    {
        QTemporaryDir home;
        QProcess status;
        status.setProcessEnvironment(homeAt(home));
        status.start(besideTest(MENUBAR_EXECUTABLE),
                     {"--print-status", "--format", "json", "--changed-from", "0123456789abcdef"});
        QVERIFY(status.waitForFinished(15'000));
        QCOMPARE(status.exitCode(), 0);
        const auto report = StatusReport::fromJson(status.readAllStandardOutput());
        QVERIFY(report);
        QCOMPARE(report->state, QStringLiteral("not-running"));
        QCOMPARE(filesUnder(home.path()).keys(), QStringList());
    }

    // The panel that runs the command can go without ending it (plasmashell quits or crashes): the
    // command, waiting on a status that does not change, ends with its parent.
    void changedFromEndsWithItsParent()
    {
        QTemporaryDir home;
        QProcess shell;
        shell.setProcessEnvironment(homeAt(home));
        const QString notRunning = StatusReport{{}, {}, QStringLiteral("not-running"), {}}.tag();
        // The shell stays until its input closes.
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral(
                         "\"$0\" --print-status --format json --changed-from %1 >/dev/null & echo $!; read x")
                         .arg(notRunning),
                     besideTest(MENUBAR_EXECUTABLE)});
        QVERIFY(shell.waitForReadyRead(15'000));
        const QString pid = QString::fromLatin1(shell.readLine()).trimmed();
        QVERIFY(!pid.isEmpty());
        // Waiting: it watches the runtime folder for an app to start.
        const auto watching = [&pid] {
            const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
            for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System))
                if (fd.symLinkTarget().contains(QStringLiteral("inotify"))) return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(watching(), 20'000);

        shell.closeWriteChannel();
        QVERIFY(shell.waitForFinished(15'000));
        // Gone, or a zombie nobody reaps in a container without an init.
        const auto ended = [&pid] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly)) return true;
            const QByteArray fields = stat.readAll();
            return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 20'000);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown format") << QStringList{"--print-status", "--format", "xml"}
                                        << "Unknown format \"xml\": use one of plain, json, waybar, genmon.";
        QTest::newRow("watch, unknown format")
            << QStringList{"--watch", "--format=i3"}
            << "Unknown format \"i3\": use one of plain, json, waybar, genmon.";
        QTest::newRow("timeout not a number") << QStringList{"--print-status", "--timeout", "soon"}
                                              << "--timeout takes a number of seconds from 0 to 3600.";
        QTest::newRow("changed-from with watch")
            << QStringList{"--watch", "--format", "json", "--changed-from", "x"}
            << "--changed-from goes with --print-status --format json.";
        QTest::newRow("changed-from, plain") << QStringList{"--print-status", "--changed-from", "x"}
                                             << "--changed-from goes with --print-status --format json.";
        QTest::newRow("format alone")
            << QStringList{"--format", "json"} << "--format and --timeout go with --print-status or --watch.";
    }

    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess process;
        process.start(besideTest(MENUBAR_EXECUTABLE), arguments);
        QVERIFY(process.waitForFinished(15'000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()).trimmed(), message);
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
};

QTEST_MAIN(tst_StatusWatch)
#include "tst_StatusWatch.moc"
