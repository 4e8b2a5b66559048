/*
 * Builds the sources table as JSON from a fixed catalogue of column groups. The catalogue decides
 * which columns exist, their order and their defaults, and the workspace settings pick from it.
 * `build` first settles the visible columns, then uses that one key list for the cells of account
 * rows, platform rows and the total, so they all line up. Metrics are summed upwards from account
 * to platform to total, and cells are worked out from the sums at each level.
 */
#include "SourcesTableBuilder.h"

#include "FunnelMath.h"

#include <QJsonArray>

namespace {

// `key` is what settings store and what FunnelMath is asked for, so renaming one breaks saved
// choices. `keyColumn` marks the columns that stay visible when the group is collapsed.
struct Column {
    const char *key;
    const char *label;
    bool shownByDefault;
    bool keyColumn;
};

// `stage` is null for groups that belong to no funnel stage, and the JSON then has no "stage"
// entry at all.
struct Group {
    const char *key;
    const char *label;
    const char *shortLabel;
    const char *stage;
    std::vector<Column> columns;
};

// Built on the first call and shared afterwards. The order of groups and columns here is the order
// on screen, in `columnKeys` and in the cells.
const std::vector<Group> &groups()
{
    static const std::vector<Group> all{
        {"ads",
         "Ads",
         "Ads",
         nullptr,
         {{"impressions", "Impressions", true, false},
          {"cpm", "CPM", true, false},
          {"clicks", "Clicks", true, false},
          {"ctr", "CTR", true, true},
          {"cpc", "CPC", true, true},
          {"linkClicks", "Link clicks", false, false},
          {"landingPageViews", "Landing page views", false, false}}},
        {"leads",
         "Leads",
         "Leads",
         nullptr,
         {{"leads", "Leads", true, true},
          {"cpl", "CPL", true, true},
          {"appointments", "Appointments", true, false},
          {"costPerAppointment", "Cost / appt", true, false},
          {"addToCarts", "Add to carts", false, false},
          {"costPerAddToCart", "Cost / add to cart", false, false},
          {"dms", "DMs", false, false},
          {"costPerDm", "Cost / DM", false, false}}},
        {"fe",
         "Front End",
         "FE",
         "frontEnd",
         {{"funnel_fe_revenue", "Revenue", true, false},
          {"funnel_fe_sales", "Sales", true, false},
          {"funnel_fe_roas", "ROAS", true, true},
          {"funnel_fe_cac", "CAC", true, false},
          {"funnel_fe_aov", "AOV", false, false},
          {"ascension", "Ascension", true, false}}},
        {"be",
         "Back End",
         "BE",
         "backEnd",
         {{"funnel_be_revenue", "Revenue", true, false},
          {"funnel_be_sales", "Sales", true, false},
          {"funnel_be_roas", "ROAS", true, true},
          {"funnel_be_aov", "AOV", false, false}}},
        {"ov",
         "ALL",
         "ALL",
         "blended",
         {{"funnel_blended_revenue", "Revenue", true, false},
          {"funnel_blended_sales", "Sales", true, false},
          {"funnel_blended_roas", "ROAS", true, true},
          {"funnel_blended_cac", "CAC", true, false},
          {"sources_ltv", "LTV", false, false},
          {"net_cac", "Net CAC", true, true}}},
    };
    return all;
}

// Everything except Google Ads counts as paid social, including a platform this code does not
// know.
const char *channel(const QString &platform)
{
    return platform == "google_ads" ? "paid_search" : "paid_social";
}

} // namespace

QStringList SourcesTableBuilder::columnKeys()
{
    QStringList keys;
    for (const auto &group : groups())
        for (const auto &column : group.columns)
            keys.append(column.key);
    return keys;
}

// Stands in for the user's choice when the settings hold no columns, so it decides what a fresh
// workspace sees.
QStringList SourcesTableBuilder::defaultColumns()
{
    QStringList keys;
    for (const auto &group : groups())
        for (const auto &column : group.columns)
            if (column.shownByDefault) keys.append(column.key);
    return keys;
}

// Google Ads needs its own case because its file name has a hyphen where the platform id has an
// underscore; the others use the id as it is, so "tiktok" gives "/integrations/logos/tiktok.svg".
QString SourcesTableBuilder::logoPath(const QString &platform)
{
    if (platform == "google_ads") return "/integrations/logos/google-ads.svg";
    return "/integrations/logos/" + platform + ".svg";
}

// An unknown platform is shown by its raw id.
QString SourcesTableBuilder::platformName(const QString &platform)
{
    if (platform == "facebook") return "Meta Ads";
    if (platform == "google_ads") return "Google Ads";
    if (platform == "tiktok") return "TikTok Ads";
    return platform;
}

QJsonObject SourcesTableBuilder::build(const Scope &scope, const Period &period,
                                       const WorkspaceSettings &settings)
{
    const Organisation &org = scope.org();
    const FunnelMath::Availability funnel{org.frontEndAvailable, org.backEndAvailable};
    const std::optional<QString> currency = org.currency;
    // An empty list means no choice was made, not that every column is hidden.
    const QStringList shown = settings.sourceColumns.isEmpty() ? defaultColumns() : settings.sourceColumns;

    QJsonArray groupList, options;
    QStringList keys;
    for (const auto &group : groups()) {
        QJsonArray columns, collapsed;
        for (const auto &column : group.columns) {
            // Added before the visibility check, so the column picker also offers the columns that
            // are hidden now.
            options.append(QJsonObject{{"key", column.key}, {"label", column.label}, {"group", group.key}});
            // Walking the catalogue and testing against `shown` keeps catalogue order whatever
            // order the settings have, and drops saved keys that are not in the catalogue.
            if (!shown.contains(column.key)) continue;
            keys.append(column.key);
            columns.append(QJsonObject{{"key", column.key}, {"label", column.label}});
            if (column.keyColumn) collapsed.append(column.key);
        }
        // A group with no visible column is left out entirely, which also means `columns.first()`
        // below has an element to read.
        if (columns.isEmpty()) continue;
        // A collapsed section keeps at least one column on screen.
        if (collapsed.isEmpty()) collapsed.append(columns.first().toObject().value("key"));
        QJsonObject g{{"key", group.key},
                      {"label", group.label},
                      {"short", group.shortLabel},
                      {"columns", columns},
                      {"collapsed", collapsed}};
        if (group.stage) g.insert("stage", group.stage);
        groupList.append(g);
    }

    QJsonArray rows;
    Metrics total;
    // This list sets the order of the platform rows. An account on a platform not named here would
    // get no row and would not count in the total.
    for (const QString platform : {"facebook", "google_ads", "tiktok"}) {
        QJsonArray children;
        Metrics platformSum;
        for (const AccountInfo *account : scope.accounts()) {
            if (account->platform != platform) continue;
            Metrics m = scope.account(*account, period.from, period.to, scope.nowMs());
            // Sum the raw metrics, not the cells, because ratios don't add up. Revenue 300 on
            // spend 100 and revenue 300 on spend 300 are ratios of 3 and 1; over the sums it is
            // 600 / 400 = 1.5, where averaging the two would give 2.
            platformSum += m;
            children.append(QJsonObject{
                {"id", "account:" + account->id},
                {"name", account->name},
                {"kind", "account"},
                {"logo", platform},
                {"logoUrl", logoPath(platform)},
                {"channel", channel(platform)},
                {"cells", FunnelMath::cells(keys, m, funnel, currency, org.roasBaselines)},
                {"metrics", m.toJson()},
            });
        }
        // A platform with no accounts in scope gets no row. One whose accounts had no activity
        // still does.
        if (children.isEmpty()) continue;
        total += platformSum;
        rows.append(QJsonObject{
            {"id", "platform:" + platform},
            {"name", platformName(platform)},
            {"kind", "platform"},
            {"logo", platform},
            {"logoUrl", logoPath(platform)},
            {"channel", channel(platform)},
            {"cells", FunnelMath::cells(keys, platformSum, funnel, currency, org.roasBaselines)},
            {"children", children},
            {"metrics", platformSum.toJson()},
        });
    }

    // Spend belongs to no group, so it is put in front here and is listed even when the user
    // picked no column for it.
    QJsonArray picked{"spend"};
    for (const QString &key : keys)
        picked.append(key);
    // Both sides of the "maturing" test are whole day numbers. With today as 20000, a period
    // ending on 19999 or later is still maturing and one ending on 19998 is not.
    qint64 today = scope.nowMs() / Dataset::dayMs;
    return QJsonObject{
        {"spendFreshnessUnavailable", false},
        {"fromDay", Period::dayText(period.from)},
        {"toDay", Period::dayText(period.to)},
        {"currency", org.currency},
        {"maturing", period.to >= today - 1},
        {"funnel", QJsonObject{{"frontEndAvailable", funnel.frontEnd}, {"backEndAvailable", funnel.backEnd}}},
        {"groups", groupList},
        {"rows", rows},
        {"totals", QJsonObject{{"id", "total"},
                               {"name", "Total"},
                               {"kind", "total"},
                               {"cells", FunnelMath::cells(keys, total, funnel, currency, org.roasBaselines)},
                               {"metrics", total.toJson()}}},
        {"columnOptions", options},
        {"picked", picked},
    };
}
