/*
 * Checks how the account, workspace, template and settings records decode, write themselves back,
 * compare and hash. The decode table names a record and gives its JSON and expected error, and a
 * dispatcher picks the matching type at run time. The remaining tests build or decode records
 * directly and look at their members, their written keys or a full round trip. Expected errors
 * carry the path to the bad value, with array indexes counted from zero.
 */
#include "DecodeCheck.h"
#include "records/APIError.h"
#include "records/AdAccountList.h"
#include "records/BudgetProgressSetting.h"
#include "records/DashboardTemplateList.h"
#include "records/MeResponse.h"
#include "records/TemplateSyncSetting.h"
#include "records/WorkspaceList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table first,
// and its partner then runs once for each row.
class tst_AccountRecords : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void resolvedUser_data();
    void resolvedUser();
    void workspaceListWithoutCurrentId();
    void minimalTemplateWritesOnlyItsRequiredKeys();
    void roundTrips();
    void hashingAgreesWithEquality();
    void apiErrorShowsItsMessageOnly();
};

// A data row can only carry the type as text, so this maps the name to a template instance. A new
// record needs a line here before rows can use it.
static QString failure(const QString &record, const QByteArray &json)
{
    if (record == "User") return decodeFailure<User>(json);
    if (record == "MeResponse") return decodeFailure<MeResponse>(json);
    if (record == "WorkspaceList") return decodeFailure<WorkspaceList>(json);
    if (record == "AdAccountList") return decodeFailure<AdAccountList>(json);
    if (record == "DashboardTemplate") return decodeFailure<DashboardTemplate>(json);
    if (record == "DashboardTemplateList") return decodeFailure<DashboardTemplateList>(json);
    if (record == "TemplateSyncSetting") return decodeFailure<TemplateSyncSetting>(json);
    if (record == "BudgetProgressSetting") return decodeFailure<BudgetProgressSetting>(json);
    // Aborts on a misspelt name, which could otherwise pass for a decoding result. qFatal doesn't
    // return, so no value is needed after it.
    qFatal("unknown record %s", qPrintable(record));
}

void tst_AccountRecords::decode_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error"); // empty when it decodes

    // The closing brace is left off on purpose: each row adds either "}" or more keys followed by
    // "}".
    const QByteArray user = R"({"id": "u1", "email": "a@b.co", "role": "owner")";
    QTest::newRow("user") << "User" << user + "}" << QString();
    // Null in an optional key counts as absent, while null in a required one is a type error, as
    // the row with the null role shows.
    QTest::newRow("user, audience null") << "User" << user + R"(, "analyticsAudience": null})" << QString();
    // Keys are matched by exact case, so the numeric "Email" is an unknown key and is ignored
    // instead of clashing with "email".
    QTest::newRow("user, extra keys") << "User" << user + R"(, "Email": 1, "extra": {}})" << QString();
    QTest::newRow("user, no email") << "User" << QByteArray(R"({"id": "u1", "role": "owner"})")
                                    << "email: is missing";
    QTest::newRow("user, numeric id")
        << "User" << QByteArray(R"({"id": 1, "email": "a", "role": "r"})") << "id: expected a string";
    QTest::newRow("user, audience number") << "User" << user + R"(, "analyticsAudience": 2})"
                                           << "analyticsAudience: expected a string";
    // A failure at the root has no path, so the message stands without a key in front.
    QTest::newRow("user, not an object") << "User" << QByteArray(R"(["u1"])") << "expected an object";
    QTest::newRow("user, null") << "User" << QByteArray("null") << "expected an object";

    // The first added brace closes the user and the second closes the object around it.
    QTest::newRow("me") << "MeResponse"
                        << R"({"user": )" + user + "}}" << QString();
    QTest::newRow("me, no user") << "MeResponse" << QByteArray(R"({"analyticsAudience": "x"})")
                                 << "user: is missing";
    // The nested record's own error gains the outer key as a prefix: "role" inside "user" is
    // reported as "user.role".
    QTest::newRow("me, user role null")
        << "MeResponse" << QByteArray(R"({"user": {"id": "u", "email": "e", "role": null}})")
        << "user.role: expected a string";

    // The first workspace is valid even with a null logo, so the error must point to index 1,
    // where the name is absent.
    QTest::newRow("workspaces, second bad")
        << "WorkspaceList"
        << QByteArray(R"({"workspaces": [{"workspaceId": "w1", "name": "A", "role": "owner", "logoUrl": null},
                                          {"workspaceId": "w2", "role": "owner"}]})")
        << "workspaces[1].name: is missing";
    QTest::newRow("workspaces, not an array")
        << "WorkspaceList" << QByteArray(R"({"workspaces": {}})") << "workspaces: expected an array";
    QTest::newRow("workspaces, logo number")
        << "WorkspaceList"
        << QByteArray(R"({"workspaces": [{"workspaceId": "w1", "name": "A", "role": "r", "logoUrl": 5}]})")
        << "workspaces[0].logoUrl: expected a string";

    // Baselines may be written with or without a fraction: 2.5 and 3 are both accepted as numbers.
    QTest::newRow("accounts")
        << "AdAccountList"
        << QByteArray(
               R"({"accounts": [{"id": "a1", "name": "Main", "platform": "meta", "platformLabel": "Meta"}],
                         "roasBaselines": {"a1": 2.5, "a2": 3}, "stageMarks": "ab"})")
        << QString();
    QTest::newRow("accounts, no platformLabel")
        << "AdAccountList"
        << QByteArray(
               R"({"accounts": [{"id": "a1", "name": "Main", "platform": "meta", "platformLabel": "Meta"},
                                        {"id": "a2", "name": "Alt", "platform": "google"}]})")
        << "accounts[1].platformLabel: is missing";
    // Entries of a map are named by their key in the path, here "a1", where a list would show an
    // index.
    QTest::newRow("accounts, baseline as text")
        << "AdAccountList" << QByteArray(R"({"accounts": [], "roasBaselines": {"a1": "2.5"}})")
        << "roasBaselines.a1: expected a number";
    // Both optional members may be null, and an empty account list is valid.
    QTest::newRow("accounts, baselines null")
        << "AdAccountList" << QByteArray(R"({"accounts": [], "roasBaselines": null, "stageMarks": null})")
        << QString();

    // Left open like the user text above. Its second row of tiles is empty, which is allowed.
    const QByteArray tpl = R"({"id": "t1", "name": "Main", "rows": [["spend", "roas"], []])";
    QTest::newRow("template, minimal") << "DashboardTemplate" << tpl + "}" << QString();
    // Nested lists add one index each: row 0, then tile 1, which is the number 2.
    QTest::newRow("template, tile key number")
        << "DashboardTemplate" << QByteArray(R"({"id": "t", "name": "n", "rows": [["a", 2]]})")
        << "rows[0][1]: expected a string";
    QTest::newRow("template, builtIn as text") << "DashboardTemplate" << tpl + R"(, "builtIn": "true"})"
                                               << "builtIn: expected true or false";
    // A column count of 2 passes and 1.5 doesn't, so the error names the second layout row. The
    // value isn't rounded.
    QTest::newRow("template, fractional columns")
        << "DashboardTemplate"
        << tpl + R"(, "layout": [{"columns": 2, "items": []}, {"columns": 1.5, "items": []}]})"
        << "layout[1].columns: expected an integer";
    QTest::newRow("template, layout items missing")
        << "DashboardTemplate" << tpl + R"(, "layout": [{"columns": 2}]})"
        << "layout[0].items: is missing";
    // Three levels meet in one path: the list, the template's key and the element. Null isn't
    // accepted as an element, even though the whole list is optional.
    QTest::newRow("template list, deep")
        << "DashboardTemplateList"
        << "{\"templates\": [" + tpl + R"(, "hiddenSections": ["chart", null]}]})"
        << "templates[0].hiddenSections[1]: expected a string";
    QTest::newRow("template list, mobileDefault number")
        << "DashboardTemplateList" << QByteArray(R"({"templates": [], "mobileDefault": 3})")
        << "mobileDefault: expected a string";

    QTest::newRow("template sync") << "TemplateSyncSetting" << QByteArray(R"({"enabled": true})")
                                   << QString();
    // Numbers don't convert to booleans, so 1 is refused instead of being read as true.
    QTest::newRow("template sync, 1 for true")
        << "TemplateSyncSetting" << QByteArray(R"({"enabled": 1})") << "enabled: expected true or false";
    QTest::newRow("budget progress, missing")
        << "BudgetProgressSetting" << QByteArray("{}") << "enabled: is missing";
    // Text that doesn't parse is reported through DecodeError as well, so callers have one
    // exception to handle for both bad syntax and bad shape.
    QTest::newRow("invalid JSON") << "BudgetProgressSetting" << QByteArray(R"({"enabled": tru})")
                                  << "invalid JSON: illegal value";
}

void tst_AccountRecords::decode()
{
    QFETCH(QString, record);
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    // An expected error of QString() matches the empty text that a successful decode returns.
    QCOMPARE(failure(record, json), error);
}

// Covers where the audience comes from: the value inside the user wins, and the outer one fills in
// when the inner one is absent or null. With neither present the result stays empty.
void tst_AccountRecords::resolvedUser_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<QString>>("audience");

    QTest::newRow("both: nested wins")
        << QByteArray(R"({"user": {"id": "u", "email": "e", "role": "r", "analyticsAudience": "inner"},
                         "analyticsAudience": "outer"})")
        << std::optional<QString>("inner");
    QTest::newRow("nested absent")
        << QByteArray(R"({"user": {"id": "u", "email": "e", "role": "r"}, "analyticsAudience": "outer"})")
        << std::optional<QString>("outer");
    QTest::newRow("nested null")
        << QByteArray(R"({"user": {"id": "u", "email": "e", "role": "r", "analyticsAudience": null},
                         "analyticsAudience": "outer"})")
        << std::optional<QString>("outer");
    QTest::newRow("neither") << QByteArray(R"({"user": {"id": "u", "email": "e", "role": "r"}})")
                             << std::optional<QString>();
}

void tst_AccountRecords::resolvedUser()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<QString>, audience);
    const User user = MeResponse::fromJson(json).resolvedUser();
    QCOMPARE(user.analyticsAudience, audience);
    // The other members must come through unchanged, whichever audience was chosen.
    QCOMPARE(user.id, QStringLiteral("u"));
    QCOMPARE(user.email, QStringLiteral("e"));
    QCOMPARE(user.role, QStringLiteral("r"));
}

// A null current id and an absent logo both decode to nullopt, so the list is usable without
// either.
void tst_AccountRecords::workspaceListWithoutCurrentId()
{
    const auto list = WorkspaceList::fromJson(QByteArray(
        R"({"workspaces": [{"workspaceId": "w1", "name": "A", "role": "owner"}], "currentWorkspaceId": null})"));
    QCOMPARE(list.currentWorkspaceId, std::nullopt);
    QCOMPARE(list.workspaces, (QList<Workspace>{{"w1", "A", "owner", std::nullopt}}));
}

void tst_AccountRecords::minimalTemplateWritesOnlyItsRequiredKeys()
{
    // The null "line" and "layout" are read as unset, so they must not come back as keys when the
    // template is written.
    const auto tpl = DashboardTemplate::fromJson(
        QByteArray(R"({"id": "t1", "name": "Main", "rows": [["spend"]], "line": null, "layout": null})"));
    const QJsonObject written = tpl.toJson();
    // QJsonObject returns its keys in sorted order, so this comparison doesn't depend on the order
    // of writing. It also shows that an unset builtIn is left out.
    QCOMPARE(written.keys(), (QStringList{"id", "name", "rows"}));
    QCOMPARE(written.value("rows").toArray().first().toArray().first().toString(), QStringLiteral("spend"));
}

void tst_AccountRecords::roundTrips()
{
    // The three logos cover a normal value, no value and an empty string. The last two must stay
    // distinct after the trip.
    const QList<Workspace> workspaces = {{"w1", "Acme", "owner", "https://x/logo.png"},
                                         {"w2", "Bolt", "member", std::nullopt},
                                         {"w3", "", "", QString("")}};
    for (const Workspace &w : workspaces)
        QCOMPARE(Workspace::fromJson(w.toJson()), w);
    // An unset logo is written as no key at all, not as null.
    QVERIFY(!workspaces[1].toJson().contains("logoUrl"));

    // 0.1 has no exact binary form, so the trip through bytes below also shows that the number's
    // text form reads back as the same double.
    const AdAccountList accounts{{{"a1", "Main", "meta", "Meta"}, {"a2", "Ads", "google", "Google"}},
                                 QMap<QString, double>{{"a1", 2.5}, {"a2", 0.1}},
                                 "ab"};
    QCOMPARE(AdAccountList::fromJson(accounts.toJson()), accounts);
    // Saved lists go through bytes on disk.
    QCOMPARE(AdAccountList::fromJson(QJsonDocument(accounts.toJson()).toJson()), accounts);
    const AdAccountList bare{{}, std::nullopt, std::nullopt};
    QCOMPARE(bare.toJson().keys(), QStringList{"accounts"});
    QCOMPARE(AdAccountList::fromJson(bare.toJson()), bare);
    // An empty map is a value that is present, unlike the nullopt in the list above, and has to
    // come back as an empty map.
    const AdAccountList emptyBaselines{{}, QMap<QString, double>{}, std::nullopt};
    QCOMPARE(AdAccountList::fromJson(emptyBaselines.toJson()), emptyBaselines);

    // The first template fills its optional members. The second leaves them unset except for a
    // layout without rows.
    const DashboardTemplateList templates{
        {DashboardTemplate{"t1",
                           "Full",
                           {{"spend", "roas"}, {}},
                           "{spend}",
                           true,
                           QList<QString>{"chart"},
                           QList<DashboardTemplate::LayoutRow>{{2, {"tiles", "chart"}}, {1, {}}}},
         DashboardTemplate{
             "t2", "Bare", {}, std::nullopt, false, std::nullopt, QList<DashboardTemplate::LayoutRow>{}}},
        "t2"};
    QCOMPARE(DashboardTemplateList::fromJson(QJsonDocument(templates.toJson()).toJson()), templates);
    // Reuses the same templates without a default, so the only difference is the key that must be
    // missing.
    const DashboardTemplateList noDefault{templates.templates, std::nullopt};
    QCOMPARE(DashboardTemplateList::fromJson(noDefault.toJson()), noDefault);
    QVERIFY(!noDefault.toJson().contains("mobileDefault"));
    // An empty layout is a layout: it survives the trip and still hides the chart.
    QVERIFY(templates.templates[1].toJson().contains("layout"));
}

// Records that compare equal must hash equally, or QSet would keep duplicates.
void tst_AccountRecords::hashingAgreesWithEquality()
{
    const Workspace a{"w1", "Acme", "owner", std::nullopt};
    const Workspace b = a;
    const Workspace emptyLogo{"w1", "Acme", "owner", QString("")};
    const Workspace otherRole{"w1", "Acme", "member", std::nullopt};
    QCOMPARE(qHash(a), qHash(b));
    QVERIFY(a != emptyLogo);
    // Four go in and three stay: b is a copy of a, while the empty logo and the other role each
    // make a distinct workspace.
    QCOMPARE(QSet<Workspace>({a, b, emptyLogo, otherRole}).size(), 3);

    const AdAccount x{"a1", "Main", "meta", "Meta"};
    const AdAccount renamed{"a1", "Main 2", "meta", "Meta"};
    // The seed must be the same on both sides, since it feeds into the hash.
    QCOMPARE(qHash(x, 7), qHash(AdAccount(x), 7));
    // The repeated x collapses into one entry. The renamed account stays although its id is the
    // same, so equality looks beyond the id.
    QCOMPARE(QSet<AdAccount>({x, x, renamed}).size(), 2);
}

void tst_AccountRecords::apiErrorShowsItsMessageOnly()
{
    // Status 403 is kept in its own member, stays out of the description and doesn't count as
    // unauthorized.
    const APIError error(QStringLiteral("You can't see this workspace."), 403);
    QCOMPARE(error.description(), QStringLiteral("You can't see this workspace."));
    QCOMPARE(error.status, 403);
    QVERIFY(!error.isUnauthorized());
}

// Runs the tests under QCoreApplication, with no display needed. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_AccountRecords)
#include "tst_AccountRecords.moc"
