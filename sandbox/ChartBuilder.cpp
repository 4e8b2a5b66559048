/*
 * Turns a workspace's chart settings into one JSON object that holds both the data and the choices
 * for changing it. Two fixed tables, fields and palettes, drive it and also answer the known...()
 * checks. build() first resolves the chosen series keys to table rows, then walks the days and
 * computes one value per row, so the values of a point line up with the series by position.
 */
#include "ChartBuilder.h"

#include "FunnelMath.h"

#include <QJsonArray>

namespace {

// Decides the unit or currency a series carries, its decimals, and whether a missing value becomes
// zero.
enum class Unit { Money, Count, Ratio, Percent };

// One row per chartable figure. The key is also what FunnelMath::value() is asked for, so both
// must agree on it.
struct Field {
    const char *key;
    const char *label;
    const char *group;
    Unit unit;
    const char *kind;
    const char *role;
};

const std::vector<Field> &fields()
{
    // The order here is the order of the options offered. The table lives until the program ends,
    // which lets field() hand out pointers to its rows.
    static const std::vector<Field> all{
        {"spend", "Spend", "Ads", Unit::Money, "bar", "cost"},
        {"impressions", "Impressions", "Ads", Unit::Count, "line", "reach"},
        {"clicks", "Clicks", "Ads", Unit::Count, "line", "reach"},
        {"ctr", "CTR", "Ads", Unit::Percent, "line", "efficiency"},
        {"cpc", "CPC", "Ads", Unit::Money, "line", "efficiency"},
        {"cpm", "CPM", "Ads", Unit::Money, "line", "efficiency"},
        {"leads", "Leads", "Leads", Unit::Count, "line", "volume"},
        {"cpl", "Cost per lead", "Leads", Unit::Money, "line", "efficiency"},
        {"appointments", "Appointments", "Leads", Unit::Count, "line", "volume"},
        {"funnel_fe_revenue", "FE revenue", "Front End", Unit::Money, "line", "revenue"},
        {"funnel_fe_sales", "FE sales", "Front End", Unit::Count, "line", "volume"},
        {"funnel_fe_roas", "FE ROAS", "Front End", Unit::Ratio, "line", "efficiency"},
        {"funnel_fe_cac", "FE CAC", "Front End", Unit::Money, "line", "efficiency"},
        {"funnel_be_revenue", "BE revenue", "Back End", Unit::Money, "line", "revenue"},
        {"funnel_be_sales", "BE sales", "Back End", Unit::Count, "line", "volume"},
        {"funnel_blended_revenue", "Blended revenue", "ALL", Unit::Money, "line", "revenue"},
        {"funnel_blended_roas", "Blended ROAS", "ALL", Unit::Ratio, "line", "efficiency"},
        {"net_cac", "Net CAC", "ALL", Unit::Money, "line", "efficiency"},
    };
    return all;
}

struct Palette {
    const char *key;
    const char *label;
    QStringList colors;
};

const std::vector<Palette> &palettes()
{
    // The first entry supplies the fallback colours, so the table must not be empty.
    static const std::vector<Palette> all{
        {"default", "Default", {"#4F7CFF", "#22C55E", "#F59E0B", "#EF4444", "#A855F7", "#14B8A6"}},
        {"ocean", "Ocean", {"#0EA5E9", "#0369A1", "#38BDF8", "#075985", "#7DD3FC"}},
        {"sunset", "Sunset", {"#F97316", "#DB2777", "#FACC15", "#9333EA"}},
        {"mono", "Mono", {"#111827", "#4B5563", "#9CA3AF"}},
    };
    return all;
}

// Returns null for an unknown key.
const Field *field(const QString &key)
{
    for (const auto &f : fields())
        if (key == f.key) return &f;
    return nullptr;
}

} // namespace

bool ChartBuilder::knownField(const QString &key)
{
    return field(key) != nullptr;
}

bool ChartBuilder::knownPalette(const QString &key)
{
    for (const auto &p : palettes())
        if (key == p.key) return true;
    return false;
}

bool ChartBuilder::knownType(const QString &type)
{
    return type == "line" || type == "bar" || type == "area";
}

QJsonObject ChartBuilder::build(const Scope &scope, const Period &period, const WorkspaceSettings &settings)
{
    const Organisation &org = scope.org();
    const FunnelMath::Availability funnel{org.frontEndAvailable, org.backEndAvailable};
    const QJsonObject &chosen = settings.chartDisplay;
    QString paletteKey = chosen.value("palette").toString("default");
    // These stay in use when the chosen key matches no palette.
    QStringList colors = palettes().front().colors;
    for (const auto &p : palettes())
        if (paletteKey == p.key) colors = p.colors;

    QJsonArray series;
    std::vector<const Field *> charted;
    for (const QString &key : settings.chartSeries) {
        const Field *f = field(key);
        // A key outside the table is left out of the chart rather than failing it, and uses up no
        // colour.
        if (!f) continue;
        // A chosen type applies to every series; without one each keeps its own kind, which draws
        // spend as bars and the rest as lines. Colours repeat when they run out: with the three of
        // "mono", the fourth series has index 3 and 3 % 3 = 0, the first colour again.
        QJsonObject s{{"key", f->key},
                      {"label", f->label},
                      {"kind", chosen.contains("type") ? chosen.value("type").toString() : QString(f->kind)},
                      {"role", f->role},
                      {"color", colors[int(charted.size()) % colors.size()]}};
        if (f->unit == Unit::Ratio) s.insert("unit", "ratio");
        if (f->unit == Unit::Percent) s.insert("unit", "percent");
        if (f->unit == Unit::Money) s.insert("currency", org.currency);
        // Counts and money are shown whole, ratios and percentages with two decimals.
        s.insert("fractionDigits", f->unit == Unit::Count ? 0 : f->unit == Unit::Money ? 0 : 2);
        series.append(s);
        // Must grow together with `series`: its size picks the next colour, and its order fixes
        // the order of the values below.
        charted.push_back(f);
    }

    QJsonArray points;
    // Both ends are included, so days 100 to 102 give three points.
    for (qint64 day = period.from; day <= period.to; ++day) {
        Metrics m = scope.day(day);
        QJsonArray values;
        for (const Field *f : charted) {
            // No value stays null for ratios, percentages and unit costs such as CPC, because a
            // zero there would read as a real result.
            std::optional<double> v = FunnelMath::value(f->key, m, funnel);
            // Counts and amounts of a quiet day are zero rather than missing.
            if (!v &&
                (f->unit == Unit::Count || QString(f->key) == "spend" || QString(f->key).endsWith("revenue")))
                v = 0;
            // A null keeps the place of a missing value; leaving it out would shift later values
            // to the wrong series.
            values.append(v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null));
        }
        points.append(QJsonObject{{"day", Period::dayText(day)}, {"values", values}});
    }

    // Defaults fill in whatever the settings leave out, so the client always gets all five
    // entries.
    QJsonObject display{
        {"type", chosen.value("type").toString("line")},
        {"smooth", chosen.value("smooth").toBool(true)},
        {"grid", chosen.value("grid").toBool(true)},
        {"values", chosen.value("values").toBool(false)},
        {"palette", paletteKey},
    };

    QJsonArray options, paletteList, selected;
    for (const auto &f : fields())
        options.append(QJsonObject{{"key", f.key}, {"label", f.label}, {"group", f.group}});
    for (const auto &p : palettes())
        paletteList.append(QJsonObject{
            {"key", p.key}, {"label", p.label}, {"colors", QJsonArray::fromStringList(p.colors)}});
    // Lists the keys actually charted, not those in the settings, so unknown ones do not appear as
    // selected.
    for (const Field *f : charted)
        selected.append(f->key);

    return QJsonObject{
        {"currency", org.currency}, {"display", display},   {"series", series},        {"points", points},
        {"options", options},       {"selected", selected}, {"palettes", paletteList},
    };
}
