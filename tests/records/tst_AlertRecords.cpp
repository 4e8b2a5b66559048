/*
 * Checks decoding of desktop notification batches and of the notification preference grid. Both
 * start from a JSON fixture: some tests decode it as it stands and compare members, while the
 * table tests apply small edits and compare the resulting error text. A separate table asks the
 * decoded preferences whether a topic is on for a channel.
 */
#include "DecodeCheck.h"
#include "records/DesktopNotificationBatch.h"
#include "records/NotificationPreferences.h"

#include <QTest>

class tst_AlertRecords : public QObject {
    Q_OBJECT

private slots:
    void batchDecodes();
    void batchEdits_data();
    void batchEdits();
    void preferenceEdits_data();
    void preferenceEdits();
    void switches_data();
    void switches();
};

void tst_AlertRecords::batchDecodes()
{
    const auto batch = DesktopNotificationBatch::fromJson(readFixture(QStringLiteral("notifications.json")));
    // This is 2^53 + 1, which a double can't hold: it would round to 9007199254740992. The check
    // fails if the cursor passes through floating point on its way in.
    QCOMPARE(batch.cursor, Q_INT64_C(9007199254740993));
    QCOMPARE(batch.now, Q_INT64_C(1718000000999));
    QCOMPARE(batch.notifications.size(), 2);
    QCOMPARE(batch.notifications[0],
             (DesktopNotification{"n-101", "w1", "Acme Co", "spend_spike", "warning", "Spend is up 40%",
                                  "Meta spend today is 40% above the 7-day average.",
                                  "/dashboard?range=today", Q_INT64_C(1718000000123)}));
    // The link is optional, so a notification without one still decodes.
    QCOMPARE(batch.notifications[1].href, std::nullopt);

    const auto empty =
        DesktopNotificationBatch::fromJson(QByteArray(R"({"notifications": [], "cursor": 42, "now": 43})"));
    // A batch with no notifications still carries its cursor and time.
    QCOMPARE(empty, (DesktopNotificationBatch{{}, 42, 43}));
}

void tst_AlertRecords::batchEdits_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("error"); // empty when it decodes

    // A braced list can't follow the << operator, so the rows pass through a function whose
    // parameters give the braces their types.
    const auto row = [](const char *name, QStringList edits, QString error) {
        QTest::newRow(name) << edits << error;
    };
    row("no now", {"-now"}, "now: is missing");
    row("no cursor", {"-cursor"}, "cursor: is missing");
    // Written with a fraction, the number is refused, not truncated to 1718000000123.
    row("fractional cursor", {"cursor=1718000000123.5"}, "cursor: expected an integer");
    row("cursor as text", {R"(cursor="1718000000123")"}, "cursor: expected an integer");
    // This is 2^64, too large for a 64-bit integer. It is reported separately from a wrong type.
    row("cursor beyond 64 bits", {"cursor=18446744073709551616"}, "cursor: is out of range");
    // Empty braces as the error mean the edit must decode; here a cursor below zero is accepted.
    row("negative cursor", {"cursor=-1"}, {});
    row("createdAt as text", {R"(notifications[1].createdAt="1718000000456")"},
        "notifications[1].createdAt: expected an integer");
    row("no href", {"-notifications[0].href"}, {});
    row("href as a number", {"notifications[0].href=1"}, "notifications[0].href: expected a string");
    row("no title", {"-notifications[1].title"}, "notifications[1].title: is missing");
    row("notifications null", {"notifications=null"}, "notifications: expected an array");
}

void tst_AlertRecords::batchEdits()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, error);
    // Parsed afresh for each row, so one row's edits can't reach the next.
    const QJsonValue fixture = JsonReader::parse(readFixture(QStringLiteral("notifications.json")));
    QCOMPARE(decodeFailure<DesktopNotificationBatch>(editJson(fixture, edits)), error);
}

void tst_AlertRecords::preferenceEdits_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("error"); // empty when it decodes

    const auto row = [](const char *name, QStringList edits, QString error) {
        QTest::newRow(name) << edits << error;
    };
    row("as sent", {}, {});
    // Empty lists and an empty object are valid, but the next row shows that "values" itself can't
    // be left out.
    row("empty grid", {"topics=[]", "channels=[]", "values={}"}, {});
    row("no values", {"-values"}, "values: is missing");
    row("switch as text", {R"(values.spend_spike.email="no")"},
        "values.spend_spike.email: expected true or false");
    row("switch as number", {"values.sync_failed.desktop=1"},
        "values.sync_failed.desktop: expected true or false");
    // Each entry in "values" must itself be an object of switches, so a single true for the whole
    // topic is refused.
    row("topic row not an object", {"values.sync_failed=true"}, "values.sync_failed: expected an object");
    row("topic without description", {"-topics[2].description"}, "topics[2].description: is missing");
    row("channel label null", {"channels[1].label=null"}, "channels[1].label: expected a string");
}

void tst_AlertRecords::preferenceEdits()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, error);
    const QJsonValue fixture =
        JsonReader::parse(readFixture(QStringLiteral("notification-preferences.json")));
    QCOMPARE(decodeFailure<NotificationPreferences>(editJson(fixture, edits)), error);
}

// Whatever the grid doesn't state counts as off: a channel absent from its row, a topic that has
// no row and a topic that isn't known at all.
void tst_AlertRecords::switches_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<bool>("on");

    QTest::newRow("on") << "spend_spike"
                        << "desktop" << true;
    QTest::newRow("off") << "spend_spike"
                         << "email" << false;
    QTest::newRow("channel missing in the row") << "sync_failed"
                                                << "email" << false;
    QTest::newRow("listed topic without a row") << "daily_digest"
                                                << "desktop" << false;
    QTest::newRow("unknown topic") << "other"
                                   << "desktop" << false;
}

void tst_AlertRecords::switches()
{
    QFETCH(QString, topic);
    QFETCH(QString, channel);
    QFETCH(bool, on);
    const auto prefs =
        NotificationPreferences::fromJson(readFixture(QStringLiteral("notification-preferences.json")));
    // Checked on each row to show that the topics are listed even where the grid holds no switches
    // for them.
    QCOMPARE(prefs.topics.size(), 3);
    QCOMPARE(prefs.channels[1], (NotificationPreferences::Channel{"email", "Email"}));
    QCOMPARE(prefs.isOn(topic, channel), on);
}

QTEST_GUILESS_MAIN(tst_AlertRecords)
#include "tst_AlertRecords.moc"
