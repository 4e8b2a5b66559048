/*
 * Runs UsageTelemetry through launch, sign-in, consent changes and user actions, and checks which
 * events reach a sandbox service. init() builds fresh settings, network, clock and key variable
 * before every test and row, and make() lends them to the object under test, which each test
 * destroys before cleanup() takes them away. Tests that expect events call flush() and then poll
 * received(); tests that expect silence check that the network saw no post. The sandbox runs for
 * the whole class and keeps its batches, so each case counts only from where it started. Date
 * ranges and clamping are checked through static functions, without any of this.
 */
#include "../support/ManualClock.h"
#include "SandboxProcess.h"
#include "analytics/UsageTelemetry.h"
#include "backend/ServiceRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Lets a table tell "no properties at all", an empty optional, from a map that holds only the
// preset.
Q_DECLARE_METATYPE(std::optional<QVariantMap>)

using Feature = Telemetry::Feature;

namespace {

// Counts what the app hands to the network, so that "nothing was sent" needs no waiting.
class CountingNetwork : public QNetworkAccessManager {
public:
    int posts = 0;

protected:
    // QNetworkAccessManager creates each of its requests through this virtual function, so a post
    // is counted the moment it is made, with no event loop needed. The call is then passed on, so
    // tests that expect delivery still send for real.
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        if (op == PostOperation) ++posts;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

// Sets or clears the key variable for one case and puts it back afterwards.
class KeyVariable {
public:
    // The old value is read in the initialiser list, before the body overwrites it. An empty
    // optional removes the variable, while an empty byte array sets it to nothing; projectKey()
    // depends on the difference.
    explicit KeyVariable(const std::optional<QByteArray> &value)
        : m_name(UsageTelemetry::keyVariable.toLatin1()), m_saved(qgetenv(m_name.constData())),
          m_wasSet(qEnvironmentVariableIsSet(m_name.constData()))
    {
        if (value)
            qputenv(m_name.constData(), *value);
        else
            qunsetenv(m_name.constData());
    }
    // qgetenv() returns an empty array both for an unset and for an empty variable, so m_wasSet
    // decides which of the two is restored. Nested objects must be destroyed in reverse order,
    // which local variables in a test do by themselves.
    ~KeyVariable()
    {
        if (m_wasSet)
            qputenv(m_name.constData(), m_saved);
        else
            qunsetenv(m_name.constData());
    }

private:
    // Has to stay the first member: the other two are initialised from it, and members are
    // initialised in the order of their declaration.
    QByteArray m_name;
    QByteArray m_saved;
    bool m_wasSet;
};

// The expected map for one row. Without a day count the bucket is ignored and only the preset
// remains, as for a custom range whose dates make no sense.
QVariantMap range(const QString &preset, std::optional<int> days, const QString &bucket)
{
    QVariantMap properties{{"range_preset", preset}};
    if (days) {
        properties.insert("range_days", *days);
        properties.insert("range_bucket", bucket);
    }
    return properties;
}

} // namespace

class tst_UsageTelemetry : public QObject {
    Q_OBJECT

    SandboxProcess m_sandbox;
    // How many batches the sandbox already held when the case began. received() starts reading
    // there, so events from earlier cases are not counted.
    qsizetype m_earlier = 0;
    // Declared before m_settings so that it is destroyed after it; QSettings may still write its
    // file when it is destroyed, and the folder must exist until then.
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<CountingNetwork> m_network;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<KeyVariable> m_key;

    // The result borrows the members through raw pointers and must be gone before cleanup(). With
    // the defaults there is no built-in key, so the key can come only from the variable set in
    // init(). The object is not started yet.
    std::unique_ptr<UsageTelemetry> make(QString builtInKey = {},
                                         QString productionHost = QStringLiteral("example.invalid"))
    {
        return std::make_unique<UsageTelemetry>(UsageTelemetry::Services{.settings = m_settings.get(),
                                                                         .network = m_network.get(),
                                                                         .clock = m_clock.get(),
                                                                         .builtInKey = builtInKey,
                                                                         .productionHost = productionHost});
    }

    // Switched on, started against the sandbox and signed in, as after a sign-in with sharing on.
    std::unique_ptr<UsageTelemetry> signedIn()
    {
        auto telemetry = make();
        telemetry->setShareUsageStatistics(true);
        telemetry->start(m_sandbox.baseUrl());
        // The third argument comes back as "traffic_type" on the events that follow. This call
        // also puts "$identify" and "$groupidentify" at the head of the queue, which the event
        // counts in the tests include.
        telemetry->identify(QStringLiteral("usr_1"), QStringLiteral("org_1"), QStringLiteral("internal"));
        return telemetry;
    }

    // Every event the service took since the case began, oldest first.
    QJsonArray received()
    {
        // The outer "batch" is the recorded request body; the inner one is the array of events
        // inside it, beside "api_key". Events are joined across batches, so a test need not care
        // how they were split up for sending.
        QJsonArray events;
        const QJsonArray batches = m_sandbox.ingested();
        for (qsizetype i = m_earlier; i < batches.size(); ++i)
            for (const QJsonValue &event : batches[i]["batch"]["batch"].toArray())
                events.append(event);
        return events;
    }

    static QStringList names(const QJsonArray &events)
    {
        QStringList list;
        for (const QJsonValue &event : events)
            list.append(event["event"].toString());
        return list;
    }

private slots:
    // When this fails, Qt Test skips all the tests of the class, so a sandbox that did not start
    // shows up as one clear error and not as many timeouts.
    void initTestCase() { QVERIFY2(m_sandbox.isRunning(), qPrintable(m_sandbox.errorString())); }

    void init()
    {
        m_earlier = m_sandbox.ingested().size();
        // The file is named after the test function, so the rows of one table share it. The
        // clear() below keeps a row from seeing what the previous one stored.
        m_settings = std::make_unique<QSettings>(
            m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction())), QSettings::IniFormat);
        m_settings->clear();
        m_network = std::make_unique<CountingNetwork>();
        m_clock = std::make_unique<ManualClock>();
        // Gives each case a working key by default. Tests about the key put a second KeyVariable
        // on top of it for their own duration.
        m_key = std::make_unique<KeyVariable>("phc_sandbox");
    }

    void cleanup()
    {
        // Must happen here and not be left to the next init(): there the new object would be built
        // first, and the old one's destructor would then undo the value just set.
        m_key.reset();
        m_network.reset();
    }

    // Empty "from" and "to" cells mean that no date was given. The expected bucket always follows
    // from the expected number of days.
    void dateRange_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<std::optional<QVariantMap>>("properties");

        // A day in the month after a leap February, so one date serves both the 17 days of
        // "this_month" and the 29 days of "last_month".
        const QDate march17(2024, 3, 17);
        QTest::newRow("today") << "today"
                               << ""
                               << "" << march17 << std::optional(range("today", 1, "1"));
        QTest::newRow("yesterday") << "yesterday"
                                   << ""
                                   << "" << march17 << std::optional(range("yesterday", 1, "1"));
        QTest::newRow("last 7") << "last_7"
                                << ""
                                << "" << march17 << std::optional(range("last_7", 7, "2-7"));
        QTest::newRow("last 14") << "last_14"
                                 << ""
                                 << "" << march17 << std::optional(range("last_14", 14, "8-14"));
        QTest::newRow("last 30") << "last_30"
                                 << ""
                                 << "" << march17 << std::optional(range("last_30", 30, "15-30"));
        QTest::newRow("this month counts the days so far")
            << "this_month"
            << ""
            << "" << march17 << std::optional(range("this_month", 17, "15-30"));
        // Today is included, so the first of the month counts 1 day and not 0.
        QTest::newRow("this month on its first day")
            << "this_month"
            << ""
            << "" << QDate(2024, 3, 1) << std::optional(range("this_month", 1, "1"));
        QTest::newRow("last month of a leap February")
            << "last_month"
            << ""
            << "" << march17 << std::optional(range("last_month", 29, "15-30"));
        // Going back from January has to reach December of the year before, which has 31 days.
        // That is also the lowest count in the bucket 31-90.
        QTest::newRow("last month across the year")
            << "last_month"
            << ""
            << "" << QDate(2025, 1, 31) << std::optional(range("last_month", 31, "31-90"));
        // Both ends count, so a range that starts and ends on the same day is 1 day long.
        QTest::newRow("custom single day")
            << "custom"
            << "2024-03-01"
            << "2024-03-01" << march17 << std::optional(range("custom", 1, "1"));
        // 31 + 29 + 31 = 91 days, the first count in the bucket 91-365; the next row, with 365
        // days, is the last.
        QTest::newRow("custom quarter")
            << "custom"
            << "2024-01-01"
            << "2024-03-31" << march17 << std::optional(range("custom", 91, "91-365"));
        QTest::newRow("custom year") << "custom"
                                     << "2023-01-01"
                                     << "2023-12-31" << march17
                                     << std::optional(range("custom", 365, "91-365"));
        // Adding 399 days to the first day gives 400, as both ends count.
        QTest::newRow("custom of 400 days")
            << "custom"
            << "2023-01-01" << QDate(2023, 1, 1).addDays(399).toString(Qt::ISODate) << march17
            << std::optional(range("custom", 400, "366+"));
        // The day count stops at 3660 although the range has 5000 days. The bucket is open-ended
        // and stays the same.
        QTest::newRow("custom of 5000 days")
            << "custom"
            << "2000-01-01" << QDate(2000, 1, 1).addDays(4999).toString(Qt::ISODate) << march17
            << std::optional(range("custom", 3660, "366+"));
        // The user did pick "custom", so the preset is still reported, but a reversed range has no
        // usable length and both other keys are left out.
        QTest::newRow("custom ending before it starts")
            << "custom"
            << "2024-03-10"
            << "2024-03-01" << march17 << std::optional(range("custom", {}, {}));
        // 30 February does not parse as a date and is treated like a reversed range, not moved to
        // a neighbouring day.
        QTest::newRow("custom with a day that is no day")
            << "custom"
            << "2024-02-30"
            << "2024-03-01" << march17 << std::optional(range("custom", {}, {}));
        // An unknown preset gives no properties at all, which is different from the two rows
        // above, where the preset survives.
        QTest::newRow("unknown preset") << "last_90"
                                        << ""
                                        << "" << march17 << std::optional<QVariantMap>();
        QTest::newRow("custom key itself") << "custom:2024-03-01:2024-03-10"
                                           << ""
                                           << "" << march17 << std::optional<QVariantMap>();
    }

    void dateRange()
    {
        QFETCH(QString, preset);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QDate, today);
        QFETCH(std::optional<QVariantMap>, properties);
        // Noon local time: the day is `today` whatever the zone.
        const QDateTime now(today, QTime(12, 0));
        // A QString cell cannot say "not given", so an empty one is turned into an empty optional
        // before the call.
        const auto optional = [](const QString &text) {
            return text.isEmpty() ? std::nullopt : std::optional(text);
        };
        // The time is handed over in UTC while the expected days are local ones. In a zone 13
        // hours ahead, local noon is still the previous day in UTC, so the day has to be taken
        // after converting back.
        QCOMPARE(UsageTelemetry::dateRangeProperties(preset, optional(from), optional(to), now.toUTC()),
                 properties);
    }

    // Infinity becomes 0 like NaN, not the maximum: it is no measurement at all, whereas 1e12 is
    // merely too large and is held at 1000.
    void clamp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("clamped");
        QTest::newRow("NaN") << qQNaN() << 0;
        QTest::newRow("infinity") << qInf() << 0;
        QTest::newRow("negative") << -12.0 << 0;
        QTest::newRow("rounded up") << 2.5 << 3;
        QTest::newRow("rounded down") << 2.4 << 2;
        QTest::newRow("over the maximum") << 1e12 << 1000;
    }

    void clamp()
    {
        QFETCH(double, value);
        QFETCH(int, clamped);
        QCOMPARE(UsageTelemetry::clamp(value, 1000), clamped);
    }

    // One complete session: sign-in, launch, a screen, three picks and a flush. The order of the
    // calls is the order of the events, and the checks by index further down depend on it.
    void aSessionSendsOnlySanitisedEvents()
    {
        auto telemetry = signedIn();
        QVERIFY(telemetry->usageSharingAvailable());
        // The clock moves only by hand, so the durations can be compared exactly: these 40 ms
        // become "startup_ms", and the 250 ms between screen() and screenReady() become
        // "duration_ms".
        m_clock->advance(40ms);
        telemetry->launchCompleted(30);
        telemetry->setActive(true);
        telemetry->screen(Feature::Menubar);
        m_clock->advance(250ms);
        telemetry->screenReady();
        telemetry->filtersChanged(QStringLiteral("ad_account"), 3);
        telemetry->dateRange(QStringLiteral("last_7"), std::nullopt, std::nullopt, m_clock->now());
        telemetry->columns(2000);
        telemetry->flush();
        // Two events come from signing in and one from each of the six calls after it. The macro
        // keeps the event loop running while it waits, which the network needs in order to
        // deliver.
        QTRY_COMPARE_WITH_TIMEOUT(received().size(), 8, 10000);

        const QJsonArray events = received();
        QCOMPARE(names(events),
                 (QStringList{"$identify", "$groupidentify", "app_started", "feature_viewed", "screen_timing",
                              "filters_changed", "date_range_changed", "columns_changed"}));
        QCOMPARE(m_sandbox.ingested().last()["batch"]["api_key"].toString(), QStringLiteral("phc_sandbox"));
        // Keys that any event may carry; the map after it adds those of single events. Together
        // they are an upper limit: a key outside them fails the test, but a missing one is noticed
        // only where it is checked by name.
        const QSet<QString> everywhere{"client",
                                       "$geoip_disable",
                                       "telemetry_version",
                                       "activity_kind",
                                       "traffic_type",
                                       "$lib",
                                       "$lib_version",
                                       "$app_name",
                                       "$app_version",
                                       "$os_name",
                                       "$os_version",
                                       "$device_type",
                                       "$process_person_profile",
                                       "$groups",
                                       "feature"};
        // "$identify" has no entry, so value() returns an empty set for it and only the common
        // keys are allowed.
        const QMap<QString, QSet<QString>> own{
            {"$groupidentify", {"$group_type", "$group_key"}},
            {"app_started", {"startup_ms", "session_restore_ms", "platform"}},
            {"feature_viewed", {}},
            {"screen_timing", {"duration_ms", "transition"}},
            {"filters_changed", {"filter_kind", "filter_count", "interaction_id"}},
            {"date_range_changed", {"range_preset", "range_days", "range_bucket", "interaction_id"}},
            {"columns_changed", {"column_count", "interaction_id"}},
        };
        for (const QJsonValue &event : events) {
            const QString name = event["event"].toString();
            const QJsonObject properties = event["properties"].toObject();
            QCOMPARE(event["distinct_id"].toString(), QStringLiteral("usr_1"));
            QCOMPARE(properties["client"].toString(), QStringLiteral("linux"));
            QCOMPARE(properties["$geoip_disable"].toBool(), true);
            QCOMPARE(properties["telemetry_version"].toInt(), 2);
            for (const QString &key : properties.keys())
                QVERIFY2(everywhere.contains(key) || own.value(name).contains(key),
                         qPrintable(name + QStringLiteral(" carries ") + key));
            // The two identify events are what introduces the user and the workspace, so the group
            // and the traffic type are not demanded of them.
            if (name != QLatin1String("$identify") && name != QLatin1String("$groupidentify")) {
                QCOMPARE(properties["$groups"].toObject(), (QJsonObject{{"workspace", "org_1"}}));
                QCOMPARE(properties["traffic_type"].toString(), QStringLiteral("internal"));
            }
        }
        // The indices follow the list of names compared above: 2 is app_started, 3 feature_viewed,
        // 4 screen_timing, 5 filters_changed, 6 date_range_changed and 7 columns_changed.
        const auto properties = [&events](int index) { return events[index]["properties"].toObject(); };
        QCOMPARE(properties(2)["startup_ms"].toInt(), 40);
        QCOMPARE(properties(2)["session_restore_ms"].toInt(), 30);
        QCOMPARE(properties(2)["platform"].toString(), QStringLiteral("linux"));
        // The popup shown at launch was not the user's choice; the picks afterwards were.
        QVERIFY(!properties(3).contains("interaction_id"));
        QCOMPARE(properties(3)["feature"].toString(), QStringLiteral("menubar"));
        QCOMPARE(properties(4)["duration_ms"].toInt(), 250);
        QCOMPARE(properties(4)["transition"].toString(), QStringLiteral("launch"));
        QCOMPARE(properties(5)["filter_count"].toInt(), 3);
        QCOMPARE(properties(5)["activity_kind"].toString(), QStringLiteral("interactive"));
        QCOMPARE(properties(5)["interaction_id"].toString().size(), 32);
        QCOMPARE(properties(6)["range_days"].toInt(), 7);
        // 2000 columns were reported, and the count is held at 1000.
        QCOMPARE(properties(7)["column_count"].toInt(), 1000);
    }

    // Each row takes away exactly one of the three conditions, so each is shown to be enough by
    // itself to stop all sending.
    void nothingLeavesWithoutKeyConsentOrUser_data()
    {
        QTest::addColumn<bool>("key");
        QTest::addColumn<bool>("share");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << true << true << false;
        QTest::newRow("switch off") << true << false << true;
        QTest::newRow("no key") << false << true << true;
    }

    void nothingLeavesWithoutKeyConsentOrUser()
    {
        QFETCH(bool, key);
        QFETCH(bool, share);
        QFETCH(bool, signedIn);
        // Stands in front of the variable set in init() until the function returns; for the row
        // without a key it removes the variable altogether.
        KeyVariable variable(key ? std::optional<QByteArray>("phc_sandbox") : std::nullopt);
        auto telemetry = make();
        telemetry->setShareUsageStatistics(share);
        telemetry->start(m_sandbox.baseUrl());
        // Whether sharing can be offered depends on the key alone, not on the switch or on a
        // sign-in.
        QCOMPARE(telemetry->usageSharingAvailable(), key);
        if (signedIn) telemetry->identify(QStringLiteral("usr_1"), QStringLiteral("org_1"), std::nullopt);
        telemetry->setActive(true);
        telemetry->screen(Feature::Menubar);
        telemetry->screenReady();
        telemetry->screen(Feature::Settings);
        for (int i = 0; i < 12; ++i)
            telemetry->filtersChanged(QStringLiteral("platform"), i);
        telemetry->flush();
        // A minute passes on the manual clock, so a send that was only put off until later would
        // also have had its chance before the posts are counted.
        m_clock->advance(60'000ms);
        QCOMPARE(m_network->posts, 0);
        QCOMPARE(telemetry->currentInteractionId(), std::nullopt);
        QCOMPARE(m_clock->due(), 0);
    }

    // What happens before sign-in is not held back for later: three events arrive, and the earlier
    // filter change is not among them.
    void signingInLaterSendsOnlyWhatFollows()
    {
        auto telemetry = make();
        telemetry->setShareUsageStatistics(true);
        telemetry->start(m_sandbox.baseUrl());
        telemetry->filtersChanged(QStringLiteral("platform"), 1);
        telemetry->identify(QStringLiteral("usr_1"), QStringLiteral("org_1"), std::nullopt);
        telemetry->columns(4);
        telemetry->flush();
        QTRY_COMPARE_WITH_TIMEOUT(received().size(), 3, 10000);
        QCOMPARE(names(received()), (QStringList{"$identify", "$groupidentify", "columns_changed"}));
    }

    // When the switch goes off, three events are waiting: the two from signing in and the filter
    // change. None of them may be sent, neither then nor after the switch is turned on again.
    void switchingOffStopsAtOnceAndDropsTheQueue()
    {
        auto telemetry = signedIn();
        telemetry->setActive(true);
        telemetry->filtersChanged(QStringLiteral("platform"), 1);
        QVERIFY(telemetry->currentInteractionId());
        telemetry->setShareUsageStatistics(false);
        // The id goes at once, with no time passed on the clock, so requests made from now on
        // carry none either.
        QCOMPARE(telemetry->currentInteractionId(), std::nullopt);
        telemetry->columns(3);
        telemetry->flush();
        m_clock->advance(60'000ms);
        QCOMPARE(m_network->posts, 0);
        QCOMPARE(m_clock->due(), 0);
        QCOMPARE(m_settings->value(UsageTelemetry::shareSetting).toBool(), false);

        // Back on, the user is introduced again before anything else goes.
        telemetry->setShareUsageStatistics(true);
        QCOMPARE(m_settings->value(UsageTelemetry::shareSetting).toBool(), true);
        telemetry->columns(5);
        telemetry->flush();
        // Exactly three again. Had the old queue survived, its events would arrive here as well
        // and the count would not match.
        QTRY_COMPARE_WITH_TIMEOUT(received().size(), 3, 10000);
        QCOMPARE(names(received()), (QStringList{"$identify", "$groupidentify", "columns_changed"}));
    }

    // Each make() yields a temporary that is gone at the end of its line. The second object can
    // know the choice only from the settings they share.
    void choiceIsRememberedAcrossLaunches()
    {
        make()->setShareUsageStatistics(true);
        QVERIFY(make()->shareUsageStatistics());
        m_settings->clear();
        QVERIFY(!make()->shareUsageStatistics()); // off until the user says otherwise
    }

    void identityChangesResetTheUser()
    {
        auto telemetry = signedIn();
        // The same user and workspace again, so nothing is sent for it. The next call names
        // another workspace and introduces the user anew.
        telemetry->identify(QStringLiteral("usr_1"), QStringLiteral("org_1"), QStringLiteral("internal"));
        telemetry->identify(QStringLiteral("usr_1"), QStringLiteral("org_2"), std::nullopt);
        telemetry->columns(1);
        // Signing out stops later events but does not empty the queue: columns(1) is still
        // delivered and columns(2) is not. Switching sharing off, in contrast, drops the queue as
        // well.
        telemetry->identify(std::nullopt, std::nullopt, std::nullopt);
        telemetry->columns(2);
        telemetry->flush();
        // Two events for the first identity, two for the second and one column change make five.
        QTRY_COMPARE_WITH_TIMEOUT(received().size(), 5, 10000);
        const QJsonArray events = received();
        QCOMPARE(names(events), (QStringList{"$identify", "$groupidentify", "$identify", "$groupidentify",
                                             "columns_changed"}));
        const QJsonObject last = events.last()["properties"].toObject();
        QCOMPARE(last["$groups"].toObject(), (QJsonObject{{"workspace", "org_2"}}));
        QVERIFY(!last.contains("traffic_type")); // the reset forgot the old registration
    }

    void interactionIdLastsFiveSecondsAndReachesRequests()
    {
        auto telemetry = signedIn();
        // From here on ServiceRequest::make() can find the current id and put it into a header,
        // without being handed the telemetry object.
        InteractionIdSource::install(telemetry.get());
        const QUrl url(QStringLiteral("http://127.0.0.1/api/native/rpc"));
        telemetry->setActive(true);
        telemetry->screen(Feature::Menubar);
        QCOMPARE(telemetry->currentInteractionId(), std::nullopt); // the screen at launch
        telemetry->screen(Feature::Settings);
        const std::optional<QString> id = telemetry->currentInteractionId();
        QVERIFY(id && QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(*id).hasMatch());
        QCOMPARE(ServiceRequest::make(url).rawHeader("x-marlowfin-interaction"), id->toLatin1());

        // 4999 ms keep the id and the 5000th ends it, so it is valid for strictly less than five
        // seconds.
        m_clock->advance(4999ms);
        QCOMPARE(telemetry->currentInteractionId(), id);
        m_clock->advance(1ms);
        QCOMPARE(telemetry->currentInteractionId(), std::nullopt);
        QVERIFY(!ServiceRequest::make(url).hasRawHeader("x-marlowfin-interaction"));

        // With the popup closed a change is the app's own doing, not an interaction.
        telemetry->setActive(false);
        telemetry->filtersChanged(QStringLiteral("organization"), 1);
        QCOMPARE(telemetry->currentInteractionId(), std::nullopt);
        // Destroying the telemetry must also withdraw it as the installed source, otherwise the
        // next request would ask an object that no longer exists.
        telemetry.reset();
        QCOMPARE(InteractionIdSource::installed(), nullptr);
    }

    // The variable has three states: set, empty and absent. Set or empty, it overrides the
    // built-in key; only when it is absent does the built-in key count, and then just on the
    // production host.
    void projectKey_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("variable");
        QTest::addColumn<QString>("builtIn");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("available");
        QTest::newRow("environment, any server") << std::optional<QByteArray>("phc_env") << ""
                                                 << "127.0.0.1" << true;
        QTest::newRow("deployment's key on its own server") << std::optional<QByteArray>() << "phc_built_in"
                                                            << "app.marlowfin.test" << true;
        // A build that carries a key does not report when it is pointed at some other server, such
        // as a local one.
        QTest::newRow("deployment's key on another server") << std::optional<QByteArray>() << "phc_built_in"
                                                            << "127.0.0.1" << false;
        QTest::newRow("no key at all") << std::optional<QByteArray>() << ""
                                       << "app.marlowfin.test" << false;
        // This is why an empty variable must not be treated like an absent one: it is the way to
        // switch a built-in key off.
        QTest::newRow("empty variable turns the deployment's key off")
            << std::optional<QByteArray>("") << "phc_built_in"
            << "app.marlowfin.test" << false;
    }

    void projectKey()
    {
        QFETCH(std::optional<QByteArray>, variable);
        QFETCH(QString, builtIn);
        QFETCH(QString, host);
        QFETCH(bool, available);
        KeyVariable key(variable);
        auto telemetry = make(builtIn, QStringLiteral("app.marlowfin.test"));
        // Before start() the server is not known, so no key can be chosen yet and sharing is
        // unavailable in every row.
        QVERIFY(!telemetry->usageSharingAvailable());
        telemetry->start(QUrl(QStringLiteral("https://") + host + QStringLiteral("/")));
        QCOMPARE(telemetry->usageSharingAvailable(), available);
    }
};

// Timers and network access need an event loop but no display, so a QCoreApplication is enough
// here.
QTEST_GUILESS_MAIN(tst_UsageTelemetry)
#include "tst_UsageTelemetry.moc"
