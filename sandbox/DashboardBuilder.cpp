/*
 * Builds the dashboard JSON for one scope and period. build() renders the status lines first, then
 * gathers tiles, campaign rows and the simple sources table from the helpers above it. They read
 * their figures through the same Scope, with the same dates and the same present moment, which
 * keeps the parts in step. Main figures leave as formatted text, while byAccount keeps plain
 * counts.
 */
#include "DashboardBuilder.h"

#include "FunnelMath.h"
#include "LineRenderer.h"
#include "NumberFormat.h"
#include "SourcesTableBuilder.h"
#include "TileCatalog.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

double activeCampaigns(const Scope &scope)
{
    double count = 0;
    for (const AccountInfo *account : scope.accounts())
        count += account->activeCampaigns();
    return count;
}

// Compares a figure with the earlier period. An absent figure counts as 0, and an earlier 0 allows
// no percentage: the kind is then "no-prior" if both are 0 and "new" if only the earlier one is.
// Otherwise 150 against 120 gives (150 - 120) / 120, so 25 percent up.
QJsonObject delta(const TileCatalog::Entry &entry, std::optional<double> now, std::optional<double> before,
                  const Organisation &org)
{
    double current = now.value_or(0), previous = before.value_or(0);
    if (previous == 0) return QJsonObject{{"kind", current == 0 ? "no-prior" : "new"}};
    // Dividing by the absolute value keeps the sign right for negative figures: from -100 to -50
    // is +50 percent, not -50.
    double change = (current - previous) / std::fabs(previous) * 100.0;
    bool up = change >= 0;
    QString tone = "neutral";
    if (change != 0 && entry.better != TileCatalog::Better::Neither) {
        // The tone is good when the direction matches the one the entry prefers. A cost whose
        // better side is down turns "negative" when it rises and "positive" when it falls. No
        // change at all stays neutral, though its direction reads "up".
        bool good = (entry.better == TileCatalog::Better::Up) == up;
        tone = good ? "positive" : "negative";
    }
    // The percentage is unsigned with one decimal, as the direction carries the sign. A change of
    // 0.04 percent therefore shows as 0 but keeps its direction and tone.
    return QJsonObject{
        {"kind", "change"},
        {"direction", up ? "up" : "down"},
        {"percent", std::round(std::fabs(change) * 10.0) / 10.0},
        {"tone", tone},
        {"from", NumberFormat::tile(entry.kind, before, org.currency, org.compact)},
    };
}

QJsonArray tiles(const Scope &scope, const WidgetRequest &request, const WorkspaceSettings &settings)
{
    const Organisation &org = scope.org();
    const Period &p = request.period;
    Metrics now = scope.total(p.from, p.to, scope.nowMs());
    // The earlier period is read as of its own moment, compareNowMs, rather than the present one.
    Metrics before = scope.total(p.compareFrom, p.compareTo, p.compareNowMs);
    // This count belongs to no period, so the same number is used for now and before. A comparison
    // would always show no change, which is why activeCampaigns gets no delta below.
    double campaigns = activeCampaigns(scope);
    // Only a missing card list falls back to the organisation's cards; a list that is present but
    // empty gives no tiles.
    QStringList keys = request.cards ? *request.cards : org.webCards;
    QJsonArray list;
    QStringList seen;
    for (const QString &key : keys) {
        auto entry = TileCatalog::entry(key);
        // Unknown keys are skipped without an error, and a repeated key keeps its first place
        // only.
        if (!entry || seen.contains(key)) continue;
        seen.append(key);
        auto value = TileCatalog::value(key, now, campaigns, org.frontEndAvailable, org.backEndAvailable);
        auto previous =
            TileCatalog::value(key, before, campaigns, org.frontEndAvailable, org.backEndAvailable);
        QJsonObject tile{
            {"key", key},
            {"label", entry->label},
            {"value", NumberFormat::tile(entry->kind, value, org.currency, org.compact)},
            {"accent", entry->kind == NumberFormat::Kind::Ratio},
        };
        if (key != "activeCampaigns") tile.insert("delta", delta(*entry, value, previous, org));
        if (key == "roas" || key == "funnel_fe_roas") tile.insert("caption", "Front-end revenue ÷ ad spend");
        if (key == "spend" && settings.budgetProgress) {
            // Daily budgets are scaled to the length of the period: 100 and 200 a day over 7 days
            // make 2100, so a spend of 1050 is 50 percent. Overspending takes the percentage past
            // 100 while the amount left stops at 0. Without a budget the tile has no "budget"
            // field, which also avoids dividing by zero.
            double budget = 0;
            for (const AccountInfo *account : scope.accounts())
                budget += account->dailyBudget * double(p.days());
            if (budget > 0) {
                tile.insert("budget", QJsonObject{
                                          {"percent", int(std::lround(now.spend / budget * 100.0))},
                                          {"spent", NumberFormat::tile(NumberFormat::Kind::Money, now.spend,
                                                                       org.currency, org.compact)},
                                          {"left", NumberFormat::tile(NumberFormat::Kind::Money,
                                                                      std::max(0.0, budget - now.spend),
                                                                      org.currency, org.compact)},
                                      });
            }
        }
        list.append(tile);
    }
    return list;
}

// Campaigns have no figures of their own: each gets its weight's share of the account's total, so
// 1000 spent at a weight of 0.25 gives 250. Spend and revenue use the same weight, so spending
// campaigns of one account share its ROAS. A paused campaign has weight 0 and shows a dash for
// ROAS.
QJsonArray campaignRows(const Scope &scope, const Period &p)
{
    struct Row {
        // Points into the accounts behind the scope, which must stay in place while the rows are
        // in use.
        const CampaignInfo *campaign;
        double spend, revenue;
    };
    std::vector<Row> rows;
    for (const AccountInfo *account : scope.accounts()) {
        Metrics m = scope.account(*account, p.from, p.to, scope.nowMs());
        for (const auto &campaign : account->campaigns)
            rows.push_back({&campaign, m.spend * campaign.weight, m.feRevenue * campaign.weight});
    }
    // Sorting comes before the cut to 25, so the biggest spenders stay. The stable sort keeps
    // equal rows, such as paused campaigns at 0, in account order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.spend > b.spend; });
    if (rows.size() > 25) rows.resize(25);
    const std::optional<QString> currency = scope.org().currency;
    QJsonArray list;
    for (const Row &row : rows) {
        list.append(QJsonObject{
            {"id", row.campaign->id},
            {"name", row.campaign->name},
            {"active", row.campaign->active},
            {"spend", NumberFormat::cell("spend", row.spend, currency)},
            {"revenue", NumberFormat::cell("funnel_fe_revenue", row.revenue, currency)},
            {"roas", row.spend > 0 ? NumberFormat::jsFixed(row.revenue / row.spend, 2) + "x" : QString("—")},
        });
    }
    return list;
}

// The older, simpler sources table some clients still draw.
QJsonObject simpleSources(const Scope &scope, const Period &p)
{
    // The two lists are paired by index, and the keys also set the order of each row's values, so
    // they must change together.
    static const QStringList keys{"spend", "funnel_fe_revenue", "funnel_fe_roas", "funnel_fe_sales"};
    static const QStringList labels{"Spend", "Revenue", "ROAS", "Sales"};
    const Organisation &org = scope.org();
    const FunnelMath::Availability funnel{org.frontEndAvailable, org.backEndAvailable};
    // Used alike for accounts, platforms and the total, so ratios come from summed figures and are
    // not averaged. Accounts with 300 revenue on 100 spend and 300 on 300 give 600 / 400 = 1.5,
    // not the mean of 3 and 1.
    auto values = [&](const Metrics &m) {
        QJsonArray list;
        for (const QString &key : keys)
            list.append(NumberFormat::cell(key, FunnelMath::value(key, m, funnel), org.currency));
        return list;
    };
    QJsonArray columns, rows;
    for (int i = 0; i < keys.size(); ++i)
        columns.append(QJsonObject{{"key", keys[i]}, {"label", labels[i]}});
    Metrics total;
    // This list fixes the row order and what is counted: an account on a platform not named here
    // would be missing from the rows and the totals.
    for (const QString platform : {"facebook", "google_ads", "tiktok"}) {
        QJsonArray children;
        Metrics sum;
        for (const AccountInfo *account : scope.accounts()) {
            if (account->platform != platform) continue;
            Metrics m = scope.account(*account, p.from, p.to, scope.nowMs());
            sum += m;
            children.append(QJsonObject{{"id", "account:" + account->id},
                                        {"name", account->name},
                                        {"kind", "account"},
                                        {"channel", platform == "google_ads" ? "paid_search" : "paid_social"},
                                        {"rest", false},
                                        {"values", values(m)}});
        }
        // A platform without accounts in the scope gets no row.
        if (children.isEmpty()) continue;
        total += sum;
        rows.append(QJsonObject{{"id", "platform:" + platform},
                                {"name", SourcesTableBuilder::platformName(platform)},
                                {"kind", "platform"},
                                {"rest", false},
                                {"values", values(sum)},
                                {"children", children}});
    }
    QJsonArray totals = values(total);
    return QJsonObject{{"columns", columns}, {"rows", rows}, {"totals", totals}};
}

} // namespace

QJsonObject DashboardBuilder::build(const Scope &scope, const WidgetRequest &request,
                                    const WorkspaceSettings &settings)
{
    const Organisation &org = scope.org();
    const Period &p = request.period;

    // Tokens naming another period are read over that period for the same accounts.
    LineRenderer renderer(
        [&](const QString &key) -> std::optional<Metrics> {
            // The current period is answered from dates already settled in p, as resolve() is
            // given no custom dates here.
            if (key.isEmpty() || key == p.key) return scope.total(p.from, p.to, scope.nowMs());
            QString error;
            auto other = Period::resolve(key, {}, {}, scope.nowMs(), &error);
            // An unknown period yields no metrics, and the error text is dropped; the renderer
            // decides what to show for the token.
            if (!other) return std::nullopt;
            return scope.total(other->from, other->to, scope.nowMs());
        },
        org.currency, org.compact);
    // An empty template counts as none and gives way to the organisation's own lines. The one used
    // is returned as "template".
    QString lineTemplate =
        request.lineTemplate && !request.lineTemplate->isEmpty() ? *request.lineTemplate : org.ownLines;
    QString text = renderer.render(lineTemplate);

    QJsonArray byAccount;
    for (const AccountInfo *account : scope.accounts()) {
        Metrics m = scope.account(*account, p.from, p.to, scope.nowMs());
        byAccount.append(QJsonObject{{"id", account->id},
                                     {"activeCampaigns", account->activeCampaigns()},
                                     {"leads", m.leads},
                                     {"appts", m.appointments},
                                     {"shows", m.shows}});
    }

    QJsonObject dashboard{
        {"workspaceName", org.name},
        {"timeframe", p.label},
        {"timeframeKey", p.key},
        {"timeframes", Period::offered()},
        {"asset", "widget.line"},
        {"partial", false},
        {"tiles", tiles(scope, request, settings)},
        {"rows", campaignRows(scope, p)},
        {"sources", simpleSources(scope, p)},
        {"compact", org.compact},
        {"byAccount", byAccount},
        {"comparedTo", p.comparedTo},
    };
    if (request.includeTable)
        dashboard.insert("sourcesTable", SourcesTableBuilder::build(scope, p, settings));

    // "lines" is the same text cut at line breaks, so an empty text still gives one empty line.
    return QJsonObject{
        {"text", text},
        {"lines", QJsonArray::fromStringList(text.split('\n'))},
        {"template", lineTemplate},
        {"timeframe", p.key},
        {"dashboard", dashboard},
    };
}
