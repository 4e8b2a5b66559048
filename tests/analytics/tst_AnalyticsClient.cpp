/*
 * Drives the batching client over a real network manager against a sandbox process, then reads
 * back what that process recorded. Time comes from a manual clock, so the wait for a timed batch
 * is stepped through exactly, while replies arrive through the event loop and are awaited on
 * batchFinished. Each case gets a new client and calls setup() with its own config before
 * capturing, except the one that shows what happens without it. The sandbox and the clock are
 * shared by the cases, so recorded batches are told apart by the count noted in init().
 */
#include "../support/ManualClock.h"
#include "SandboxProcess.h"
#include "analytics/AnalyticsClient.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// An event without a name gives an empty string, so the list keeps the length and order of the
// batch.
QStringList names(const QJsonArray &events)
{
    QStringList list;
    for (const QJsonValue &event : events)
        list.append(event["event"].toString());
    return list;
}

} // namespace

// The client against the sandbox's ingestion recorder: what is queued, when it goes, in which batches.
class tst_AnalyticsClient : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> m_sandbox;
    QNetworkAccessManager m_network;
    // Shared by all cases and not reset between them, so time advanced in one case stays advanced
    // in the next.
    ManualClock m_clock;
    std::unique_ptr<AnalyticsClient> m_client;
    qsizetype m_earlier = 0; // batches of the cases before

    AnalyticsClient::Config config() const
    {
        AnalyticsClient::Config config;
        config.projectKey = QStringLiteral("phc_test");
        config.host = m_sandbox->url(QStringLiteral("ingest"));
        return config;
    }

    // The batches the service took, oldest first.
    QList<QJsonArray> batches() const
    {
        QList<QJsonArray> list;
        const QJsonArray received = m_sandbox->ingested();
        // Starts behind the batches of earlier cases: with two recorded before, m_earlier is 2 and
        // received[2] is the first one taken. In each entry the outer "batch" is the posted body,
        // which also holds "api_key", and the inner one is its array of events.
        for (qsizetype i = m_earlier; i < received.size(); ++i)
            list.append(received[i]["batch"]["batch"].toArray());
        return list;
    }

    // Numbers the names from 0, so a check can tell which events were lost and whether the order
    // held.
    void capture(int count, const QString &prefix = QStringLiteral("e"))
    {
        for (int i = 0; i < count; ++i)
            m_client->capture(prefix + QString::number(i));
    }

private slots:
    void initTestCase()
    {
        m_sandbox = std::make_unique<SandboxProcess>();
        // A failure here makes Qt Test skip all the cases, which could not run without the
        // sandbox.
        QVERIFY2(m_sandbox->isRunning(), qPrintable(m_sandbox->errorString()));
    }

    // Runs before each case. Clearing the faults keeps an injected 503 from reaching the next
    // case, and counting the batches first lets batches() begin at this case's own.
    void init()
    {
        m_earlier = m_sandbox->ingested().size();
        m_sandbox->clearRequests();
        m_sandbox->clearFaults();
        m_client = std::make_unique<AnalyticsClient>(&m_network, &m_clock);
    }

    // Destroys the client after each case, also after a failed check, while the network manager
    // and clock it was given still exist.
    void cleanup() { m_client.reset(); }

    // Without setup(), capture() neither queues an event nor puts a timer on the clock.
    void nothingIsCapturedBeforeSetUp()
    {
        capture(3);
        QCOMPARE(m_client->queued(), 0);
        QCOMPARE(m_clock.due(), 0);
    }

    void tenEventsGoAtOnceAsOneBatch()
    {
        m_client->setup(config());
        QSignalSpy finished(m_client.get(), &AnalyticsClient::batchFinished);
        capture(9);
        QCOMPARE(m_client->queued(), 9);
        QCOMPARE(finished.count(), 0);
        // config() leaves flushAt at its default, so nine events wait and the tenth sends them
        // without the clock moving. The reply can only come in once wait() runs the event loop.
        m_client->capture(QStringLiteral("tenth"));
        QVERIFY(finished.wait());
        // The signal carries the number of events in the batch and whether the service took it.
        QCOMPARE(finished.first(), (QVariantList{10, true}));
        QCOMPARE(m_client->queued(), 0);

        const QList<QJsonArray> sent = batches();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().size(), 10);
        const QJsonValue received = m_sandbox->ingested().last();
        QCOMPARE(received["batch"]["api_key"].toString(), QStringLiteral("phc_test"));
        // The client adds "/batch/" to the configured host, whose own path ends in "ingest".
        QCOMPARE(received["path"].toString(), QStringLiteral("/ingest/batch/"));
        const QJsonObject event = sent.first().last().toObject();
        QCOMPARE(event["event"].toString(), QStringLiteral("tenth"));
        QCOMPARE(event["distinct_id"].toString(), m_client->distinctId());
        // Qt Test runs the cases in the order they are declared, and none before this one advances
        // the clock, so the timestamp is still the clock's starting time.
        QCOMPARE(event["timestamp"].toString(), QStringLiteral("2025-03-14T15:30:00.000Z"));
        QVERIFY(!event["uuid"].toString().isEmpty());
    }

    void fewEventsGoAfterFifteenSecondsAndNoTimerStays()
    {
        m_client->setup(config());
        QSignalSpy finished(m_client.get(), &AnalyticsClient::batchFinished);
        QCOMPARE(m_clock.due(), 0);
        capture(3);
        // One timer serves the whole queue: three captures leave one entry due, not three.
        QCOMPARE(m_clock.due(), 1);
        // One millisecond short of the limit nothing has gone; the next step makes 15,000 ms and
        // sends the three.
        m_clock.advance(14'999ms);
        QCOMPARE(m_client->queued(), 3);
        m_clock.advance(1ms);
        QVERIFY(finished.wait());
        QCOMPARE(finished.first(), (QVariantList{3, true}));
        // value(0) gives an empty array when no batch arrived, so the comparison fails instead of
        // indexing past the end.
        QCOMPARE(names(batches().value(0)), (QStringList{"e0", "e1", "e2"}));
        // With the queue empty nothing is due, so an idle client never wakes the app.
        QCOMPARE(m_clock.due(), 0);
    }

    void queueKeepsTheNewestTwoHundredAndSendsThemFiftyAtATime()
    {
        AnalyticsClient::Config big = config();
        big.flushAt = 1000; // so that all of them wait
        m_client->setup(big);
        // Captures e0 to e200, one more than the queue holds, so e0 is pushed out.
        capture(201);
        QCOMPARE(m_client->queued(), 200);

        QSignalSpy finished(m_client.get(), &AnalyticsClient::batchFinished);
        m_client->flush();
        // A single flush() sends the whole queue as 200 / 50 = 4 batches, each with its own
        // signal. QTRY_COMPARE polls until all four are in, where wait() would return after the
        // first.
        QTRY_COMPARE(finished.count(), 4);
        const QList<QJsonArray> sent = batches();
        QCOMPARE(sent.size(), 4);
        for (const QJsonArray &batch : sent)
            QCOMPARE(batch.size(), 50);
        QCOMPARE(sent.first().first()["event"].toString(), QStringLiteral("e1")); // the oldest gave way
        QCOMPARE(sent.last().last()["event"].toString(), QStringLiteral("e200"));
        QCOMPARE(m_client->queued(), 0);
        QCOMPARE(m_clock.due(), 0);
    }

    void hookRewritesOrDropsEachEvent()
    {
        AnalyticsClient::Config hooked = config();
        // Returning nullopt drops the event; otherwise the returned copy takes the place of the
        // original.
        hooked.beforeSend = [](const AnalyticsEvent &event) -> std::optional<AnalyticsEvent> {
            if (event.name == QLatin1String("secret")) return std::nullopt;
            AnalyticsEvent kept = event;
            kept.properties = {{QStringLiteral("kept"), true}};
            return kept;
        };
        m_client->setup(hooked);
        QSignalSpy finished(m_client.get(), &AnalyticsClient::batchFinished);
        m_client->capture(QStringLiteral("secret"),
                          {{QStringLiteral("email"), QStringLiteral("name@example.com")}});
        m_client->capture(QStringLiteral("shown"),
                          {{QStringLiteral("email"), QStringLiteral("name@example.com")}});
        // The hook runs within capture(), so the dropped event never counts as queued.
        QCOMPARE(m_client->queued(), 1);
        m_client->flush();
        QVERIFY(finished.wait());
        const QJsonArray sent = batches().value(0);
        QCOMPARE(names(sent), QStringList{"shown"});
        // Comparing the whole object shows that "email" is gone and that the client adds no
        // properties after the hook.
        QCOMPARE(sent.first()["properties"].toObject(), (QJsonObject{{"kept", true}}));
    }

    void failedBatchIsDroppedNotRetried()
    {
        m_client->setup(config());
        // Checks that the fault was accepted, as the case would prove nothing without it.
        QVERIFY(m_sandbox->injectFault({{"path", "/ingest*"}, {"status", 503}}) > 0);
        QSignalSpy finished(m_client.get(), &AnalyticsClient::batchFinished);
        capture(10, QStringLiteral("lost"));
        QVERIFY(finished.wait());
        // Taking the entry out empties the spy, so the next batch's result is again the first.
        QCOMPARE(finished.takeFirst(), (QVariantList{10, false}));
        QCOMPARE(m_client->queued(), 0);
        QCOMPARE(m_clock.due(), 0);

        // The faults are not cleared here: the one injected above is spent on the first batch, and
        // this one gets through.
        capture(10, QStringLiteral("next"));
        QVERIFY(finished.wait());
        QCOMPARE(finished.takeFirst(), (QVariantList{10, true}));
        // One request for the lost batch and one for the next; a retry would make three. Only the
        // second counts as ingested.
        QCOMPARE(m_sandbox->requests(QStringLiteral("/ingest")).size(), 2);
        QCOMPARE(batches().size(), 1);
        // On a list, startsWith() compares the whole first element, so the batch must begin with
        // exactly "next0".
        QVERIFY(names(batches().first()).startsWith(QStringLiteral("next0")));
    }

    void discardDropsWhatWaits()
    {
        m_client->setup(config());
        capture(3);
        m_client->discard();
        QCOMPARE(m_client->queued(), 0);
        QCOMPARE(m_clock.due(), 0);

        // No second setup() is needed: discard() empties the queue and removes the timer but
        // leaves the client working.
        QSignalSpy finished(m_client.get(), &AnalyticsClient::batchFinished);
        m_client->capture(QStringLiteral("after"));
        m_client->flush();
        QVERIFY(finished.wait());
        QCOMPARE(names(batches().value(0)), QStringList{"after"});
    }

    void identityAndGroupsMarkLaterEvents()
    {
        QList<AnalyticsEvent> seen;
        AnalyticsClient::Config recording = config();
        recording.flushAt = 1000;
        // Records each event as it would be queued, then drops it, so this case needs no network.
        recording.beforeSend = [&seen](const AnalyticsEvent &event) -> std::optional<AnalyticsEvent> {
            seen.append(event);
            return std::nullopt;
        };
        m_client->setup(recording);
        // Read before identify() replaces it, to compare with "$anon_distinct_id" later.
        const QString anonymous = m_client->distinctId();
        m_client->identify(QStringLiteral("usr_1"));
        m_client->group(QStringLiteral("workspace"), QStringLiteral("org_1"));
        m_client->registerProperty(QStringLiteral("traffic_type"), QStringLiteral("internal"));
        m_client->identify(QStringLiteral("usr_1")); // already known: no second "$identify"
        m_client->capture(QStringLiteral("picked"));
        m_client->reset();
        m_client->capture(QStringLiteral("anonymous"));

        // The four are "$identify", "$groupidentify", "picked" and "anonymous". registerProperty()
        // and the repeated identify() send nothing themselves.
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen[0].name, QStringLiteral("$identify"));
        QCOMPARE(seen[0].distinctId, QStringLiteral("usr_1"));
        QCOMPARE(seen[0].properties.value("$anon_distinct_id").toString(), anonymous);
        QCOMPARE(seen[1].name, QStringLiteral("$groupidentify"));
        QCOMPARE(seen[1].properties.value("$group_key").toString(), QStringLiteral("org_1"));
        QCOMPARE(seen[2].distinctId, QStringLiteral("usr_1"));
        QCOMPARE(seen[2].properties.value("$groups").toMap(), (QVariantMap{{"workspace", "org_1"}}));
        QCOMPARE(seen[2].properties.value("traffic_type").toString(), QStringLiteral("internal"));
        QCOMPARE(seen[2].properties.value("$process_person_profile").toBool(), true);
        // reset() makes a fresh anonymous id instead of going back to the one from before
        // identify().
        QVERIFY(seen[3].distinctId != QLatin1String("usr_1") && seen[3].distinctId != anonymous);
        QVERIFY(!seen[3].properties.contains("$groups"));
        QVERIFY(!seen[3].properties.contains("traffic_type"));
        QCOMPARE(seen[3].properties.value("$process_person_profile").toBool(), false);
    }
};

// Gives the cases a QCoreApplication, whose event loop the network replies need, without requiring
// a display.
QTEST_GUILESS_MAIN(tst_AnalyticsClient)
#include "tst_AnalyticsClient.moc"
