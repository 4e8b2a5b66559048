/*
 * Exercises the application's state object: what it reads from the settings, what it works out for
 * display and for requests, and what it writes back. Each test row starts with an empty settings
 * file of its own, so stored values have to be seeded before the store is made. A store may come
 * back while its restore is still pending, which is enough for values computed from setters; tests
 * that depend on the remembered user, the saved lists or the title wait for the restore first.
 * Some tests then open a second store on the same settings to see what the next start would find.
 * A keychain that only records its writes shows which secrets a step touches.
 */
#include "../support/UrlSamples.h"
#include "BuildConfig.h"
#include "backend/Keychain.h"
#include "state/Store.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <limits>
#include <memory>

namespace {

class RecordingKeychain : public Keychain {
public:
    // Nothing is awaited in here, so the write is on record and the task complete in one go,
    // without a trip through the event loop.
    QCoro::Task<void> set(const QString &account, std::optional<QString> value) override
    {
        calls.append({account, value});
        co_return;
    }
    // In order of the calls. A pair whose second part is empty is a write without a value, which
    // the restore test looks for.
    QList<QPair<QString, std::optional<QString>>> calls;
};

// Has no analytics audience, so it compares equal to a user restored from a map with just id,
// email and role.
User demoUser() { return User{QStringLiteral("u1"), QStringLiteral("ada@example.com"), QStringLiteral("owner"), {}}; }

// Sets lines alone; the payload's text keeps its default, so a title seen in a test comes from the
// lines or from the signs used when there are none.
Payload payloadWithLines(const QStringList &lines)
{
    Payload payload;
    payload.lines = lines;
    return payload;
}

// The name is the id in capitals and the label is the platform with a word added, so an expected
// "A" or "facebook label" tells which field the store picked.
AdAccount account(const QString &id, const QString &platform)
{
    return AdAccount{id, id.toUpper(), platform, platform + QStringLiteral(" label")};
}

// Layout and hidden sections keep their defaults; chartVisibility sets them itself. Calls are
// written with :: because a local variable in templateValues has the same name and would hide this
// function.
DashboardTemplate dashboardTemplate(const QString &id, const QList<QStringList> &rows,
                                    std::optional<QString> line = std::nullopt)
{
    DashboardTemplate t;
    t.id = id;
    t.name = id;
    t.rows = rows;
    t.line = line;
    return t;
}

} // namespace

// Each test gets its own settings file, so nothing touches the user's real settings.
class tst_Store : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Declared after dir, so it is destroyed first and can still write its pending changes while
    // the directory exists. Stores hold a plain pointer to it and must not outlive the test that
    // made them.
    std::unique_ptr<QSettings> settings;
    // One object for the whole run, handed to the stores by address; init empties its list so that
    // the calls of one row do not count in the next.
    RecordingKeychain keychain;

    // The caller owns the store, the test class keeps the settings and the keychain. The restore
    // may still be pending on return, so a test that needs its result has to wait or use
    // restoredStore.
    std::unique_ptr<Store> makeStore()
    {
        auto store = std::make_unique<Store>(Store::Services{settings.get(), &keychain});
        return store;
    }

    std::unique_ptr<Store> restoredStore()
    {
        auto store = makeStore();
        // On a timeout QTRY_VERIFY leaves the enclosing function with a bare return, which a
        // function that returns a pointer does not allow. The lambda gives it a void function to
        // leave; the test is then marked as failed, but the store is still handed back.
        [&] { QTRY_VERIFY(!store->restoring()); }();
        return store;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows cannot
    // see each other's settings.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        settings = std::make_unique<QSettings>(dir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        keychain.calls.clear();
    }

    void defaultsWithNoStoredSettings()
    {
        auto store = makeStore();
        // The title stays empty until the restore is over, while the settings below have their
        // defaults as soon as the store is built.
        QCOMPARE(store->title(), QString());
        QCOMPARE(store->period(), QStringLiteral("today"));
        QCOMPARE(store->lineTemplate(), QStringLiteral("sales"));
        QCOMPARE(store->dashboardTemplate(), QStringLiteral("web"));
        QCOMPARE(store->refreshMinutes(), 5);
        QCOMPARE(store->maxLength(), 40);
        QCOMPARE(store->lineIndex(), 0);
        QVERIFY(store->showChart());
        QVERIFY(store->showIcon());
        QVERIFY(!store->hideData());
        QCOMPARE(store->stageMarks(), QStringLiteral("bars"));
        QCOMPARE(store->serverURL(), QString::fromLatin1(BuildConfig::webOrigin));
        QVERIFY(!store->roasBaselines());

        // Set up before the event loop gets to run, so that it catches the one step from the empty
        // title to the name shown without a user.
        QSignalSpy titleChanged(store.get(), &Store::titleChanged);
        QTRY_VERIFY(!store->restoring());
        QCOMPARE(store->title(), QStringLiteral("Marlowfin"));
        QCOMPARE(titleChanged.count(), 1);
        QVERIFY(keychain.calls.isEmpty());
    }

    void settingsPersistAcrossInstances()
    {
        {
            auto store = restoredStore();
            store->setPeriod(QStringLiteral("last_7"));
            store->setMaxLength(25);
            store->setShowIcon(false);
            store->setStageMarks(QStringLiteral("dots"));
            store->setRoasBaselines(QMap<QString, double>{{QStringLiteral("a"), 2.5}});
        }
        // Hands pending changes over to the file before a second settings object opens it by name.
        settings->sync();
        QSettings reread(settings->fileName(), QSettings::IniFormat);
        // Works without a keychain. The values are checked right after construction, so they have
        // to be loaded there and not by the later restore.
        Store store({&reread, nullptr});
        QCOMPARE(store.period(), QStringLiteral("last_7"));
        QCOMPARE(store.maxLength(), 25);
        QVERIFY(!store.showIcon());
        QCOMPARE(store.stageMarks(), QStringLiteral("dots"));
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between the macro's arguments.
        QCOMPARE(store.roasBaselines(), (QMap<QString, double>{{QStringLiteral("a"), 2.5}}));
    }

    // Cells are coloured against the baselines: one that is not a number would paint them all wrong.
    void roasBaselinesWithANonNumberAreIgnored_data()
    {
        QTest::addColumn<QVariant>("odd");
        QTest::newRow("text") << QVariant(QStringLiteral("high"));
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity());
    }
    void roasBaselinesWithANonNumberAreIgnored()
    {
        QFETCH(QVariant, odd);
        // One good entry beside the odd one: the whole map has to be refused, not just entry b, so
        // the 1.5 for a is not used either.
        settings->setValue(QStringLiteral("roasBaselines"),
                           QVariantMap{{QStringLiteral("a"), 1.5}, {QStringLiteral("b"), odd}});
        settings->sync();
        QSettings reread(settings->fileName(), QSettings::IniFormat);
        Store reading({&reread, nullptr});
        QVERIFY(!reading.roasBaselines());
        auto store = makeStore();
        QVERIFY(!store->roasBaselines());

        // The store already reads as having no baselines at this point, yet the bad value is still
        // in the settings. Setting none must remove the key all the same; a setter that stopped at
        // "nothing changed" would leave it there.
        store->setRoasBaselines(std::nullopt);
        QVERIFY(!settings->contains(QStringLiteral("roasBaselines")));
    }

    void title_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("lineIndex");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("expected");

        const QString forty(40, QLatin1Char('x'));
        QTest::newRow("picked line") << QStringList{"a", "b"} << 1 << 40 << false << false << "b";
        QTest::newRow("index beyond falls back to first") << QStringList{"a", "b"} << 5 << 40 << false << false << "a";
        QTest::newRow("negative index falls back to first") << QStringList{"a", "b"} << -1 << 40 << false << false << "a";
        // Error and loading are both on here, and the error sign wins. U+FE0E after the warning
        // sign asks for its text form instead of the coloured emoji.
        QTest::newRow("no lines, error") << QStringList{} << 0 << 40 << true << true << QString::fromUtf8("\u26A0\uFE0E");
        QTest::newRow("no lines, loading") << QStringList{} << 0 << 40 << false << true << QString::fromUtf8("\u2026");
        // The last resort when there are no lines: an en dash, shown when neither an error nor
        // loading applies.
        QTest::newRow("no lines, idle") << QStringList{} << 0 << 40 << false << false << QString::fromUtf8("\u2013");
        QTest::newRow("exactly max length") << QStringList{forty} << 0 << 40 << false << false << forty;
        // 41 characters against a limit of 40. The ellipsis counts towards the limit, so 39
        // characters stay and the result is exactly 40 long.
        QTest::newRow("one over max length")
            << QStringList{forty + "y"} << 0 << 40 << false << false << QString(39, QLatin1Char('x')) + "\u2026";
        // A family emoji is five code points and eight UTF-16 units, but one character on screen.
        const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // Eleven UTF-16 units, but four characters on screen, which just meets the limit of 4.
        // Counting units or code points would cut it.
        QTest::newRow("emoji counts once") << QStringList{family + "abc"} << 0 << 4 << false << false << family + "abc";
        // Five characters against a limit of 4: a, b and the family stay, and the ellipsis takes
        // the fourth place.
        QTest::newRow("cut keeps emoji whole")
            << QStringList{"ab" + family + "cd"} << 0 << 4 << false << false << "ab" + family + "\u2026";
        // A plain e followed by a combining accent: two code points that show as one character.
        const QString accented = QString::fromUtf8("e\u0301");
        // Three characters against a limit of 2 leave room for one and the ellipsis. Cutting by
        // code points would keep the e and lose its accent.
        QTest::newRow("cut never splits an accent")
            << QStringList{accented + accented + accented} << 0 << 2 << false << false << accented + "\u2026";
    }

    void title()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, lineIndex);
        QFETCH(int, maxLength);
        QFETCH(bool, error);
        QFETCH(bool, loading);
        QFETCH(QString, expected);

        // The title is empty before the restore ends and the application's name when there is no
        // user, so both are settled before the lines are set.
        auto store = restoredStore();
        store->setUser(demoUser());
        store->setLineIndex(lineIndex);
        store->setMaxLength(maxLength);
        store->setPayload(payloadWithLines(lines));
        if (error)
            store->setError(QStringLiteral("boom"));
        store->setLoading(loading);
        QCOMPARE(store->title(), expected);
    }

    void titleHidesDataAndFallsBackToText()
    {
        auto store = restoredStore();
        store->setUser(demoUser());
        // Has a text but no lines; lines() then offers the text as its single entry, and the title
        // follows from that.
        Payload payload;
        payload.text = QStringLiteral("$1k");
        store->setPayload(payload);
        QCOMPARE(store->lines(), QStringList{"$1k"});
        QCOMPARE(store->title(), QStringLiteral("$1k"));

        // Created after the payload is in place, so the count covers only hiding the data and the
        // loading change after it.
        QSignalSpy titleChanged(store.get(), &Store::titleChanged);
        store->setHideData(true);
        QCOMPARE(store->title(), QStringLiteral("Marlowfin"));
        QCOMPARE(titleChanged.count(), 1);
        store->setLoading(true); // no visible change, no signal
        QCOMPARE(titleChanged.count(), 1);
    }

    // The account scope sent to the service and its label on the accounts button, from the same picks.
    void scopeFromPicks_data()
    {
        QTest::addColumn<QString>("accountIds");
        QTest::addColumn<QString>("platformIds");
        QTest::addColumn<QString>("expected");
        // Picked platforms alone show their labels joined with a plus, one known account shows its
        // name, several show a count, and no known account reads "All accounts".
        QTest::addColumn<QString>("label");

        QTest::newRow("nothing picked means all") << "" << "" << "" << "All accounts";
        QTest::newRow("platform adds its accounts") << "" << "facebook" << "a,b" << "facebook label";
        // Picked as google, then facebook, but the label follows the order of the groups, in which
        // facebook comes first because account b is listed first.
        QTest::newRow("platforms in group order") << "" << "google,facebook" << "a,b,c" << "facebook label + google label";
        // Facebook has the accounts a and b. Picking a inside the picked platform narrows it to a,
        // so b is not sent.
        QTest::newRow("picked account narrows its platform") << "a" << "facebook" << "a" << "A";
        // The pick narrows its own platform only: facebook is cut down to a, while google has no
        // picked account and adds all of its own, here c.
        QTest::newRow("other platform still adds all") << "a" << "facebook,google" << "a,c" << "2 accounts";
        QTest::newRow("one account") << "c" << "" << "c" << "C";
        QTest::newRow("sorted ascending") << "c,a" << "" << "a,c" << "2 accounts";
        QTest::newRow("empty parts dropped") << ",b,,a," << "" << "a,b" << "2 accounts";
        QTest::newRow("unknown platform adds nothing") << "" << "tiktok" << "" << "All accounts";
        // An id that matches no account is still part of the scope, but the label counts known
        // accounts, so it reads as if nothing were picked.
        QTest::newRow("unknown account") << "zz" << "" << "zz" << "All accounts";
    }

    void scopeFromPicks()
    {
        QFETCH(QString, accountIds);
        QFETCH(QString, platformIds);
        QFETCH(QString, expected);
        QFETCH(QString, label);

        auto store = makeStore();
        // Deliberately out of alphabetical order, so that the sorting of the scope shows in the
        // result.
        store->setAccounts({account("b", "facebook"), account("c", "google"), account("a", "facebook")});
        store->setAccountIds(accountIds);
        store->setPlatformIds(platformIds);
        QCOMPARE(store->effectiveAccounts(), expected);
        // Without SkipEmptyParts an empty expectation would give a set holding one empty id
        // instead of an empty set.
        const QStringList parts = expected.split(',', Qt::SkipEmptyParts);
        QCOMPARE(store->accountSet(), QSet<QString>(parts.begin(), parts.end()));
        QCOMPARE(store->accountsLabel(), label);
    }

    void platformGroupsKeepFirstSeenOrder()
    {
        auto store = makeStore();
        // A google account stands between the two facebook ones. Grouping goes by platform and not
        // by neighbours, so a joins the group that b opened and comes second in it.
        store->setAccounts({account("b", "facebook"), account("c", "google"), account("a", "facebook")});
        const QList<PlatformGroup> groups = store->platformGroups();
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].id, QStringLiteral("facebook"));
        QCOMPARE(groups[0].label, QStringLiteral("facebook label"));
        QCOMPARE(groups[0].accounts.size(), 2);
        QCOMPARE(groups[0].accounts[1].id, QStringLiteral("a"));
        QCOMPARE(groups[1].id, QStringLiteral("google"));
    }

    void templateValues_data()
    {
        QTest::addColumn<QString>("dashboardTemplate");
        QTest::addColumn<QString>("lineTemplate");
        QTest::addColumn<QVariant>("expectedLine");  // null QVariant means none
        QTest::addColumn<QVariant>("expectedCards"); // null QVariant means none

        // A default QVariant is null, while one made from an empty text is not. That keeps "no
        // cards" apart from "an empty list of cards" in the table.
        const QVariant none;
        QTest::newRow("built-in line, unknown template") << "nope" << "lead_gen" << QVariant("{spend} → {leads} @ {cpl.0}") << none;
        // Neither a known template nor a line of its own: the result is none, not an empty text.
        QTest::newRow("web asks for the service's line") << "nope" << "web" << none << none;
        // A line template id that is not in the list gives the same line as "sales", the default
        // choice.
        QTest::newRow("unlisted line falls back") << "nope" << "gone" << QVariant("{spend} ({cac}/{sales}) {roas.2}x") << none;
        // A line that comes with the chosen dashboard template goes before the picked line
        // template, even where that pick alone would give none.
        QTest::newRow("template line wins over web") << "own" << "web" << QVariant("{spend}!") << QVariant("spend");
        QTest::newRow("no rows gives empty cards") << "empty" << "sales" << QVariant("{spend} ({cac}/{sales}) {roas.2}x") << QVariant("");
        // The rows are read in order as one list: spend and roas from the first, then cac from the
        // second, whose roas and spend have been seen already.
        QTest::newRow("repeated keys once") << "repeats" << "sales" << QVariant("{spend} ({cac}/{sales}) {roas.2}x") << QVariant("spend,roas,cac");
        QTest::newRow("at most twelve keys") << "many" << "sales" << QVariant("{spend} ({cac}/{sales}) {roas.2}x")
                                             << QVariant("k1,k2,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12");
    }

    void templateValues()
    {
        QFETCH(QString, dashboardTemplate);
        QFETCH(QString, lineTemplate);
        QFETCH(QVariant, expectedLine);
        QFETCH(QVariant, expectedCards);

        // Split into rows of seven and eight below, so that neither row reaches the limit of
        // twelve by itself. The limit has to count across rows: all of the first and five of the
        // second, up to k12.
        QStringList fifteen;
        for (int i = 1; i <= 15; ++i)
            fifteen.append(QStringLiteral("k%1").arg(i));
        auto store = makeStore();
        store->setTemplates({
            ::dashboardTemplate("own", {{"spend"}}, QStringLiteral("{spend}!")),
            ::dashboardTemplate("empty", {}),
            ::dashboardTemplate("repeats", {{"spend", "roas"}, {"roas", "cac", "spend"}}),
            ::dashboardTemplate("many", {fifteen.mid(0, 7), fifteen.mid(7)}),
        });
        store->setDashboardTemplate(dashboardTemplate);
        store->setLineTemplate(lineTemplate);

        const auto line = store->lineTemplateValue();
        QCOMPARE(line.has_value(), !expectedLine.isNull());
        if (line)
            QCOMPARE(*line, expectedLine.toString());
        const auto cards = store->templateCards();
        QCOMPARE(cards.has_value(), !expectedCards.isNull());
        if (cards)
            QCOMPARE(*cards, expectedCards.toString());
    }

    void cacheKeyJoinsScope()
    {
        auto store = makeStore();
        store->setActiveWorkspaceId(QStringLiteral("w1"));
        store->setTemplates({::dashboardTemplate("t", {{"spend", "roas"}})});
        store->setDashboardTemplate(QStringLiteral("t"));
        // The parts are workspace, period, accounts, line and cards. No period is passed, so the
        // current one, "today" by default, goes in; the line comes from the default line template,
        // as template t has none.
        QCOMPARE(store->key(QStringLiteral("a,b")),
                 QStringLiteral("w1|today|a,b|{spend} ({cac}/{sales}) {roas.2}x|spend,roas"));
        store->setLineTemplate(QStringLiteral("web"));
        store->setActiveWorkspaceId(std::nullopt);
        // The period passed in takes the place of the current one. A missing workspace, account
        // scope or line leaves its part empty, but the separators stay, so each part keeps its
        // position.
        QCOMPARE(store->key(QString(), QStringLiteral("last_7")), QStringLiteral("|last_7|||spend,roas"));
    }

    void currentWorkspaceNeedsAMatch()
    {
        auto store = makeStore();
        store->setWorkspaces({Workspace{"w1", "One", "owner", {}}, Workspace{"w2", "Two", "member", {}}});
        QVERIFY(!store->currentWorkspace());
        store->setActiveWorkspaceId(QStringLiteral("w2"));
        QCOMPARE(store->currentWorkspace()->name, QStringLiteral("Two"));
        // An id that matches no workspace gives none, rather than the first in the list.
        store->setActiveWorkspaceId(QStringLiteral("gone"));
        QVERIFY(!store->currentWorkspace());
    }

    void logoURL_data()
    {
        QTest::addColumn<QString>("serverURL");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // empty means none

        const QString origin = QString::fromLatin1(BuildConfig::webOrigin);
        QTest::newRow("relative against server") << "http://127.0.0.1:8080" << "/logos/a.png" << "http://127.0.0.1:8080/logos/a.png";
        QTest::newRow("absolute kept") << "http://127.0.0.1:8080" << "https://cdn.example.com/a.png" << "https://cdn.example.com/a.png";
        // The setter refuses this address, so the store stays on the built-in origin and the path
        // is resolved against that.
        QTest::newRow("invalid server falls back") << "not a url" << "/logos/a.png" << origin + "/logos/a.png";
        QTest::newRow("empty path") << "http://127.0.0.1:8080" << "" << "";
        // The bracket is never closed, so the path cannot be read as an address and no logo
        // results.
        QTest::newRow("not an address") << "http://127.0.0.1:8080" << "http://[broken" << "";
    }

    void logoURL()
    {
        QFETCH(QString, serverURL);
        QFETCH(QString, path);
        QFETCH(QString, expected);

        auto store = makeStore();
        store->setServerURL(serverURL);
        const auto url = store->logoURL(path);
        // Turns "none" into the empty text that the table uses for it.
        QCOMPARE(url ? url->toString() : QString(), expected);
    }

    // The login cookie and the sign-in code go to this address: only https, or http to this computer.
    void serverURLMustBeSecure_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("taken");

        QTest::newRow("https") << "https://eu.marlowfin.example" << true;
        QTest::newRow("https with port and path") << "https://10.0.0.5:8443/marlowfin" << true;
        // Schemes are compared without regard to case, and the address is kept as it was typed,
        // capitals included.
        QTest::newRow("https, scheme in capitals") << "HTTPS://eu.marlowfin.example" << true;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http to elsewhere in 127/8") << "http://127.8.9.10" << true;
        // A name goes wherever the resolver or a hosts file says.
        QTest::newRow("http to localhost") << "http://localhost:3000" << false;
        QTest::newRow("http to LOCALHOST") << "http://LOCALHOST" << false;
        QTest::newRow("http to ::1") << "http://[::1]:8080" << true;
        // Clearing the address is not an error: the empty text is stored and read back as it is.
        QTest::newRow("empty, back to the built-in one") << "" << true;
        QTest::newRow("http to a name") << "http://app.example.com" << false;
        QTest::newRow("http to the local network") << "http://192.168.1.2:8080" << false;
        // A check that only looked at how the host begins would let this one through.
        QTest::newRow("http to a name starting localhost") << "http://localhost.example.com" << false;
        QTest::newRow("http to every address") << "http://0.0.0.0:8080" << false;
        QTest::newRow("ftp to 127.0.0.1") << "ftp://127.0.0.1" << false;
        QTest::newRow("not an address") << "not a url" << false;
        QTest::newRow("no host") << "https://" << false;
    }

    // Whatever the text, an address the Store takes is https, or plain http to a literal loopback address.
    void serverURLProperty()
    {
        for (const QString &url : UrlSamples::around(QStringLiteral("eu.marlowfin.example"))) {
            // The rule concerns addresses that are accepted, so refused samples are passed over,
            // and so is the empty text, which has no host to check.
            if (Store::serverURLProblem(url) || url.isEmpty()) continue;
            // Strict mode does not repair faulty input, so the checks below apply to the address
            // as written.
            const QUrl parsed(url, QUrl::StrictMode);
            // Stays null for a host name, since no lookup takes place. A name can therefore not
            // count as loopback, whatever it would resolve to.
            const QHostAddress host(parsed.host());
            QVERIFY2(!parsed.host().isEmpty() &&
                         (parsed.scheme() == QLatin1String("https") ||
                          (parsed.scheme() == QLatin1String("http") && !host.isNull() && host.isLoopback())),
                     qPrintable(url));
        }
    }

    void serverURLMustBeSecure()
    {
        QFETCH(QString, url);
        QFETCH(bool, taken);
        const QString previous = QStringLiteral("https://previous.example");
        auto store = makeStore();
        // Starts from an accepted address other than the built-in one, so that keeping the
        // previous address can be told from falling back to the default.
        store->setServerURL(previous);
        // Created after the first address is set, so it counts only the change under test.
        QSignalSpy changed(store.get(), &Store::serverURLChanged);

        store->setServerURL(url);
        QCOMPARE(store->serverURL(), taken ? url : previous);
        // A refusal must not reach the settings either, or the next start would find the refused
        // address there.
        QCOMPARE(settings->value(QStringLiteral("serverURL")).toString(), taken ? url : previous);
        QCOMPARE(changed.count(), taken ? 1 : 0);
        QCOMPARE(store->error().has_value(), !taken);
        if (taken) return;
        QVERIFY2(store->error()->contains(url), qPrintable(*store->error()));
        // Requests are built on baseURL, so the old address has to stay in force there and not
        // just in the visible setting.
        QCOMPARE(store->baseURL(), QUrl(previous));

        // The next good address takes the refusal away; another error stays.
        store->setServerURL(QStringLiteral("http://127.0.0.1:9"));
        QVERIFY(!store->error());
        store->setError(QStringLiteral("Offline"));
        store->setServerURL(QStringLiteral("https://again.example"));
        QCOMPARE(store->error(), QStringLiteral("Offline"));
    }

    // An address that a hand or an older version put into the file is held to the same rule.
    void storedInsecureServerURLIsNotUsed()
    {
        // Written straight into the settings, past the setter that would refuse it.
        settings->setValue(QStringLiteral("serverURL"), QStringLiteral("http://app.example.com"));
        auto store = makeStore();
        QCOMPARE(store->baseURL(), QUrl(QString::fromLatin1(BuildConfig::webOrigin)));
        // The stored text is left untouched; it is just not used.
        QCOMPARE(settings->value(QStringLiteral("serverURL")).toString(), QStringLiteral("http://app.example.com"));
    }

    void webLineTemplateNamesTheServiceDomain()
    {
        auto store = makeStore();
        store->setServerURL(QStringLiteral("https://eu.marlowfin.example"));
        const QList<LineTemplate> rows = store->lineTemplates();
        // The count includes the "web" entry, which comes last, is labelled with the host of the
        // current server address and has no template text. Adding or removing a built-in line
        // changes this number.
        QCOMPARE(rows.size(), 8);
        QCOMPARE(rows.last().label, QStringLiteral("From eu.marlowfin.example"));
        QVERIFY(!rows.last().templateText);
    }

    void lastUser_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("audience"); // empty means none

        // Begins with a complete user and lets the given entries add to it or replace its values,
        // so {"id", 7} swaps the text for a number.
        const auto user = [](QVariantMap extra) {
            QVariantMap map{{"id", "u1"}, {"email", "ada@example.com"}, {"role", "owner"}};
            for (auto it = extra.begin(); it != extra.end(); ++it)
                map.insert(it.key(), it.value());
            return QVariant(map);
        };
        QTest::newRow("full") << user({{"analyticsAudience", "beta"}}) << true << "beta";
        QTest::newRow("empty audience is none") << user({{"analyticsAudience", ""}}) << true << "";
        QTest::newRow("no audience key") << user({}) << true << "";
        QVariantMap noRole = user({}).toMap();
        noRole.remove("role");
        // The role is required, whereas a missing audience is accepted, as the row before shows.
        QTest::newRow("no role") << QVariant(noRole) << false << "";
        // The number is not converted to text; one field of the wrong type makes the whole user
        // count as absent.
        QTest::newRow("not all strings") << user({{"id", 7}}) << false << "";
        QTest::newRow("not a dictionary") << QVariant("u1") << false << "";
    }

    void lastUser()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, present);
        QFETCH(QString, audience);

        settings->setValue(QStringLiteral("lastUser"), stored);
        auto store = makeStore();
        const auto user = store->lastUser();
        QCOMPARE(user.has_value(), present);
        if (user)
            QCOMPARE(user->analyticsAudience.value_or(QString()), audience);
    }

    void rememberUserRoundTripsAndRemoves()
    {
        auto store = restoredStore();
        User user = demoUser();
        user.analyticsAudience = QStringLiteral("beta");
        store->setUser(user);
        store->rememberUser();
        QCOMPARE(store->lastUser(), std::optional<User>(user));
        store->setUser(std::nullopt);
        // With no user set, this removes the key instead of writing an empty user, so the next
        // start has nobody to restore.
        store->rememberUser();
        QVERIFY(!settings->contains(QStringLiteral("lastUser")));
    }

    void corruptSavedListsReadAsAbsent_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");

        QTest::newRow("workspaces truncated") << "workspaceList" << QVariant(QByteArray("{\"workspaces\":[{\"workspaceId\":\"w1\",\"na"));
        QTest::newRow("workspaces wrong type") << "workspaceList" << QVariant(QByteArray("{\"workspaces\":[{\"workspaceId\":1,\"name\":\"A\",\"role\":\"r\"}]}"));
        // Well-formed JSON with an active workspace but no list: the list is required, so the
        // active id is not used alone.
        QTest::newRow("workspaces missing list") << "workspaceList" << QVariant(QByteArray("{\"active\":\"w1\"}"));
        QTest::newRow("workspaces not bytes") << "workspaceList" << QVariant(42);
        QTest::newRow("lists truncated") << "orgLists:w1" << QVariant(QByteArray("{\"accounts\":{\"accounts\":["));
        // The JSON is complete, but the account carries no platform label.
        QTest::newRow("lists bad account") << "orgLists:w1" << QVariant(QByteArray("{\"accounts\":{\"accounts\":[{\"id\":\"a\",\"name\":\"A\",\"platform\":\"facebook\"}]}}"));
    }

    void corruptSavedListsReadAsAbsent()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);

        settings->setValue(QStringLiteral("period"), QStringLiteral("last_30"));
        settings->setValue(key, stored);
        auto store = restoredStore();
        // The first condition bites only in the rows that store a workspace list; the lists of w1
        // have to read as absent in every row.
        QVERIFY(!store->savedWorkspaces() || key != "workspaceList");
        QVERIFY(!store->savedLists(QStringLiteral("w1")));
        // One unreadable value must not take the other settings down with it.
        QCOMPARE(store->period(), QStringLiteral("last_30"));
        // Reading a bad value as absent does not delete it from the settings.
        QVERIFY(settings->contains(key));
    }

    void savedWorkspacesRoundTrip()
    {
        auto store = makeStore();
        const QList<Workspace> workspaces{Workspace{"w1", "One", "owner", QStringLiteral("/logo.png")},
                                          Workspace{"w2", "Two", "member", {}}};
        store->setWorkspaces(workspaces);
        store->saveWorkspaces();
        // No workspace is active yet, and that has to come back as none, not as an empty id.
        QCOMPARE(store->savedWorkspaces(), (std::optional<SavedWorkspaces>(SavedWorkspaces{workspaces, std::nullopt})));
        store->setActiveWorkspaceId(QStringLiteral("w2"));
        store->saveWorkspaces();
        QCOMPARE(store->savedWorkspaces()->active, std::optional<QString>(QStringLiteral("w2")));
    }

    void restoreShowsRememberedUserAndLists_data()
    {
        QTest::addColumn<bool>("templateChosen");
        QTest::addColumn<QString>("expectedTemplate");

        QTest::newRow("mobile default adopted") << false << "mobile";
        QTest::newRow("user's choice kept") << true << "mine";
    }

    void restoreShowsRememberedUserAndLists()
    {
        QFETCH(bool, templateChosen);
        QFETCH(QString, expectedTemplate);

        // All of this is seeded before the store is made, because the restore is what reads it.
        settings->setValue(QStringLiteral("lastUser"),
                           QVariantMap{{"id", "u1"}, {"email", "ada@example.com"}, {"role", "owner"}});
        // Written with the same toJson that saving uses, so the test does not fix the layout of
        // the JSON.
        settings->setValue(QStringLiteral("workspaceList"),
                           SavedWorkspaces{{Workspace{"w1", "One", "owner", {}}}, QStringLiteral("w1")}.toJson());
        AdAccountList accounts;
        accounts.accounts = {account("a", "facebook"), account("b", "google")};
        accounts.stageMarks = QStringLiteral("dots");
        accounts.roasBaselines = QMap<QString, double>{{"a", 1.5}};
        DashboardTemplateList templates;
        templates.templates = {::dashboardTemplate("mobile", {{"spend"}}), ::dashboardTemplate("mine", {{"roas"}})};
        templates.mobileDefault = QStringLiteral("mobile");
        settings->setValue(QStringLiteral("orgLists:w1"), SavedLists{accounts, templates}.toJson());
        settings->setValue(QStringLiteral("accountIds"), QStringLiteral("a,gone"));
        settings->setValue(QStringLiteral("embedLink"), QStringLiteral("https://old.example/embed"));
        // Without this key no choice by the user is on record, and the restore takes the mobile
        // default from the saved lists. With it, the user's choice wins over that default.
        if (templateChosen)
            settings->setValue(QStringLiteral("dashboardTemplate"), QStringLiteral("mine"));

        auto store = restoredStore();
        QCOMPARE(store->user(), std::optional<User>(demoUser()));
        QCOMPARE(store->activeWorkspaceId(), std::optional<QString>(QStringLiteral("w1")));
        QCOMPARE(store->workspaces().size(), 1);
        QCOMPARE(store->accounts(), accounts.accounts);
        QCOMPARE(store->templates(), templates.templates);
        QCOMPARE(store->dashboardTemplate(), expectedTemplate);
        QCOMPARE(store->stageMarks(), QStringLiteral("dots"));
        QCOMPARE(store->roasBaselines(), accounts.roasBaselines);
        QCOMPARE(store->accountIds(), QStringLiteral("a")); // picks pruned to known accounts
        // The stored link does not survive the restore, and the only keychain write is one for the
        // embed password without a value.
        QCOMPARE(store->embedLink(), QString());
        QCOMPARE(keychain.calls.size(), 1);
        QCOMPARE(keychain.calls.first().first, QStringLiteral("embedPassword"));
        QVERIFY(!keychain.calls.first().second);
    }

    void customRange_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("from"); // empty means none
        QTest::addColumn<QString>("to");

        QTest::newRow("range") << "custom:2025-01-01:2025-01-31" << "2025-01-01" << "2025-01-31";
        // Both days are needed: with an empty start the whole range is refused, although the end
        // is given.
        QTest::newRow("empty start day") << "custom::2025-01-31" << "" << "";
        QTest::newRow("one day") << "custom:2025-01-01" << "" << "";
        QTest::newRow("preset") << "last_7" << "" << "";
        QTest::newRow("not custom") << "other:a:b" << "" << "";
    }

    void customRange()
    {
        QFETCH(QString, period);
        QFETCH(QString, from);
        QFETCH(QString, to);

        const auto range = Store::customRange(period);
        // An empty start in the table means that no range is expected.
        QCOMPARE(range.has_value(), !from.isEmpty());
        if (range) {
            QCOMPARE(range->first, from);
            QCOMPARE(range->second, to);
        }
    }

    void togglesKeepPicksConsistent()
    {
        auto store = restoredStore();
        store->setAccounts({account("b", "facebook"), account("c", "google"), account("a", "facebook")});
        // Toggling is a coroutine; waitFor keeps the event loop running until it is done, so that
        // the next line sees its effect.
        QCoro::waitFor(store->toggleAccount(QStringLiteral("c")));
        QCoro::waitFor(store->toggleAccount(QStringLiteral("a")));
        // Picked as c, then a, but kept sorted, so the same choice gives the same text in whatever
        // order it was made.
        QCOMPARE(store->accountIds(), QStringLiteral("a,c"));
        QCoro::waitFor(store->togglePlatform(QStringLiteral("facebook")));
        QCOMPARE(store->platformIds(), QStringLiteral("facebook"));
        QCoro::waitFor(store->togglePlatform(QStringLiteral("facebook")));
        QCOMPARE(store->platformIds(), QString());
        QCOMPARE(store->accountIds(), QStringLiteral("c")); // the platform's own picks go with it
        QCoro::waitFor(store->toggleAccount(QStringLiteral("c")));
        QCOMPARE(store->accountIds(), QString());
        store->setPlatformIds(QStringLiteral("google"));
        store->setAccountIds(QStringLiteral("a"));
        // A toggle without an account clears the accounts and the platforms together, which
        // scopeFromPicks shows to mean all accounts.
        QCoro::waitFor(store->toggleAccount(std::nullopt));
        QCOMPARE(store->accountIds(), QString());
        QCOMPARE(store->platformIds(), QString());
    }

    void chartVisibility_data()
    {
        QTest::addColumn<bool>("showChart");
        QTest::addColumn<QString>("layout"); // "-" means no layout
        QTest::addColumn<QString>("hidden"); // "-" means no hidden sections
        QTest::addColumn<bool>("visible");

        QTest::newRow("setting off") << false << "-" << "-" << false;
        QTest::newRow("plain template") << true << "-" << "-" << true;
        // The layout lists the chart and the hidden sections name it too, yet it shows: where
        // there is a layout, that decides, and the hidden sections matter only without one.
        QTest::newRow("layout with chart") << true << "tiles,chart" << "chart" << true;
        QTest::newRow("layout without chart") << true << "tiles" << "-" << false;
        // An empty layout is still a layout, one that does not list the chart. It is not the same
        // as having none.
        QTest::newRow("empty layout") << true << "" << "-" << false;
        QTest::newRow("hidden chart") << true << "-" << "chart" << false;
        QTest::newRow("hidden other") << true << "-" << "sources" << true;
    }

    void chartVisibility()
    {
        QFETCH(bool, showChart);
        QFETCH(QString, layout);
        QFETCH(QString, hidden);
        QFETCH(bool, visible);

        DashboardTemplate chosen = ::dashboardTemplate("t", {{"spend"}});
        if (layout != "-") {
            // Makes the layout present but empty, which is what separates the "empty layout" row
            // from those without a layout.
            chosen.layout = QList<DashboardTemplate::LayoutRow>{};
            // Splitting an empty text would give a row with one nameless section, so the empty
            // case adds no row at all.
            if (!layout.isEmpty())
                chosen.layout->append({1, layout.split(',')});
        }
        if (hidden != "-")
            chosen.hiddenSections = hidden.split(',');
        auto store = makeStore();
        store->setTemplates({chosen});
        store->setDashboardTemplate(QStringLiteral("t"));
        store->setShowChart(showChart);
        QCOMPARE(store->chartVisible(), visible);
    }

    void refreshTimerKeepsRunning_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("intervalMs");

        QTest::newRow("default") << 5 << 300'000;
        // Anything below one minute is raised to it. A QTimer with an interval of zero would fire
        // on every pass of the event loop.
        QTest::newRow("zero") << 0 << 60'000;
        QTest::newRow("negative") << -3 << 60'000;
        QTest::newRow("an hour") << 60 << 3'600'000;
        // 40,000 minutes are 2,400,000,000 ms, more than the 2,147,483,647 an int holds. The
        // interval stops at one day, 86,400,000 ms, and the multiplication must not overflow
        // before that limit applies.
        QTest::newRow("past an int of milliseconds") << 40'000 << 86'400'000;
        QTest::newRow("largest int") << std::numeric_limits<int>::max() << 86'400'000;
    }

    void refreshTimerKeepsRunning()
    {
        QFETCH(int, minutes);
        QFETCH(int, intervalMs);

        settings->setValue(QStringLiteral("lastUser"),
                           QVariantMap{{"id", "u1"}, {"email", "ada@example.com"}, {"role", "owner"}});
        auto store = restoredStore();
        QVERIFY(store->connected());
        store->setRefreshMinutes(minutes);
        // The timer is found as a child of the store. Exactly one may exist, so changing the
        // minutes must not leave an older timer running beside the new one.
        const QList<QTimer *> timers = store->findChildren<QTimer *>();
        QCOMPARE(timers.size(), 1);
        QVERIFY(timers.first()->isActive());
        QCOMPARE(timers.first()->interval(), intervalMs);
    }

    // Signing out forgets the saved lists and picks of every organisation, not only those opened in
    // this run, and nothing else.
    void signOutForgetsEveryOrganisation()
    {
        settings->setValue(QStringLiteral("lastUser"),
                           QVariantMap{{"id", "u1"}, {"email", "ada@example.com"}, {"role", "owner"}});
        // No workspace list is stored, so the store cannot learn about w9 or w1 from its own
        // state; the keys have to be found by their prefix in the settings.
        settings->setValue(QStringLiteral("orgLists:w9"), SavedLists{}.toJson());
        settings->setValue(QStringLiteral("accountPicks:w9"), QStringList{"a", ""});
        settings->setValue(QStringLiteral("accountPicks:w1"), QStringList{"b", "google"});
        settings->setValue(QStringLiteral("period"), QStringLiteral("last_7"));
        auto store = restoredStore();
        // The store's own coroutine, which hides the QObject function of the same name.
        QCoro::waitFor(store->disconnect());
        QVERIFY(!store->connected());
        QVERIFY(!settings->contains(QStringLiteral("lastUser")));
        for (const QString &key : settings->allKeys())
            QVERIFY2(!key.startsWith(QLatin1String("orgLists:")) && !key.startsWith(QLatin1String("accountPicks:")),
                     qPrintable(key));
        QCOMPARE(store->period(), QStringLiteral("last_7"));
    }

    // Baselines and stage marks come with an organisation's accounts; one without them does not keep
    // the previous organisation's, in this run or the next.
    void organisationWithoutBaselinesForgetsTheOthers()
    {
        auto store = restoredStore();
        AdAccountList withBaselines;
        withBaselines.accounts = {account("a", "facebook")};
        withBaselines.stageMarks = QStringLiteral("dots");
        withBaselines.roasBaselines = QMap<QString, double>{{"fe", 2.5}};
        store->keepAccounts(withBaselines);
        QCOMPARE(store->roasBaselines(), withBaselines.roasBaselines);
        QCOMPARE(store->stageMarks(), QStringLiteral("dots"));

        // Has accounts but neither stage marks nor baselines. Keeping it must clear the baselines
        // and put the marks back to "bars", instead of leaving the values from the list before.
        AdAccountList without;
        without.accounts = {account("b", "google")};
        store->keepAccounts(without);
        QCOMPARE(store->roasBaselines(), std::nullopt);
        QCOMPARE(store->stageMarks(), QStringLiteral("bars"));

        // A second store on the same settings shows what the next start would read, so values
        // cleared only in memory would turn up again here.
        auto next = makeStore();
        QCOMPARE(next->roasBaselines(), std::nullopt);
        QCOMPARE(next->stageMarks(), QStringLiteral("bars"));
    }

    void applyTemplateSync_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("templateId"); // empty: none
        QTest::addColumn<QString>("expected");   // the dashboard template afterwards
        QTest::addColumn<int>("lineIndex");

        // Switching to another template puts the line index back to 0, as the old position refers
        // to the lines of the template before.
        QTest::newRow("known template") << true << "mine" << "mine" << 0;
        QTest::newRow("unknown template ignored") << true << "gone" << "ours" << 2;
        // Not among the templates set below, yet accepted, unlike the unknown id in the row above.
        QTest::newRow("web always accepted") << true << "web" << "web" << 0;
        QTest::newRow("disabled") << false << "mine" << "ours" << 2;
        QTest::newRow("no template") << true << "" << "ours" << 2;
        // The template in use is synced again: that is no switch, so the line index stays at 2.
        QTest::newRow("already chosen") << true << "ours" << "ours" << 2;
    }

    void applyTemplateSync()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, templateId);
        QFETCH(QString, expected);
        QFETCH(int, lineIndex);

        auto store = restoredStore();
        store->setTemplates({::dashboardTemplate("ours", {{"spend"}}), ::dashboardTemplate("mine", {{"roas"}})});
        store->setDashboardTemplate(QStringLiteral("ours"));
        // Neither the default nor the value after a reset, so the last check can tell whether a
        // reset took place.
        store->setLineIndex(2);
        const TemplateSyncSetting setting{enabled, templateId.isEmpty() ? std::nullopt : std::optional<QString>(templateId)};
        store->applyTemplateSync(setting);
        // The setting is remembered as received in every row, also where it is disabled or names a
        // template that is not known.
        QCOMPARE(store->templateSync(), std::optional<TemplateSyncSetting>(setting));
        QCOMPARE(store->dashboardTemplate(), expected);
        QCOMPARE(store->lineIndex(), lineIndex);
    }

    // New baselines recolour the table already on screen.
    void newBaselinesRecolourTheTableOnScreen()
    {
        using Cell = SourcesTablePayload::Cell;
        SourcesTablePayload table;
        SourcesTablePayload::Row row;
        row.id = QStringLiteral("meta");
        // Comes with the tone "success" for a value of 1.2, so a changed tone can only stem from
        // the baselines kept later.
        row.cells = {{"funnel_blended_roas", Cell{"1.20x", "success", 1.2}}};
        table.rows = {row};
        auto store = restoredStore();
        store->setSourcesTable(table);
        QSignalSpy changes(store.get(), &Store::sourcesTableChanged);

        AdAccountList list;
        list.accounts = {account("a", "facebook")};
        // The value 1.2 lies below this baseline of 1.5, so the cell's tone has to turn from
        // "success" to "destructive".
        list.roasBaselines = QMap<QString, double>{{"funnel_blended_roas", 1.5}};
        store->keepAccounts(list);
        QCOMPARE(store->sourcesTable()->rows.at(0).cells.value("funnel_blended_roas").tone,
                 std::optional<QString>(QStringLiteral("destructive")));
        // The table already shown is updated in place and announced once, without a new table
        // being set.
        QCOMPARE(changes.size(), 1);
        store->keepAccounts(list); // the same baselines again change nothing
        QCOMPARE(changes.size(), 1);
    }

    void restoreWithoutRememberedUserIgnoresSavedWorkspaces()
    {
        // The list is valid and names an active workspace, but there is no remembered user.
        // Without one, the restore leaves the workspaces empty and the title as the plain
        // application name.
        settings->setValue(QStringLiteral("workspaceList"),
                           SavedWorkspaces{{Workspace{"w1", "One", "owner", {}}}, QStringLiteral("w1")}.toJson());
        auto store = restoredStore();
        QVERIFY(!store->user());
        QVERIFY(store->workspaces().isEmpty());
        QCOMPARE(store->title(), QStringLiteral("Marlowfin"));
    }
};

// Creates a core application without a GUI. The restore, the timers and the awaited coroutines in
// these tests need its event loop.
QTEST_GUILESS_MAIN(tst_Store)
#include "tst_Store.moc"
