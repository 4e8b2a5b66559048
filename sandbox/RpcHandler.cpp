/*
 * Turns a JSON request into a call on the service state and wraps the result or the refusal as a
 * reply. `handle` checks the envelope, `dispatch` picks the operation by name, and the helpers
 * below it turn arguments into a period and a scope for the builders. Bad arguments are thrown as
 * RpcError from wherever they are found and become a reply in `handle`. Operations that save
 * settings check their arguments first and write afterwards, into the entry keyed by the
 * organisation's id.
 */
#include "RpcHandler.h"

#include "ChartBuilder.h"
#include "DashboardBuilder.h"
#include "RpcError.h"
#include "SourcesTableBuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

QString RpcHandler::opOf(const QByteArray &body)
{
    // Malformed JSON parses to a null document, whose object is empty, so every failure ends as an
    // empty string without a separate check.
    return QJsonDocument::fromJson(body).object().value("op").toString();
}

Reply RpcHandler::handle(Session &session, const QByteArray &body)
{
    QJsonParseError parseError;
    QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Reply::error(400, "Malformed JSON body: " + parseError.errorString());
    if (!doc.isObject()) return Reply::error(400, "The body must be a JSON object with \"op\" and \"args\"");
    QJsonObject request = doc.object();
    if (!request.value("op").isString()) return Reply::error(400, "Missing \"op\"");
    QJsonValue args = request.value("args");
    // Missing and null arguments are both accepted: `toObject` turns them into an empty object,
    // and the operation then reports what it lacks.
    if (!args.isUndefined() && !args.isNull() && !args.isObject())
        return Reply::error(400, "\"args\" must be an object");
    // Only RpcError is turned into a reply here; another exception type would leave this method.
    try {
        QJsonValue data = dispatch(session, request.value("op").toString(), Args(args.toObject()));
        return Reply::json(200, QJsonObject{{"data", data}});
    } catch (const RpcError &error) {
        return Reply::error(error.status(), error.message());
    }
}

// Looks the organisation up by user and workspace on each request, so operations can take a valid
// reference. A session without an open organisation ends here with 409.
const Organisation &RpcHandler::organisation(const Session &session) const
{
    const Organisation *org = m_state.organisationOf(session.userId, session.workspaceId);
    if (!org) throw RpcError(409, "No organisation is open for this login");
    return *org;
}

// `key` is the name of the argument that holds the period, "timeframe" or "preset" depending on
// the operation. The range is resolved against `dataTime()`, the same reading `scope` uses, so
// that both agree on which day is running.
Period RpcHandler::period(const Args &args, const QString &key) const
{
    QString name = args.requiredString(key);
    QString error;
    auto p = Period::resolve(name, args.string("from").value_or(QString()),
                             args.string("to").value_or(QString()), m_state.dataTime(), &error);
    if (!p) throw RpcError(400, error);
    return *p;
}

// Builds the set of accounts an answer covers. The scope gets pointers into `org.accounts`, so
// that list must not change while the scope is in use.
Scope RpcHandler::scope(const Organisation &org, const Args &args)
{
    std::vector<const AccountInfo *> accounts;
    QString list = args.string("accounts").value_or(QString());
    const QStringList ids = list.split(',', Qt::SkipEmptyParts);
    // Empty parts are skipped, so a missing list, "" and "," all mean every account. Unknown ids
    // are ignored as long as one id matches: "a,x" with only "a" known covers "a", while "x" alone
    // is refused.
    if (ids.isEmpty()) {
        for (const auto &account : org.accounts)
            accounts.push_back(&account);
    } else {
        // Keep the organisation's order so every answer lists accounts the same way.
        for (const auto &account : org.accounts)
            if (ids.contains(account.id)) accounts.push_back(&account);
        if (accounts.empty()) throw RpcError(400, "None of the requested ad accounts belong to " + org.name);
    }
    return Scope(m_state.dataset, org, std::move(accounts), m_state.dataTime());
}

QJsonObject RpcHandler::widgetLine(const Organisation &org, const Args &args)
{
    WidgetRequest request;
    request.period = period(args, "timeframe");
    request.lineTemplate = args.string("template");
    // A missing or empty list leaves `request.cards` at its initial value instead of asking for no
    // cards.
    if (auto cards = args.string("cards"); cards && !cards->isEmpty())
        request.cards = cards->split(',', Qt::SkipEmptyParts);
    request.includeTable = args.string("include").value_or(QString()).split(',').contains("table");
    Scope s = scope(org, args);
    return DashboardBuilder::build(s, request, m_state.settings[org.id]);
}

QJsonValue RpcHandler::dispatch(Session &session, const QString &op, const Args &args)
{
    if (op == "workspaces.list") return workspaces(session);
    if (op == "workspaces.select") {
        QString id = args.requiredString("workspaceId");
        // Access is checked before the session is touched, so a refused choice keeps the workspace
        // that was open.
        if (!m_state.organisationOf(session.userId, id))
            throw RpcError(403, "You don't have access to that organisation");
        session.workspaceId = id;
        return workspaces(session);
    }
    if (op == "notifications.desktop") {
        auto after = args.integer("after");
        if (!after) throw RpcError(400, "Missing argument \"after\"");
        return m_state.alerts.batch(session.userId, *after, m_state.clock.now());
    }
    if (op == "notifications.preferences") return m_state.alerts.preferences(session.userId);
    if (op == "notifications.setPreference") {
        QString topic = args.requiredString("topic");
        QString channel = args.requiredString("channel");
        // All three arguments are read, and the topic and channel checked, before the preference
        // is stored. The reply is the full set of preferences, so the client needs no second
        // request.
        bool enabled = args.requiredBoolean("enabled");
        if (!m_state.alerts.knownTopic(topic)) throw RpcError(400, "Unknown alert topic \"" + topic + "\"");
        if (!m_state.alerts.knownChannel(channel))
            throw RpcError(400, "Unknown alert channel \"" + channel + "\"");
        m_state.alerts.setPreference(session.userId, topic, channel, enabled);
        return m_state.alerts.preferences(session.userId);
    }

    // Operations from here on need an open organisation. Those above must stay ahead of this line:
    // "workspaces.select" is how a login without one gets one, and it would otherwise fail with
    // 409.
    const Organisation &org = organisation(session);
    if (op == "widget.line") return widgetLine(org, args);
    if (op == "widget.accounts") return accounts(org);
    if (op == "dashboard.templates") return templates(org);
    if (op == "dashboard.templateSync") return templateSync(org, args);
    if (op == "dashboard.budgetProgress") return budgetProgress(org, args);
    if (op == "dashboard.setFields") return setFields(org, args);
    if (op == "dashboard.sourcesTable") {
        Period p = period(args, "preset");
        Scope s = scope(org, args);
        return SourcesTableBuilder::build(s, p, m_state.settings[org.id]);
    }
    if (op == "dashboard.chart") {
        Period p = period(args, "preset");
        Scope s = scope(org, args);
        return ChartBuilder::build(s, p, m_state.settings[org.id]);
    }
    throw RpcError(400, "Unknown op \"" + op + "\"");
}

// Lists the organisations this user can open, in dataset order.
QJsonObject RpcHandler::workspaces(const Session &session) const
{
    QJsonArray list;
    for (const auto &org : m_state.dataset.organisations()) {
        if (!m_state.organisationOf(session.userId, org.id)) continue;
        QJsonObject entry{{"workspaceId", org.id}, {"name", org.name}, {"role", org.role}};
        if (org.logoUrl) entry.insert("logoUrl", *org.logoUrl);
        list.append(entry);
    }
    QJsonObject result{{"workspaces", list}};
    // The key is left out when the session's workspace is not open to the user, which tells the
    // client that nothing is selected.
    if (m_state.organisationOf(session.userId, session.workspaceId))
        result.insert("currentWorkspaceId", session.workspaceId);
    return result;
}

QJsonObject RpcHandler::accounts(const Organisation &org) const
{
    QJsonArray list;
    for (const auto &account : org.accounts)
        list.append(QJsonObject{{"id", account.id},
                                {"name", account.name},
                                {"platform", account.platform},
                                {"platformLabel", account.platformLabel}});
    return QJsonObject{
        {"accounts", list}, {"roasBaselines", org.roasBaselines}, {"stageMarks", org.stageMarks}};
}

QJsonObject RpcHandler::templates(const Organisation &org) const
{
    return QJsonObject{{"templates", org.templates}, {"mobileDefault", org.mobileDefault}};
}

// Reads and writes through one operation: an absent argument leaves its setting alone, so a call
// without arguments just reports the current state.
QJsonObject RpcHandler::templateSync(const Organisation &org, const Args &args)
{
    WorkspaceSettings &settings = m_state.settings[org.id];
    auto enabled = args.boolean("enabled");
    auto templateId = args.string("templateId");
    // "web" is accepted without a lookup; any other id must be among the organisation's templates.
    // The check comes before both assignments, so an unknown template does not change `enabled`
    // either.
    if (templateId && *templateId != "web") {
        bool known = false;
        for (const QJsonValue &t : org.templates)
            known = known || t.toObject().value("id").toString() == *templateId;
        if (!known) throw RpcError(400, "Unknown dashboard template \"" + *templateId + "\"");
    }
    if (enabled) settings.templateSync = *enabled;
    if (templateId) settings.templateSyncId = *templateId;
    QJsonObject result{{"enabled", settings.templateSync}};
    if (settings.templateSyncId) result.insert("templateId", *settings.templateSyncId);
    return result;
}

QJsonObject RpcHandler::budgetProgress(const Organisation &org, const Args &args)
{
    WorkspaceSettings &settings = m_state.settings[org.id];
    // `changed()` is called when the value really differs. A plain read, or sending the current
    // value again, leaves the state unmarked.
    if (auto enabled = args.boolean("enabled"); enabled && *enabled != settings.budgetProgress) {
        settings.budgetProgress = *enabled;
        m_state.changed();
    }
    return QJsonObject{{"enabled", settings.budgetProgress}};
}

// Saves any mix of chart fields, table columns and chart display options. Each group is optional,
// and an absent one keeps its stored value, but at least one must be given.
QJsonObject RpcHandler::setFields(const Organisation &org, const Args &args)
{
    auto series = args.strings("chartSeries");
    auto columns = args.strings("sourceColumns");
    auto chart = args.object("chart");
    if (!series && !columns && !chart)
        throw RpcError(400, "Nothing to save: give \"chartSeries\", \"sourceColumns\" or \"chart\"");
    // Check everything before changing anything, so a refused save leaves the settings as they were.
    if (series) {
        if (series->size() > ChartBuilder::maxSeries)
            throw RpcError(400, QString("At most %1 chart fields").arg(ChartBuilder::maxSeries));
        for (const QString &key : *series)
            if (!ChartBuilder::knownField(key)) throw RpcError(400, "Unknown chart field \"" + key + "\"");
    }
    const QStringList known = SourcesTableBuilder::columnKeys();
    // "spend" passes by name, whether or not `columnKeys()` lists it, because the client may send
    // it along with its pick.
    if (columns)
        for (const QString &key : *columns)
            if (key != "spend" && !known.contains(key))
                throw RpcError(400, "Unknown table column \"" + key + "\"");
    // Collects the display options that were given and passed their checks, to be merged into the
    // stored ones further down.
    QJsonObject display;
    if (chart) {
        Args c(*chart);
        if (auto type = c.string("type")) {
            if (!ChartBuilder::knownType(*type)) throw RpcError(400, "Unknown chart type \"" + *type + "\"");
            display.insert("type", *type);
        }
        if (auto palette = c.string("palette")) {
            if (!ChartBuilder::knownPalette(*palette))
                throw RpcError(400, "Unknown palette \"" + *palette + "\"");
            display.insert("palette", *palette);
        }
        // A flag that was not sent is not inserted, so it is not mistaken for false.
        for (const char *flag : {"values", "grid", "smooth"})
            if (auto value = c.boolean(flag)) display.insert(flag, *value);
    }

    WorkspaceSettings &settings = m_state.settings[org.id];
    if (series) settings.chartSeries = *series;
    if (columns) {
        // Drops "spend" and repeats while keeping the order of first appearance: "spend, b, a, b"
        // is stored as "b, a", and "spend" alone is stored as "spend".
        QStringList kept;
        for (const QString &key : *columns)
            if (key != "spend" && !kept.contains(key)) kept.append(key);
        // An empty pick would read as "the defaults"; keep the one column that is always shown instead.
        settings.sourceColumns = kept.isEmpty() ? QStringList{"spend"} : kept;
    }
    // Merges key by key instead of replacing the object, so sending just a palette keeps the
    // stored type and flags.
    for (auto it = display.begin(); it != display.end(); ++it)
        settings.chartDisplay.insert(it.key(), it.value());
    m_state.changed();
    return QJsonObject{{"ok", true}};
}
