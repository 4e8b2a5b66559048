/*
 * Describes the dashboard's metric tiles and computes their values from summed figures. `entry`
 * gives a tile's label, number kind and which direction is good, while `value` gives its number,
 * and both go by the same string key. Every key in the table has a branch in `value`, so a new
 * tile has to be added to both. An empty result from `entry` means an unknown key; from `value` it
 * can also mean that the figure can't be computed.
 */
#include "TileCatalog.h"

#include "FunnelMath.h"

#include <QHash>

std::optional<TileCatalog::Entry> TileCatalog::entry(const QString &key)
{
    using K = NumberFormat::Kind;
    // Filled on the first call and only read afterwards. `Better::Neither` is for figures where a
    // rise is neither good nor bad in itself, such as spend.
    static const QHash<QString, Entry> specs{
        {"spend", {"Spend", K::Money, Better::Neither}},
        {"revenue", {"Revenue", K::Money, Better::Up}},
        {"profit", {"Profit", K::Money, Better::Up}},
        {"roas", {"ROAS", K::Ratio, Better::Up}},
        {"effectiveRoas", {"Effective ROAS", K::Ratio, Better::Up}},
        {"sales", {"Sales", K::Count, Better::Up}},
        {"crmSales", {"CRM sales", K::Count, Better::Up}},
        {"cac", {"CAC", K::Money, Better::Down}},
        {"leads", {"Leads", K::Count, Better::Up}},
        {"cpl", {"Cost per lead", K::Money, Better::Down}},
        {"appts", {"Appointments", K::Count, Better::Up}},
        {"cpa", {"Cost per appt", K::Money, Better::Down}},
        {"shows", {"Shows", K::Count, Better::Up}},
        {"impressions", {"Impressions", K::Count, Better::Neither}},
        {"clicks", {"Clicks", K::Count, Better::Up}},
        {"activeCampaigns", {"Active campaigns", K::Count, Better::Neither}},
        {"funnel_fe_revenue", {"FE revenue", K::Money, Better::Up}},
        {"funnel_fe_roas", {"FE ROAS", K::Ratio, Better::Up}},
        {"funnel_fe_sales", {"FE sales", K::Count, Better::Up}},
        {"funnel_fe_cac", {"FE CAC", K::Money, Better::Down}},
        {"funnel_blended_revenue", {"Blended revenue", K::Money, Better::Up}},
        {"funnel_blended_roas", {"Blended ROAS", K::Ratio, Better::Up}},
        {"funnel_blended_sales", {"Blended sales", K::Count, Better::Up}},
        {"funnel_blended_cac", {"Blended CAC", K::Money, Better::Down}},
        {"funnel_be_revenue", {"BE revenue", K::Money, Better::Up}},
        {"funnel_be_roas", {"BE ROAS", K::Ratio, Better::Up}},
        {"funnel_be_sales", {"BE sales", K::Count, Better::Up}},
    };
    auto found = specs.find(key);
    if (found == specs.end()) return std::nullopt;
    return found.value();
}

std::optional<double> TileCatalog::value(const QString &key, const Metrics &m, double activeCampaigns,
                                         bool frontEnd, bool backEnd)
{
    // A zero divisor gives no value instead of infinity or a false zero: spend 500 over 4 sales is
    // a cost of 125, over 0 sales it is empty.
    auto per = [](double top, double bottom) {
        return bottom != 0 ? std::optional(top / bottom) : std::nullopt;
    };
    // The tiles the client can re-derive use its exact definitions, which read "blended" tiles from the
    // front-end figures too.
    if (key == "spend") return m.spend;
    if (key == "revenue" || key == "funnel_fe_revenue" || key == "funnel_blended_revenue") return m.feRevenue;
    // All four ratios share one formula, so front-end revenue 900 on spend 300 reads 3 under each
    // of these keys.
    if (key == "roas" || key == "effectiveRoas" || key == "funnel_fe_roas" || key == "funnel_blended_roas")
        return per(m.feRevenue, m.spend);
    if (key == "sales" || key == "crmSales" || key == "funnel_fe_sales" || key == "funnel_blended_sales")
        return m.feSales;
    if (key == "funnel_fe_cac" || key == "funnel_blended_cac" || key == "cac") return per(m.spend, m.feSales);
    // A plain difference, so it has a value even without spend and goes negative when spend
    // exceeds front-end revenue.
    if (key == "profit") return m.feRevenue - m.spend;
    if (key == "leads") return m.leads;
    if (key == "cpl") return per(m.spend, m.leads);
    if (key == "appts") return m.appointments;
    if (key == "cpa") return per(m.spend, m.appointments);
    if (key == "shows") return m.shows;
    if (key == "impressions") return m.impressions;
    if (key == "clicks") return m.clicks;
    // The one figure that can't be read from the metrics, so the caller counts the campaigns and
    // passes the number in.
    if (key == "activeCampaigns") return activeCampaigns;
    // The availability flags matter only on this path; the tiles above ignore them. The test is on
    // the prefix, so a back-end key that `entry` doesn't list is still passed on to FunnelMath.
    if (key.startsWith("funnel_be_")) return FunnelMath::value(key, m, {frontEnd, backEnd});
    return std::nullopt;
}
