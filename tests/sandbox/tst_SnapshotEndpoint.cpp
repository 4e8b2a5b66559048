/*
 * Runs a service process for each test and checks how its snapshot endpoint answers a client: a
 * whole document, a delta against a version the client holds, a bare 304 or a refusal. init starts
 * the process and mints the session cookie that fetch sends, so it has to come first. The delta
 * test keeps the first document, changes the service's state, patches the old document with
 * applyPatch and setIn, and compares the outcome with a freshly fetched whole one.
 */
#include "SandboxProcess.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

// Applies a delta the way the client does: "p" paths of keys and indexes, "d": 1 deletes an object key,
// arrays never lose elements, and a missing or non-object node on the way becomes an object.
static QJsonValue setIn(QJsonValue node, QJsonArray path, const QJsonValue &value, bool remove)
{
    // The path comes by value, so this shortens only the call's own copy. It must not be empty;
    // applyPatch handles an empty path itself.
    QJsonValue first = path.takeAt(0);
    bool last = path.isEmpty();
    // A string or a negative index fails this test, and toObject below then turns the array into
    // an empty object.
    if (node.isArray() && first.isDouble() && first.toInteger() >= 0) {
        QJsonArray array = node.toArray();
        qsizetype index = first.toInteger();
        // Returning before the padding keeps a delete beyond the end from growing the array.
        if (last && remove) return array;
        // Pads with nulls up to the index: [1] with path [3] and value 9 becomes [1, null, null,
        // 9].
        while (index >= array.size())
            array.append(QJsonValue::Null);
        array[index] = last ? value : setIn(array.at(index), path, value, remove);
        return array;
    }
    QJsonObject object = node.toObject();
    QString key = first.isString() ? first.toString() : QString::number(first.toInteger());
    // Parents are written back even for a delete: removing ["a", "b"] from {} leaves {"a": {}}.
    if (!last)
        object[key] = setIn(object.value(key), path, value, remove);
    else if (remove)
        object.remove(key);
    else
        object[key] = value;
    return object;
}

// Operations work on the result of the ones before them, so their order matters.
static QJsonValue applyPatch(QJsonValue document, const QJsonArray &ops)
{
    for (const QJsonValue &item : ops) {
        QJsonObject op = item.toObject();
        if (!op.value("p").isArray()) continue;
        QJsonArray path = op.value("p").toArray();
        // A missing "v" becomes an explicit null, because assigning an undefined value would drop
        // the key from an object.
        QJsonValue value = op.contains("v") ? op.value("v") : QJsonValue(QJsonValue::Null);
        // An empty path replaces the whole document, whatever "d" says.
        if (path.isEmpty())
            document = value;
        else
            document = setIn(document, path, value, op.value("d").toInteger() == 1);
    }
    return document;
}

class tst_SnapshotEndpoint : public QObject {
    Q_OBJECT

    SandboxProcess *sandbox = nullptr;
    QString cookie;

    // Without have, the request names no held version. The text "default" stands for the session
    // cookie, since a member cannot be a default argument.
    SandboxProcess::Response fetch(const QJsonObject &params, std::optional<qint64> have = std::nullopt,
                                   const QString &withCookie = "default")
    {
        QUrlQuery query;
        // QUrlQuery takes percent sequences as already encoded and leaves a plus sign as it is, so
        // JSON holding either could reach the service changed without this step.
        query.addQueryItem("p", QString::fromUtf8(QUrl::toPercentEncoding(QString::fromUtf8(
                                    QJsonDocument(params).toJson(QJsonDocument::Compact)))));
        if (have) query.addQueryItem("have", QString::number(*have));
        return sandbox->request("GET", "api/snapshot/widget.line?" + query.toString(QUrl::FullyEncoded), {},
                                {}, withCookie == "default" ? cookie : withCookie);
    }

private slots:
    // QTest runs this before each test function and each data row, so clock moves, new builds and
    // settings are made in a process the next row does not use.
    void init()
    {
        sandbox = new SandboxProcess;
        QVERIFY2(sandbox->isRunning(), qPrintable(sandbox->errorString()));
        cookie = sandbox->mintSession();
    }

    void cleanup()
    {
        delete sandbox;
        sandbox = nullptr;
    }

    void fullDocumentCarriesVersionBuildAndETag()
    {
        auto response = fetch({{"timeframe", "today"}, {"include", "table"}});
        QCOMPARE(response.status, 200);
        QJsonObject body = response.json().toObject();
        QCOMPARE(body.value("kind").toString(), "full");
        QVERIFY(body.value("version").isDouble());
        QVERIFY(body.value("build").isString());
        // The exact match needs service time to still stand at its default start; both sides are
        // in milliseconds.
        QCOMPARE(body.value("computedAt").toInteger(),
                 QDateTime::fromString(SandboxProcess::defaultClock, Qt::ISODate).toMSecsSinceEpoch());
        QVERIFY(body.value("data").toObject().value("lines").isArray());
        // The tag is build and version inside quotes: build b1 at version 3 gives "b1.3".
        QCOMPARE(response.header("ETag"), QString("\"%1.%2\"")
                                              .arg(body.value("build").toString())
                                              .arg(body.value("version").toInteger())
                                              .toUtf8());
    }

    void currentVersionGets304()
    {
        QJsonObject params{{"timeframe", "last_7"}};
        qint64 version = fetch(params).json()["version"].toInteger();
        auto response = fetch(params, version);
        QCOMPARE(response.status, 304);
        QVERIFY(response.body.isEmpty());
        // The build is taken from the sandbox state, as a 304 has no body to read it from.
        QCOMPARE(response.header("ETag"),
                 sandbox->state().value("build").toString().prepend('"').append('.').toUtf8() +
                     QByteArray::number(version) + '"');
    }

    // Each way the documents can change between versions must patch back to the new document exactly.
    void deltaAppliesToTheCurrentDocument_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("change");
        QTest::newRow("time moves on")
            << QJsonObject{{"timeframe", "today"}, {"include", "table"}} << "clock";
        QTest::newRow("past day stays the same") << QJsonObject{{"timeframe", "yesterday"}} << "publish";
        // Because setIn ignores a delete inside an array, a shorter array can come out right only
        // if the patch replaces the array, or something that contains it, as a whole.
        QTest::newRow("fewer columns shrink arrays")
            << QJsonObject{{"timeframe", "this_month"}, {"include", "table"}} << "columns";
        QTest::newRow("budget bar removed") << QJsonObject{{"timeframe", "last_30"}} << "budget";
        QTest::newRow("subset over midnight") << QJsonObject{{"timeframe", "today"},
                                                             {"include", "table"},
                                                             {"template", "{spend} {leads:last_7}"}}
                                              << "midnight";
    }

    void deltaAppliesToTheCurrentDocument()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QString, change);
        auto first = fetch(params).json().toObject();
        QCOMPARE(first.value("kind").toString(), "full");
        qint64 held = first.value("version").toInteger();

        if (change == "clock")
            sandbox->advanceClock(15 * 60 * 1000);
        else if (change == "midnight")
            sandbox->advanceClock(10 * 3600 * 1000);
        else if (change == "publish")
            sandbox->publishVersion();
        else if (change == "columns")
            QCOMPARE(sandbox
                         ->rpc(cookie, "dashboard.setFields",
                               {{"sourceColumns", QJsonArray{"spend", "leads", "funnel_fe_roas"}}})
                         .status,
                     200);
        else if (change == "budget")
            QCOMPARE(sandbox->rpc(cookie, "dashboard.budgetProgress", {{"enabled", false}}).status, 200);

        auto delta = fetch(params, held);
        QCOMPARE(delta.status, 200);
        QJsonObject body = delta.json().toObject();
        QCOMPARE(body.value("kind").toString(), "delta");
        QCOMPARE(body.value("baseVersion").toInteger(), held);
        QVERIFY(body.value("version").toInteger() > held);
        QCOMPARE(body.value("build").toString(), first.value("build").toString());
        QVERIFY(body.value("patch").isArray());

        // Fetched without a held version to get a whole document as the reference. The versions
        // must agree, or two different states would be compared.
        auto full = fetch(params).json().toObject();
        QCOMPARE(full.value("version").toInteger(), body.value("version").toInteger());
        QJsonValue patched = applyPatch(first.value("data"), body.value("patch").toArray());
        // QJsonObject keeps its keys sorted, so the order in which the patch added them does not
        // affect the text.
        QCOMPARE(QJsonDocument(patched.toObject()).toJson(),
                 QJsonDocument(full.value("data").toObject()).toJson());
    }

    void unknownOrOtherBuildVersionGetsWholeDocument()
    {
        QJsonObject params{{"timeframe", "today"}};
        auto first = fetch(params).json().toObject();
        QCOMPARE(fetch(params, 999).json()["kind"].toString(), "full");

        sandbox->bumpBuild();
        // The number was valid under the old build, so it must not serve as a base under the new
        // one, even if the counters match.
        auto after = fetch(params, first.value("version").toInteger());
        QCOMPARE(after.status, 200);
        QCOMPARE(after.json()["kind"].toString(), "full");
        QVERIFY(after.json()["build"].toString() != first.value("build").toString());
    }

    void runningClockPublishesNewFigures()
    {
        // In this test a new version has to come from service time passing, without a call to
        // publishVersion.
        sandbox->freezeClock(false);
        QJsonObject params{{"timeframe", "today"}};
        auto first = fetch(params).json().toObject();
        // A minute of service time is the publishing step; move on by more than that.
        sandbox->advanceClock(61 * 1000);
        auto second = fetch(params, first.value("version").toInteger()).json().toObject();
        QVERIFY(second.value("version").toInteger() > first.value("version").toInteger());
        QVERIFY(second.value("computedAt").toInteger() > first.value("computedAt").toInteger());
    }

    void refusals_data()
    {
        // The paths are encoded by hand and do not use fetch, which can send neither broken JSON
        // nor a have that is not a number. %7B%7D is an empty object.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::newRow("other kind") << "api/snapshot/dashboard.chart?p=%7B%7D" << true << 404;
        QTest::newRow("not signed in") << "api/snapshot/widget.line?p=%7B%7D" << false << 401;
        QTest::newRow("p not JSON") << "api/snapshot/widget.line?p=nope" << true << 400;
        QTest::newRow("unknown period")
            << "api/snapshot/widget.line?p=%7B%22timeframe%22%3A%22soon%22%7D" << true << 400;
        QTest::newRow("have not a number")
            << "api/snapshot/widget.line?p=%7B%22timeframe%22%3A%22today%22%7D&have=x" << true << 400;
        QTest::newRow("foreign workspace")
            << "api/snapshot/widget.line?p=%7B%22timeframe%22%3A%22today%22%7D&workspace=org_nope" << true
            << 403;
    }

    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        auto response = sandbox->request("GET", path, {}, {}, signedIn ? cookie : QString());
        QCOMPARE(response.status, status);
        QVERIFY(response.json()["message"].isString());
    }

    void workspaceOverrideServesThatOrganisation()
    {
        QString path = "api/snapshot/widget.line?p=%7B%22timeframe%22%3A%22today%22%7D&workspace=org_harbor";
        auto response = sandbox->request("GET", path, {}, {}, cookie);
        QCOMPARE(response.status, 200);
        // The name inside the data shows that the document was built for the other organisation,
        // which the status alone would not.
        QCOMPARE(response.json()["data"]["dashboard"]["workspaceName"].toString(), "Harbor & Pine Dental");
    }
};

QTEST_GUILESS_MAIN(tst_SnapshotEndpoint)
#include "tst_SnapshotEndpoint.moc"
