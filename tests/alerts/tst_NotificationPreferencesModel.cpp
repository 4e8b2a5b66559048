/*
 * Runs the preferences model against a service process and checks what its switches show after
 * answers, refusals, dropped connections and a change of user. Each test gets a fresh process,
 * settings file and network stack from init(). Injected faults replace the service's answers or
 * hold them back until releaseHeld(), which fixes the order in which overlapping requests end.
 * What the model shows is then compared with what the service recorded: requests() counts the
 * calls that reached it, and serviceHolds() asks it directly, past the model.
 */
#include "SandboxProcess.h"
#include "alerts/NotificationPreferencesModel.h"
#include "backend/API.h"
#include "backend/CookieJar.h"
#include "backend/SnapshotClient.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString kOp = QStringLiteral("notifications.setPreference");

// One switch of the grid.
struct Cell {
    QString topic;
    QString channel;
};

} // namespace

// The alert switches against the service: optimistic flips, each rolled back on its own.
class tst_NotificationPreferencesModel : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> m_sandbox;
    // The session cookie as name=value: init() splits it for the jar, while direct calls to the
    // service pass it whole.
    QString m_cookie;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<CookieJar> m_jar;
    std::unique_ptr<SnapshotClient> m_snapshots;
    std::unique_ptr<API> m_api;
    std::unique_ptr<NotificationPreferencesModel> m_model;

    QUrl base() const { return m_sandbox->baseUrl(); }

    // Counts recorded calls by the `op` in their JSON body, as the operations share one path.
    // Calls a test makes itself through the sandbox's rpc() count too.
    int requests(const QString &op)
    {
        int count = 0;
        for (const QJsonValue &entry : m_sandbox->requests(QStringLiteral("/api/native/rpc")))
            if (QJsonDocument::fromJson(
                    entry[QStringLiteral("body")].toString().toUtf8())[QStringLiteral("op")] == op)
                ++count;
        return count;
    }

    // Meant for a first load: with a grid already there the wait would end at once, while the new
    // load is still running.
    void loaded()
    {
        m_model->load(base());
        QTRY_VERIFY(m_model->grid().has_value());
        QVERIFY(!m_model->loading());
    }

    // What the service holds for the user, as it would answer a fresh load.
    bool serviceHolds(const Cell &cell)
    {
        const QJsonValue grid = m_sandbox->rpc(m_cookie, QStringLiteral("notifications.preferences")).data();
        return grid[QStringLiteral("values")][cell.topic][cell.channel].toBool();
    }

    // The service's grid for the user with one switch put as given (or taken out), as an RPC answer.
    QString answerWith(const Cell &cell, std::optional<bool> on)
    {
        // Starting from the service's current grid leaves the other entries as it holds them, so
        // the answer differs in `cell` alone.
        QJsonObject grid =
            m_sandbox->rpc(m_cookie, QStringLiteral("notifications.preferences")).data().toObject();
        QJsonObject values = grid[QStringLiteral("values")].toObject();
        QJsonObject row = values[cell.topic].toObject();
        // No value takes the entry out, which is a different answer from a switch that is off.
        if (on)
            row.insert(cell.channel, *on);
        else
            row.remove(cell.channel);
        // The row and the values are copies, so each changed level has to be put back into the one
        // above it.
        values.insert(cell.topic, row);
        grid.insert(QStringLiteral("values"), values);
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("data"), grid}}).toJson());
    }

private slots:
    void init()
    {
        m_sandbox = std::make_unique<SandboxProcess>();
        // When a check in init() fails, Qt Test skips the test function, so no test runs without
        // its service.
        QVERIFY2(m_sandbox->isRunning(), qPrintable(m_sandbox->errorString()));
        m_cookie = m_sandbox->mintSession();
        m_folder = std::make_unique<QTemporaryDir>();
        // An ini file in the temporary folder keeps the user's own settings out of the test and
        // the test out of them.
        m_settings = std::make_unique<QSettings>(m_folder->filePath(QStringLiteral("settings.ini")),
                                                 QSettings::IniFormat);
        m_network = std::make_unique<QNetworkAccessManager>();
        m_jar = std::make_unique<CookieJar>(nullptr);
        m_jar->attach(m_network.get());
        // Only the first equals sign separates: `sid=ab=` gives the name `sid` and the value
        // `ab=`.
        QNetworkCookie cookie(m_cookie.section(QLatin1Char('='), 0, 0).toUtf8(),
                              m_cookie.section(QLatin1Char('='), 1).toUtf8());
        // A cookie made from name and value has no domain or path; these tie it to the service's
        // host and all its paths.
        cookie.setDomain(base().host());
        cookie.setPath(QStringLiteral("/"));
        m_jar->insertCookie(cookie);
        m_snapshots = std::make_unique<SnapshotClient>(
            m_network.get(), m_folder->filePath(QStringLiteral("snapshots")), m_settings.get());
        m_api = std::make_unique<API>(m_network.get(), m_snapshots.get());
        m_model = std::make_unique<NotificationPreferencesModel>(m_api.get());
    }

    void cleanup()
    {
        // Objects go before those they were given pointers to: the model before the API, the API
        // before snapshots and network. The network also goes before the jar attached to it, and
        // the folder after the settings file inside it.
        m_model.reset();
        m_api.reset();
        m_snapshots.reset();
        m_network.reset();
        m_jar.reset();
        m_settings.reset();
        m_folder.reset();
        m_sandbox.reset();
    }

    void loadsOneAtATime()
    {
        QSignalSpy loading(m_model.get(), &NotificationPreferencesModel::loadingChanged);
        m_model->load(base());
        // Asked while the first load is still running: it must send no second request, and
        // `loading` must change just twice, on and off.
        m_model->load(base());
        QVERIFY(m_model->loading());
        QTRY_VERIFY(m_model->grid().has_value());
        QCOMPARE(requests(QStringLiteral("notifications.preferences")), 1);
        QCOMPARE(loading.count(), 2);
        QCOMPARE(m_model->grid()->topics.size(), 4);
        QCOMPARE(m_model->grid()->channels.size(), 3);
        QCOMPARE(m_model->isOn(QStringLiteral("new_sale"), QStringLiteral("desktop")), true);
        QCOMPARE(m_model->isOn(QStringLiteral("new_sale"), QStringLiteral("email")), false);
        // A topic the grid does not know reads as off.
        QCOMPARE(m_model->isOn(QStringLiteral("no_such_topic"), QStringLiteral("desktop")), false);
    }

    void failedLoadKeepsTheGrid()
    {
        loaded();
        // A copy, because the next load could replace the grid inside the model.
        const NotificationPreferences grid = *m_model->grid();
        m_sandbox->injectFault(
            {{QStringLiteral("path"), QStringLiteral("/api/native/rpc")},
             {QStringLiteral("op"), QStringLiteral("notifications.preferences")},
             {QStringLiteral("status"), 500},
             {QStringLiteral("body"), QStringLiteral(R"({"message":"Preferences are resting"})")}});
        m_model->load(base());
        QTRY_VERIFY(!m_model->loading());
        QCOMPARE(m_model->error(), QStringLiteral("Preferences are resting"));
        QCOMPARE(*m_model->grid(), grid);

        // The fault served one request, so this load succeeds, and success clears the error left
        // by the one before.
        m_model->load(base());
        QTRY_VERIFY(!m_model->loading());
        QCOMPARE(m_model->error(), std::nullopt);
    }

    void refusedChangeFlipsBackOnlyItsOwnSwitch_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("error"); // empty: any description after the prefix
        QTest::newRow("the service refuses")
            << QJsonObject{{QStringLiteral("status"), 500},
                           {QStringLiteral("body"), QStringLiteral(R"({"message":"Database is down"})")}}
            << QStringLiteral("Couldn't save: Database is down");
        // The wording of a network error is not the service's to choose, so this row only asks for
        // some text after the prefix.
        QTest::newRow("the connection drops")
            << QJsonObject{{QStringLiteral("mode"), QStringLiteral("drop")}} << QString();
    }
    // The failing save is held open while a second switch is saved, so the rollback comes when the
    // grid already has a newer change. A model that put back a whole earlier grid would undo the
    // second switch and fail here.
    void refusedChangeFlipsBackOnlyItsOwnSwitch()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, error);
        loaded();
        const Cell refused{QStringLiteral("roas_drop"), QStringLiteral("email")};
        const Cell saved{QStringLiteral("sync_issue"), QStringLiteral("mobile")};
        const bool before = m_model->isOn(refused.topic, refused.channel);
        const bool savedBefore = m_model->isOn(saved.topic, saved.channel);

        fault.insert(QStringLiteral("path"), QStringLiteral("/api/native/rpc"));
        fault.insert(QStringLiteral("op"), kOp);
        fault.insert(QStringLiteral("held"), true);
        m_sandbox->injectFault(fault);
        m_model->set(refused.topic, refused.channel, !before, base());
        // The event loop has not run since set(), so this can only be the optimistic value.
        QCOMPARE(m_model->isOn(refused.topic, refused.channel), !before);
        // The first save must have reached the service and taken the fault before the second goes
        // out; otherwise the second could be the one refused.
        QTRY_COMPARE(requests(kOp), 1);

        m_model->set(saved.topic, saved.channel, !savedBefore, base());
        QTRY_COMPARE(requests(kOp), 2);
        // The second save is complete at the service before the first is let go, which fixes the
        // order of the two outcomes.
        QTRY_VERIFY(serviceHolds(saved) == !savedBefore);
        m_sandbox->releaseHeld();

        QTRY_COMPARE(m_model->isOn(refused.topic, refused.channel), before);
        QCOMPARE(m_model->isOn(saved.topic, saved.channel), !savedBefore);
        QVERIFY(m_model->error().has_value());
        QVERIFY(m_model->error()->startsWith(NotificationPreferencesModel::saveFailurePrefix));
        // The prefix alone would tell the user nothing, so some description has to follow it.
        QVERIFY(m_model->error()->size() > NotificationPreferencesModel::saveFailurePrefix.size());
        if (!error.isEmpty()) QCOMPARE(*m_model->error(), error);
    }

    void successTakesOnlyItsOwnSwitchFromTheAnswer_data()
    {
        QTest::addColumn<int>("answer"); // -1: the service's own, 0/1: the switch as answered, 2: no entry
        QTest::addColumn<bool>("shown");
        QTest::newRow("the service agrees") << -1 << true;
        QTest::newRow("the service disagrees") << 0 << false;
        // With no entry in the answer there is nothing to correct the switch with, so the
        // optimistic value stays.
        QTest::newRow("the answer has no entry") << 2 << true;
    }
    void successTakesOnlyItsOwnSwitchFromTheAnswer()
    {
        QFETCH(int, answer);
        QFETCH(bool, shown);
        const Cell cell{QStringLiteral("new_sale"), QStringLiteral("email")};
        const Cell elsewhere{QStringLiteral("spend_pacing"), QStringLiteral("mobile")};
        loaded();
        QVERIFY(!m_model->isOn(cell.topic, cell.channel));
        QVERIFY(m_model->isOn(elsewhere.topic, elsewhere.channel));
        // Changed on the web meanwhile: the answer carries it, but it is not this switch's to show.
        QCOMPARE(m_sandbox
                     ->rpc(m_cookie, kOp,
                           {{QStringLiteral("topic"), elsewhere.topic},
                            {QStringLiteral("channel"), elsewhere.channel},
                            {QStringLiteral("enabled"), false}})
                     .status,
                 200);
        if (answer >= 0) {
            // 0 answers with the switch off, 1 with it on, and 2 with the entry taken out; -1
            // never gets here and leaves the service to answer.
            const std::optional<bool> on = answer == 2 ? std::nullopt : std::optional<bool>(answer == 1);
            m_sandbox->injectFault({{QStringLiteral("path"), QStringLiteral("/api/native/rpc")},
                                    {QStringLiteral("op"), kOp},
                                    {QStringLiteral("status"), 200},
                                    {QStringLiteral("body"), answerWith(cell, on)}});
        }
        QSignalSpy changed(m_model.get(), &NotificationPreferencesModel::switchChanged);
        m_model->set(cell.topic, cell.channel, true, base());
        // Two calls: the direct one for the other switch above and the model's own.
        QTRY_COMPARE(requests(kOp), 2);
        QTRY_COMPARE(m_model->isOn(cell.topic, cell.channel), shown);
        // One signal for the optimistic flip, and a second when the answer turns the switch back
        // off.
        QTRY_COMPARE(changed.count(), shown ? 1 : 2);
        // The service now holds this one as off; still seeing it on shows that the model did not
        // take over the whole answered grid.
        QVERIFY(m_model->isOn(elsewhere.topic, elsewhere.channel));
        QCOMPARE(m_model->error(), std::nullopt);
    }

    void switchWithoutAnEntryGetsOne()
    {
        const Cell cell{QStringLiteral("sync_issue"), QStringLiteral("email")};
        // Only the loaded answer lacks the entry, so the model starts with a gap that set() has to
        // fill.
        m_sandbox->injectFault({{QStringLiteral("path"), QStringLiteral("/api/native/rpc")},
                                {QStringLiteral("op"), QStringLiteral("notifications.preferences")},
                                {QStringLiteral("status"), 200},
                                {QStringLiteral("body"), answerWith(cell, std::nullopt)}});
        loaded();
        QVERIFY(!m_model->grid()->values.value(cell.topic).contains(cell.channel));
        m_model->set(cell.topic, cell.channel, true, base());
        QCOMPARE(m_model->isOn(cell.topic, cell.channel), true);
        // Waits until the save has reached the service, so the check after it does not rest on the
        // optimistic value of a request not yet sent.
        QTRY_VERIFY(serviceHolds(cell));
        QCOMPARE(m_model->isOn(cell.topic, cell.channel), true);
    }

    void clearDropsAnswersOfTheSessionBefore()
    {
        m_sandbox->injectFault({{QStringLiteral("path"), QStringLiteral("/api/native/rpc")},
                                {QStringLiteral("op"), QStringLiteral("notifications.preferences")},
                                {QStringLiteral("mode"), QStringLiteral("delay")},
                                {QStringLiteral("held"), true}});
        // The task is kept so that the test can wait for the old load to end, however late its
        // answer comes.
        auto held = m_model->load(base());
        // The held fault has to be taken by this load, or the next user's load would be the one
        // that waits.
        QTRY_COMPARE(requests(QStringLiteral("notifications.preferences")), 1);
        m_model->clear();
        QVERIFY(!m_model->loading());
        // The next user's load goes out at once.
        QCoro::waitFor(m_model->load(base()));
        QVERIFY(m_model->grid().has_value());
        // Emptied again, so a grid written by the late answer could not hide behind the one just
        // loaded.
        m_model->clear();
        QSignalSpy gridChanged(m_model.get(), &NotificationPreferencesModel::gridChanged);
        m_sandbox->releaseHeld();
        QCoro::waitFor(held);
        QVERIFY(!m_model->grid().has_value());
        // The late answer must not even announce a change, as views would read the grid again.
        QCOMPARE(gridChanged.count(), 0);
        QVERIFY(!m_model->loading());
    }
};

// The tests need an event loop for the network but no display.
QTEST_GUILESS_MAIN(tst_NotificationPreferencesModel)
#include "tst_NotificationPreferencesModel.moc"
