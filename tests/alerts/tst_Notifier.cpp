/*
 * Takes the notifier through whole polls: a test puts alerts into the service's feed, moves a
 * clock by hand and looks at what the fake notification server was asked to show over the bus. The
 * service remembers each poll it saw, and its "after" is the cursor the app keeps in the settings
 * for each user, so the two can be checked against each other. Because network and bus calls end
 * in the event loop, a test waits for polling() to turn false before it reads a cursor that must
 * not move any more or gives the next tick.
 */
#include "../support/ManualClock.h"
#include "../support/UrlSamples.h"
#include "FakeNotificationServer.h"
#include "RecordingBrowser.h"
#include "SandboxProcess.h"
#include "alerts/Notifier.h"
#include "backend/API.h"
#include "backend/CookieJar.h"
#include "backend/SnapshotClient.h"
#include "platform/FreedesktopNotifications.h"
#include "state/PowerEvents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kUser = QStringLiteral("usr_demo");

// The app's alert side: settings, a signed-in network, the desktop's notifications on the test bus.
struct Desk {
    // The members below are built before this body runs, so the session cookie is in place before
    // any request goes out.
    explicit Desk(SandboxProcess &sandbox)
    {
        jar.attach(&network);
        jar.insertCookie(sandbox.sessionCookie());
    }

    // The order of these members matters: later ones take pointers to earlier ones, and
    // destruction runs backwards, so the notifier goes first and the folder last.
    QTemporaryDir folder;
    QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    CookieJar jar{nullptr};
    QNetworkAccessManager network;
    SnapshotClient snapshots{&network, folder.filePath(QStringLiteral("snapshots")), &settings};
    API api{&network, &snapshots};
    // The notifier's time: a test makes a minute pass with advance() instead of waiting for it.
    ManualClock clock{ManualClock::noonOfOneDay()};
    RecordingBrowser browser;
    PowerEvents power;
    // Uses the default session connection while the fake server has one of its own, so calls
    // really cross the bus.
    FreedesktopNotifications center{QDBusConnection::sessionBus(), QStringLiteral("marlowfin-menubar"),
                                    QString()};
    Notifier notifier{{.settings = &settings,
                       .api = &api,
                       .center = &center,
                       .browser = &browser,
                       .power = &power,
                       .clock = &clock}};

    // Gives 0 when nothing is stored for the user, which the tests read as "has not polled here
    // yet".
    qint64 cursor(const QString &user = kUser) const
    {
        return settings.value(Notifier::cursorPrefix + user).toLongLong();
    }
};

} // namespace

// Polling the service's alert feed and showing the alerts through a notification service on the bus.
class tst_Notifier : public QObject {
    Q_OBJECT

    // One per test: the alerts a test adds stay in the service's feed.
    std::unique_ptr<SandboxProcess> m_sandboxProcess;
    std::unique_ptr<FakeNotificationServer> m_server;
    std::unique_ptr<Desk> m_desk;

    SandboxProcess &sandbox() { return *m_sandboxProcess; }

    // The "after" of every alert poll the service saw, in order.
    QList<qint64> afters()
    {
        QList<qint64> found;
        for (const QJsonValue &entry : sandbox().requests(QStringLiteral("/api/native/rpc"))) {
            const QJsonObject body =
                QJsonDocument::fromJson(entry[QStringLiteral("body")].toString().toUtf8()).object();
            // The operations share one path, so the polls are picked out by the `op` in the body.
            if (body[QStringLiteral("op")].toString() == QLatin1String("notifications.desktop"))
                found.append(body[QStringLiteral("args")][QStringLiteral("after")].toInteger());
        }
        return found;
    }

    QStringList summaries() const
    {
        QStringList found;
        // Without as_const the loop would run over a non-const list, which may detach and copy it.
        for (const auto &notification : std::as_const(m_server->notifications))
            found.append(notification.summary);
        return found;
    }

    // The service's own time, which is separate from the clock in Desk.
    qint64 serviceNow() { return sandbox().state()[QStringLiteral("now")].toInteger(); }

    // Starts polling as if this user had polled before on this computer, so the first poll posts.
    void startWithCursor()
    {
        // One below the service's present, so an alert injected just before, as in clickOpens(),
        // still lies past the cursor and is posted.
        m_desk->settings.setValue(Notifier::cursorPrefix + kUser, serviceNow() - 1);
        m_desk->notifier.start(sandbox().baseUrl(), kUser);
    }

    void injectAlert(const QString &title, const QJsonObject &fields = {})
    {
        QJsonObject alert = fields;
        // Set last, so it wins over a title in `fields`.
        alert.insert(QStringLiteral("title"), title);
        QVERIFY(!sandbox().injectAlert(alert).isEmpty());
    }

private slots:
    void init()
    {
        m_sandboxProcess = std::make_unique<SandboxProcess>();
        QVERIFY2(sandbox().isRunning(), qPrintable(sandbox().errorString()));
        m_server = std::make_unique<FakeNotificationServer>();
        // The service is on the bus before the app side is built, so a test that wants none has to
        // stop it itself.
        QVERIFY(m_server->start());
        m_desk = std::make_unique<Desk>(sandbox());
    }

    void cleanup()
    {
        // The reverse of init(): the app side goes while the notification server and the feed it
        // talks to still exist.
        m_desk.reset();
        m_server.reset();
        m_sandboxProcess.reset();
    }

    void firstPollIsSilentThenEveryAlertPostsInOrder()
    {
        // In the feed before any poll. With no cursor stored the first poll only records one, so
        // this alert must not be shown.
        injectAlert(QStringLiteral("From before"));
        m_desk->notifier.start(sandbox().baseUrl(), kUser);
        QTRY_VERIFY(m_desk->cursor() != 0);
        // Without a cursor the poll asks from the present moment of Desk's clock.
        QCOMPARE(afters(), QList<qint64>{m_desk->clock.now().toMSecsSinceEpoch()});
        QCOMPARE(m_desk->notifier.authorization(), Notifier::Authorization::Allowed);
        const qint64 first = m_desk->cursor();

        injectAlert(QStringLiteral("One"),
                    {{QStringLiteral("workspaceName"), QStringLiteral("Harbor")},
                     {QStringLiteral("body"), QStringLiteral("Attributed to Search.")}});
        injectAlert(QStringLiteral("Two"));
        m_desk->clock.advance(60'000ms);
        // The server keeps all it was sent, so a count of two also shows that the alert from
        // before was not posted.
        QTRY_COMPARE(m_server->notifications.size(), 2);
        QCOMPARE(summaries(), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
        QTRY_VERIFY(m_desk->cursor() > first);
        // The second poll goes on from the cursor the first one stored, not from the clock.
        QCOMPARE(afters().last(), first);

        const auto &one = m_server->notifications.first();
        // The workspace name comes first and the alert's text follows on a line of its own.
        QCOMPARE(one.body, QStringLiteral("Harbor\nAttributed to Search."));
        QCOMPARE(one.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("marlowfin-menubar"));
        // By the notification specification, `default` is the action a click on the notification
        // itself invokes; without it no such click would be reported.
        QVERIFY(one.actions.contains(QStringLiteral("default")));
    }

    void failedPollKeepsTheCursor()
    {
        startWithCursor();
        QTRY_COMPARE(afters().size(), 1);
        QTRY_VERIFY(!m_desk->notifier.polling());
        // Read after the starting poll has ended, so only the polls below could still change it.
        const qint64 cursor = m_desk->cursor();

        injectAlert(QStringLiteral("Retried"));
        // This fault answers one poll and is then used up, so the tick after it gets through.
        sandbox().injectFault({{QStringLiteral("path"), QStringLiteral("/api/native/rpc")},
                               {QStringLiteral("op"), QStringLiteral("notifications.desktop")},
                               {QStringLiteral("status"), 503}});
        m_desk->clock.advance(60'000ms);
        QTRY_COMPARE(afters().size(), 2);
        QTRY_VERIFY(!m_desk->notifier.polling());
        QCOMPARE(m_desk->cursor(), cursor);
        QVERIFY(m_server->notifications.isEmpty());

        m_desk->clock.advance(60'000ms);
        QTRY_COMPARE(m_server->notifications.size(), 1);
        // Leaving out the starting poll, both later ones ask from the same cursor. That is how the
        // alert missed by the failed poll comes with the next; a cursor moved on failure would
        // lose it.
        QCOMPARE(afters().mid(1), (QList<qint64>{cursor, cursor}));
    }

    void signingOutDuringAPollPostsNothing()
    {
        startWithCursor();
        QTRY_VERIFY(!m_desk->notifier.polling());
        QTRY_COMPARE(afters().size(), 1);
        const qint64 cursor = m_desk->cursor();

        injectAlert(QStringLiteral("For the user who left"));
        sandbox().injectFault({{QStringLiteral("path"), QStringLiteral("/api/native/rpc")},
                               {QStringLiteral("op"), QStringLiteral("notifications.desktop")},
                               {QStringLiteral("mode"), QStringLiteral("delay")},
                               {QStringLiteral("held"), true}});
        // The service has this poll but holds its answer back, so the user leaves while an alert
        // is on its way.
        m_desk->clock.advance(60'000ms);
        QTRY_COMPARE(afters().size(), 2);
        // A wake while the poll waits asks for no second one.
        m_desk->notifier.pollOnce();
        // An answer that arrives after this must neither post nor move the cursor, so the alert is
        // not marked as seen for a user who never saw it.
        m_desk->notifier.stop(false);
        sandbox().releaseHeld();
        QTRY_VERIFY(!m_desk->notifier.polling());
        // Still two, so the pollOnce() above sent nothing.
        QCOMPARE(afters().size(), 2);
        QVERIFY(m_server->notifications.isEmpty());
        QCOMPARE(m_desk->cursor(), cursor);

        // Stopped: the minute passes without a poll.
        m_desk->clock.advance(60'000ms);
        QVERIFY(!m_desk->notifier.polling());
    }

    // A burst shows a handful and one summary; every text is cut to a length a desktop can show.
    void aBurstShowsAFewAndASummary()
    {
        startWithCursor();
        QTRY_VERIFY(!m_desk->notifier.polling());
        // The made-up answer uses the service's time, so its alerts and its cursor lie past the
        // one stored at the start.
        const qint64 now = serviceNow();
        QJsonArray alerts;
        for (int n = 0; n < 500; ++n)
            alerts.append(
                QJsonObject{{"id", QStringLiteral("alr_burst_%1").arg(n)},
                            {"workspaceId", "org_1"},
                            {"workspaceName", QString(200, QLatin1Char('W'))},
                            {"topic", "new_sale"},
                            {"severity", "info"},
                            {"title", QStringLiteral("Sale %1 ").arg(n) + QString(300, QLatin1Char('t'))},
                            {"body", QString(2000, QLatin1Char('b'))},
                            {"href", "/dashboard"},
                            {"createdAt", now + n}});
        // Answering with cursor `now + 500` puts it past the last alert, which is dated `now +
        // 499`.
        const QJsonObject answer{
            {"data", QJsonObject{{"notifications", alerts}, {"cursor", now + 500}, {"now", now}}}};
        sandbox().injectFault({{QStringLiteral("path"), QStringLiteral("/api/native/rpc")},
                               {QStringLiteral("op"), QStringLiteral("notifications.desktop")},
                               {QStringLiteral("status"), 200},
                               {QStringLiteral("body"), QString::fromUtf8(QJsonDocument(answer).toJson())}});
        m_desk->clock.advance(60'000ms);
        // The cursor moves past all 500, including those only counted in the summary, so the next
        // poll does not bring them again.
        QTRY_COMPARE(m_desk->cursor(), now + 500);
        // The one on top of the limit is the summary.
        QCOMPARE(m_server->notifications.size(), Notifier::maxPostsPerPoll + 1);
        for (int n = 0; n < Notifier::maxPostsPerPoll; ++n) {
            const auto &shown = m_server->notifications.at(n);
            QVERIFY(shown.summary.startsWith(QStringLiteral("Sale %1 ").arg(n)));
            // The ellipsis counts towards the limit: the text is exactly that long and U+2026 is
            // its last character.
            QCOMPARE(shown.summary.size(), Notifier::maxTitleLength);
            QVERIFY(shown.summary.endsWith(QChar(0x2026)));
            // The 1 is the line break between the workspace name and the alert's text.
            QVERIFY(shown.body.size() <= Notifier::maxSubtitleLength + 1 + Notifier::maxBodyLength);
        }
        // If the limit were 5, this would read "And 495 more alerts".
        QCOMPARE(m_server->notifications.last().summary,
                 QStringLiteral("And %1 more alerts").arg(500 - Notifier::maxPostsPerPoll));

        // The summary opens the dashboard.
        QVERIFY(m_server->click(m_server->notifications.last().id));
        QTRY_COMPARE(m_desk->browser.opened,
                     QList<QUrl>{sandbox().baseUrl().resolved(QUrl(QStringLiteral("dashboard")))});
    }

    // The service may send an alert again (a retried delivery): it replaces its notification.
    void aRepeatedAlertReplacesItsNotification()
    {
        injectAlert(QStringLiteral("Spend pacing"), {{QStringLiteral("id"), QStringLiteral("alr_same")}});
        startWithCursor();
        QTRY_COMPARE(m_server->notifications.size(), 1);
        QTRY_VERIFY(!m_desk->notifier.polling());
        // The same alert id with another title, as a second alert in the feed.
        injectAlert(QStringLiteral("Spend pacing, updated"),
                    {{QStringLiteral("id"), QStringLiteral("alr_same")}});
        m_desk->clock.advance(60'000ms);
        // The server only counts a replacement when it gets back an id it gave out, so the
        // notifier side has to remember which notification belongs to which alert.
        QTRY_COMPARE(m_server->replaced, 1);
        QCOMPARE(summaries(), QStringList{QStringLiteral("Spend pacing, updated")});
    }

    // A desktop need not say when a notification goes: the oldest are forgotten, and a click on one
    // of them opens nothing.
    void postedNotificationsAreBounded()
    {
        const QUrl base = sandbox().baseUrl();
        // One more than the limit is posted on purpose: if it were 3, alerts 0 to 3 would go out
        // and just number 0 would be forgotten.
        for (int n = 0; n <= FreedesktopNotifications::maxTracked; ++n) {
            auto posting = m_desk->center.post({QStringLiteral("alr_%1").arg(n),
                                                QStringLiteral("Alert %1").arg(n), QString(), QString(),
                                                base.resolved(QUrl(QStringLiteral("reports/%1").arg(n)))});
            // Waiting for each post settles which one is the oldest.
            QVERIFY(QCoro::waitFor(posting));
        }
        QCOMPARE(m_server->notifications.size(), FreedesktopNotifications::maxTracked + 1);
        // The forgotten one is clicked first. The bus keeps the order of one sender's signals, so
        // once the second click has opened its page the first has been handled too, and a count of
        // one shows it opened nothing.
        QVERIFY(m_server->click(m_server->notifications.first().id));
        QVERIFY(m_server->click(m_server->notifications.last().id));
        QTRY_COMPARE(m_desk->browser.opened.size(), 1);
        QCOMPARE(m_desk->browser.opened.first(),
                 base.resolved(QUrl(QStringLiteral("reports/%1").arg(FreedesktopNotifications::maxTracked))));
    }

    // A later run cannot hear a click on them, so quitting takes its notifications along; other
    // programs' stay.
    void quittingWithdrawsItsNotifications()
    {
        for (const QString &id : {QStringLiteral("alr_1"), QStringLiteral("alr_2")}) {
            auto posting = m_desk->center.post({id, id, QString(), QString(), std::nullopt});
            QVERIFY(QCoro::waitFor(posting));
        }
        // Called directly and not through `center`, so the app side never learns this id, as with
        // another program's notification.
        const uint other = m_server->Notify(QStringLiteral("Mail"), 0, QString(), QStringLiteral("Inbox"),
                                            QString(), {}, {}, -1);
        QCOMPARE(m_server->notifications.size(), 3);
        // The service here shares the test's thread, so it reads the calls once the quit's wait ends.
        m_desk->center.withdrawAll(std::chrono::milliseconds(100));
        // Two of three go; the one left must be the notification the app did not post.
        QTRY_COMPARE(m_server->notifications.size(), 1);
        QCOMPARE(m_server->notifications.first().id, other);
    }

    // Whatever the link, a click goes nowhere but the service's own origin.
    void destinationStaysOnTheOrigin()
    {
        const QUrl base(QStringLiteral("https://app.marlowfin.example/"));
        for (const QString &href : UrlSamples::around(base.host())) {
            const std::optional<QUrl> target = Notifier::destination(base, href);
            // Refusing a link is a fine outcome here; only the accepted ones have to prove where
            // they lead.
            if (!target) continue;
            // port(443) gives 443 when the URL names no port, so a missing port and an explicit
            // 443 both pass while 8443 fails.
            QVERIFY2(target->scheme() == QLatin1String("https") && target->host() == base.host() &&
                         target->port(443) == 443 && target->userInfo().isEmpty(),
                     qPrintable(href + QStringLiteral(" -> ") + target->toString()));
        }
    }

    void noTicksWhileTheDisplaysSleep()
    {
        startWithCursor();
        QTRY_VERIFY(!m_desk->notifier.polling());
        // Raised by hand in place of a real display going dark.
        emit m_desk->power.displaysSlept();
        m_desk->clock.advance(60'000ms);
        // A tick starts its poll within advance(), as the last check of this test relies on, so
        // false here means that no poll was begun.
        QVERIFY(!m_desk->notifier.polling());
        emit m_desk->power.displaysWoke();
        m_desk->clock.advance(60'000ms);
        // No event loop has run since the tick, so the poll cannot have ended yet and needs no
        // waiting for.
        QVERIFY(m_desk->notifier.polling());
    }

    void usersKeepSeparateCursors()
    {
        const QString other = QStringLiteral("usr_sam");
        // Gives the first user a cursor without posting anything.
        m_desk->notifier.start(sandbox().baseUrl(), kUser);
        QTRY_VERIFY(m_desk->cursor() != 0);
        QTRY_VERIFY(!m_desk->notifier.polling());
        const qint64 mine = m_desk->cursor();

        injectAlert(QStringLiteral("Waiting for the first user"));
        // Switches users without a stop() in between, so start() alone has to change whose cursor
        // is used.
        m_desk->notifier.start(sandbox().baseUrl(), other);
        QTRY_VERIFY(m_desk->cursor(other) != 0);
        QTRY_VERIFY(!m_desk->notifier.polling());
        // The other user's first poll on this computer: silent, and the first user's cursor stays.
        QVERIFY(m_server->notifications.isEmpty());
        QCOMPARE(m_desk->cursor(), mine);

        m_desk->notifier.start(sandbox().baseUrl(), kUser);
        // The alert came in before the other user's poll, yet it is still new to the first user,
        // whose own cursor had not moved.
        QTRY_COMPARE(summaries(), QStringList{QStringLiteral("Waiting for the first user")});
        QCOMPARE(afters().last(), mine);
    }

    void clickOpens_data()
    {
        QTest::addColumn<QJsonValue>("href");
        QTest::addColumn<QString>("opened"); // relative to the service
        QTest::newRow("a page of the service") << QJsonValue(QStringLiteral("/reports?workspace=org_harbor"))
                                               << QStringLiteral("reports?workspace=org_harbor");
        // A link that leads off the service does not make the click useless: the dashboard opens
        // instead.
        QTest::newRow("another site")
            << QJsonValue(QStringLiteral("https://elsewhere.example/login")) << QStringLiteral("dashboard");
        QTest::newRow("no link") << QJsonValue(QJsonValue::Null) << QStringLiteral("dashboard");
    }
    void clickOpens()
    {
        QFETCH(QJsonValue, href);
        QFETCH(QString, opened);
        injectAlert(QStringLiteral("Click me"), {{QStringLiteral("href"), href}});
        startWithCursor();
        // The event loop has not run since start(), so this is still the value startWithCursor()
        // stored.
        const qint64 before = m_desk->cursor();
        QTRY_COMPARE(m_server->notifications.size(), 1);
        // The cursor moves once the batch is posted, so the notification's id is known by then.
        QTRY_VERIFY(m_desk->cursor() > before);
        // Posting alone must open nothing; that takes a click.
        QVERIFY(m_desk->browser.opened.isEmpty());

        // Someone else's notification is not ours to open.
        QVERIFY(m_server->click(m_server->notifications.first().id + 1));
        QVERIFY(m_server->click(m_server->notifications.first().id));
        // The click with the unknown id was sent first and so handled first; one opened page means
        // that it was ignored.
        QTRY_COMPARE(m_desk->browser.opened.size(), 1);
        QCOMPARE(m_desk->browser.opened.first(), sandbox().baseUrl().resolved(QUrl(opened)));
    }

    void notificationText_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("sound");
        // What the workspace name and the alert's text in notificationText() give when joined,
        // with special characters left alone.
        const QString body = QStringLiteral("Ads & <Co>\nSpend <b>doubled</b>");
        QTest::newRow("plain text") << QStringList{QStringLiteral("body")} << body << QString();
        // A service with `body-markup` reads the body as markup, so `&`, `<` and `>` have to be
        // escaped to show as typed; without it the entities themselves would be seen.
        QTest::newRow("markup is escaped")
            << QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
            << QStringLiteral("Ads &amp; &lt;Co&gt;\nSpend &lt;b&gt;doubled&lt;/b&gt;") << QString();
        QTest::newRow("sound where it plays") << QStringList{QStringLiteral("body"), QStringLiteral("sound")}
                                              << body << FreedesktopNotifications::soundName;
    }
    void notificationText()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        QFETCH(QString, sound);
        // Set before polling starts, so the notification is made for these capabilities.
        m_server->capabilities = capabilities;
        injectAlert(QStringLiteral("Spend <pacing>"),
                    {{QStringLiteral("workspaceName"), QStringLiteral("Ads & <Co>")},
                     {QStringLiteral("body"), QStringLiteral("Spend <b>doubled</b>")}});
        startWithCursor();
        QTRY_COMPARE(m_server->notifications.size(), 1);
        const auto &posted = m_server->notifications.first();
        // The summary is the same in each row: only the body may carry markup, so escaping here
        // would show up as text.
        QCOMPARE(posted.summary, QStringLiteral("Spend <pacing>"));
        QCOMPARE(posted.body, body);
        // A missing hint reads as an empty string, which is what the rows without sound expect.
        QCOMPARE(posted.hints.value(QStringLiteral("sound-name")).toString(), sound);
        QCOMPARE(posted.appName, QStringLiteral("Marlowfin"));
    }

    // No service on the bus is not a refusal: nobody could allow anything. Sounds are only what the
    // service says it plays.
    void authorizationFollowsTheService_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<Notifier::Authorization>("authorization");
        QTest::addColumn<bool>("sounds");
        using A = Notifier::Authorization;
        const QStringList plain{QStringLiteral("actions"), QStringLiteral("body")};
        const QStringList withSound = plain + QStringList{QStringLiteral("sound")};
        QTest::newRow("no service") << false << false << plain << A::NoService << false;
        QTest::newRow("service without sound") << true << false << plain << A::Allowed << false;
        QTest::newRow("service with sound") << true << false << withSound << A::Allowed << true;
        // The service lists sound, but the error takes the place of its list, so no sounds may be
        // promised.
        QTest::newRow("refusing service") << true << true << withSound << A::Denied << false;
    }
    void authorizationFollowsTheService()
    {
        QFETCH(bool, running);
        QFETCH(bool, refuse);
        QFETCH(QStringList, capabilities);
        QFETCH(Notifier::Authorization, authorization);
        QFETCH(bool, sounds);
        // init() started the server, so the row without one has to take its name off the bus
        // again.
        if (!running) m_server->stop();
        m_server->refuse = refuse;
        m_server->capabilities = capabilities;
        // Set up before the refresh, as a change signalled during the call would otherwise be
        // missed.
        QSignalSpy changed(&m_desk->notifier, &Notifier::authorizationChanged);
        m_desk->notifier.refreshAuthorization();
        // The bus may already know the service is gone, and the refresh then ends before a wait begins.
        QTRY_VERIFY(!changed.isEmpty());
        QCOMPARE(m_desk->notifier.authorization(), authorization);
        QCOMPARE(m_desk->notifier.sounds(), sounds);
    }

    void serviceComingAndGoingIsNoticed()
    {
        // Starts from a bus without the service, so the first state has to come from the refresh.
        m_server->stop();
        QSignalSpy changed(&m_desk->notifier, &Notifier::authorizationChanged);
        m_desk->notifier.refreshAuthorization();
        QTRY_COMPARE(m_desk->notifier.authorization(), Notifier::Authorization::NoService);

        // The service starting later is noticed without asking.
        QVERIFY(m_server->start());
        QTRY_COMPARE(m_desk->notifier.authorization(), Notifier::Authorization::Allowed);
        m_server->stop();
        QTRY_COMPARE(m_desk->notifier.authorization(), Notifier::Authorization::NoService);
        // One change each to NoService, to Allowed and back to NoService; a repeated signal for
        // the same state would make it more.
        QCOMPARE(changed.count(), 3);

        // Another service that allows as well but plays sounds changes what the user is told.
        m_server->capabilities.append(QStringLiteral("sound"));
        QVERIFY(m_server->start());
        // The authorization is Allowed for both services, so the wait is on sounds, the part that
        // differs.
        QTRY_VERIFY(m_desk->notifier.sounds());
        QCOMPARE(m_desk->notifier.authorization(), Notifier::Authorization::Allowed);
    }

    void systemSettingsCommand_data()
    {
        QTest::addColumn<QString>("desktop"); // as in XDG_CURRENT_DESKTOP
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("command"); // empty: none known
        const QStringList both{QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings")};
        QTest::newRow("GNOME") << "GNOME" << both << QStringList{"gnome-control-center", "notifications"};
        // XDG_CURRENT_DESKTOP can list several names separated by colons, so GNOME has to be found
        // among them and not only as the whole value.
        QTest::newRow("Ubuntu's GNOME")
            << "ubuntu:GNOME" << both << QStringList{"gnome-control-center", "notifications"};
        QTest::newRow("KDE") << "KDE" << both << QStringList{"systemsettings", "kcm_notifications"};
        QTest::newRow("KDE before Plasma 6") << "KDE" << QStringList{QStringLiteral("systemsettings5")}
                                             << QStringList{"systemsettings5", "kcm_notifications"};
        // A settings program of another desktop is installed but must not be opened in its place.
        QTest::newRow("GNOME without its settings")
            << "GNOME" << QStringList{QStringLiteral("systemsettings")} << QStringList();
        QTest::newRow("another desktop") << "XFCE" << both << QStringList();
        QTest::newRow("no desktop") << "" << both << QStringList();
    }
    void systemSettingsCommand()
    {
        QFETCH(QString, desktop);
        QFETCH(QStringList, installed);
        QFETCH(QStringList, command);
        // What is installed is passed in as a function, so the result does not depend on the
        // computer running the test.
        const auto found = FreedesktopNotifications::settingsCommand(
            desktop, [&installed](const QString &program) { return installed.contains(program); });
        // Program and arguments are joined into one list, and no command becomes an empty list, so
        // one comparison covers both cases.
        QCOMPARE(found ? QStringList{found->program} + found->arguments : QStringList(), command);
    }

    void destination_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("expected"); // empty: none
        const QString base = QStringLiteral("https://app.marlowfin.test/");
        QTest::newRow("path") << base << "/dashboard?workspace=w1&alert=a1"
                              << "https://app.marlowfin.test/dashboard?workspace=w1&alert=a1";
        QTest::newRow("relative path") << base << "reports/7"
                                       << "https://app.marlowfin.test/reports/7";
        QTest::newRow("absolute, same origin") << base << "https://app.marlowfin.test/x"
                                               << "https://app.marlowfin.test/x";
        // Naming the scheme's default port is still the same origin, and the port stays in the URL
        // as written.
        QTest::newRow("explicit default port") << base << "https://app.marlowfin.test:443/x"
                                               << "https://app.marlowfin.test:443/x";
        QTest::newRow("another host") << base << "https://evil.example/x"
                                      << "";
        // Begins with the service's full host name, so comparing only the start of the host would
        // let it through.
        QTest::newRow("a look-alike host") << base << "https://app.marlowfin.test.evil.example/x"
                                           << "";
        // Starts with a slash like a path, but resolving it replaces the host and keeps only the
        // scheme.
        QTest::newRow("scheme-relative") << base << "//evil.example/x"
                                         << "";
        QTest::newRow("another port") << base << "https://app.marlowfin.test:8443/x"
                                      << "";
        QTest::newRow("plain http") << base << "http://app.marlowfin.test/x"
                                    << "";
        QTest::newRow("script") << base << "javascript:alert(1)"
                                << "";
        QTest::newRow("not a URL") << base << "/a b\\c"
                                   << "";
        // Plain http is accepted when the service itself is reached that way: the link is held to
        // the scheme and port of its base, not to fixed ones.
        QTest::newRow("local service") << "http://127.0.0.1:4100/"
                                       << "/dashboard"
                                       << "http://127.0.0.1:4100/dashboard";
    }
    void destination()
    {
        QFETCH(QString, base);
        QFETCH(QString, href);
        QFETCH(QString, expected);
        const std::optional<QUrl> found = Notifier::destination(QUrl(base), href);
        // No destination compares as an empty string, which is how the rows write "none".
        QCOMPARE(found ? found->toString() : QString(), expected);
        // An alert without a link has no destination, whatever the base.
        QVERIFY(!Notifier::destination(QUrl(base), std::nullopt));
    }
};

// Bus and network need an event loop, but no window is shown.
QTEST_GUILESS_MAIN(tst_Notifier)
#include "tst_Notifier.moc"
