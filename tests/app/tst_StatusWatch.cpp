#include "../state/StoreRig.h"
#include "app/SingleInstance.h"
#include "app/StatusPublisher.h"
#include "app/StatusWatch.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <set>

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

private slots:
    void initTestCase()
    {
        sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(sandbox->isRunning(), qPrintable(sandbox->errorString()));
    }

    void init()
    {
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
        std::unique_ptr<Rig> second;
        StatusWatch watch(socketPath(), StatusFormat(StatusFormat::Json), printed.out, [&]() -> Store & {
            second = launch();
            return *second->store;
        });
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
        std::unique_ptr<Rig> engine;
        StatusWatch watch(socketPath(), StatusFormat(StatusFormat::Json), printed.out, [&]() -> Store & {
            engine = launch();
            return *engine->store;
        });
        watch.follow();
        QTRY_COMPARE(printed.reports().size(), 1);

        QVERIFY(instance->rig->jar.settle());
        instance->rig->settings.sync();
        instance.reset();
        QTRY_VERIFY(engine);
        QTRY_VERIFY(!engine->store->restoring() && !engine->store->loading());
        QCOMPARE(engine->store->title(), line);
        // The watcher prints a change on the next turn of the event loop.
        QTRY_COMPARE(printed.last()->state, QStringLiteral("ok"));
        QCOMPARE(printed.last()->line, line);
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

        const auto once = [this](int patienceMs, std::unique_ptr<Rig> &engine) {
            auto printed = std::make_unique<Printed>();
            StatusWatch watch(socketPath(), StatusFormat(StatusFormat::Plain), printed->out,
                              [&]() -> Store & {
                                  engine = launch();
                                  return *engine->store;
                              });
            QSignalSpy done(&watch, &StatusWatch::done);
            watch.once(patienceMs);
            return done.wait(15'000) ? printed->text : QStringLiteral("(none)");
        };
        std::unique_ptr<Rig> engine;
        // The service never answers within the hour of patience given, so only the cache can answer.
        QCOMPARE(once(3'600'000, engine), cached + QLatin1Char('\n'));

        engine.reset();
        dir = std::make_unique<QTemporaryDir>();
        QCOMPARE(once(200, engine), QStringLiteral("\u2026\n"));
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
        QTest::newRow("format alone")
            << QStringList{"--format", "json"} << "--format and --timeout go with --print-status or --watch.";
    }

    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess process;
        process.start(QStringLiteral(MENUBAR_EXECUTABLE), arguments);
        QVERIFY(process.waitForFinished(15'000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()).trimmed(), message);
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
};

QTEST_MAIN(tst_StatusWatch)
#include "tst_StatusWatch.moc"
