/*
 * Derives column values from one set of summed metrics and turns them into display cells. `cells`
 * asks `value` for a key's figure, and `value` tries the fixed keys first and passes three-part
 * funnel keys on to the local `funnel`. An empty optional travels back as "no figure", which
 * NumberFormat writes as a dash. Nothing is kept between calls.
 */
#include "FunnelMath.h"

#include "NumberFormat.h"

namespace {

std::optional<double> nonZero(double value)
{
    return value == 0 ? std::nullopt : std::optional(value);
}

// The optional revenue doubles as a gate: when the needed side is unavailable it stays empty, and
// then sales and cac come back empty too.
std::optional<double> funnel(const QString &source, const QString &measure, const Metrics &m,
                             FunnelMath::Availability available)
{
    std::optional<double> revenue;
    double sales = 0, divisor = 0;
    if (source == "fe") {
        if (available.frontEnd) revenue = m.feRevenue;
        sales = divisor = m.feSales;
    } else if (source == "be") {
        if (available.backEnd) revenue = m.beRevenue;
        sales = divisor = m.beSales;
    } else {
        // Blended divides cac by customers but aov by sales: 10 front-end and 4 back-end sales to
        // 10 customers with a spend of 500 give a cac of 50 and 14 sales.
        if (available.frontEnd && available.backEnd) revenue = m.feRevenue + m.beRevenue;
        sales = m.feSales + m.beSales;
        divisor = m.customers;
    }
    if (!revenue) return std::nullopt;
    if (measure == "revenue") return nonZero(*revenue);
    if (measure == "roas") return m.spend > 0 ? nonZero(*revenue / m.spend) : std::nullopt;
    if (measure == "cac") return m.spend > 0 && divisor > 0 ? std::optional(m.spend / divisor) : std::nullopt;
    if (measure == "aov") return sales > 0 ? nonZero(*revenue / sales) : std::nullopt;
    if (measure == "sales") return nonZero(sales);
    return std::nullopt;
}

} // namespace

std::optional<double> FunnelMath::value(const QString &key, const Metrics &m, Availability available)
{
    if (key == "spend") return nonZero(m.spend);
    if (key == "impressions") return nonZero(m.impressions);
    if (key == "clicks") return nonZero(m.clicks);
    if (key == "linkClicks") return nonZero(m.linkClicks);
    if (key == "landingPageViews") return nonZero(m.landingPageViews);
    if (key == "leads") return nonZero(m.leads);
    if (key == "appointments") return nonZero(m.appointments);
    if (key == "addToCarts") return m.addToCarts ? nonZero(*m.addToCarts) : std::nullopt;
    if (key == "dms") return m.dms ? nonZero(*m.dms) : std::nullopt;
    auto ratio = [](double top, double bottom) {
        return bottom != 0 ? std::optional(top / bottom) : std::nullopt;
    };
    // The spend test comes first because zero spend over real impressions would give 0, a figure,
    // instead of empty. Spend 20 over 8000 impressions gives 2.5.
    if (key == "cpm") return m.spend == 0 ? std::nullopt : ratio(m.spend * 1000, m.impressions);
    if (key == "ctr") return m.clicks == 0 ? std::nullopt : ratio(m.clicks * 100, m.impressions);
    if (key == "cpc") return m.spend == 0 ? std::nullopt : ratio(m.spend, m.clicks);
    if (key == "cpl") return m.spend == 0 ? std::nullopt : ratio(m.spend, m.leads);
    if (key == "costPerAppointment") return m.spend == 0 ? std::nullopt : ratio(m.spend, m.appointments);
    if (key == "costPerAddToCart")
        return !m.addToCarts || m.spend == 0 ? std::nullopt : ratio(m.spend, *m.addToCarts);
    if (key == "costPerDm") return !m.dms || m.spend == 0 ? std::nullopt : ratio(m.spend, *m.dms);
    if (key == "sources_ltv") {
        double sum = m.feRevenue + m.beRevenue;
        return sum == 0 ? std::nullopt : ratio(sum, m.customers);
    }
    // Zero is a real answer here: sales without any ascension give 0, and only missing sales give
    // empty.
    if (key == "ascension") return ratio(m.feAscended * 100, m.feSales);
    if (key == "net_cac") {
        // Goes below zero when front-end revenue exceeds spend: 300 spent, 500 earned and 10 sales
        // give -20.
        if (available.frontEnd && m.spend > 0 && m.feSales > 0) return (m.spend - m.feRevenue) / m.feSales;
        return std::nullopt;
    }
    // Must stay ahead of the split, which would otherwise compute this key as spend over back-end
    // sales.
    if (key == "funnel_be_cac") return std::nullopt;
    QStringList pieces = key.split('_', Qt::SkipEmptyParts);
    if (pieces.size() == 3 && pieces[0] == "funnel") return funnel(pieces[1], pieces[2], m, available);
    return std::nullopt;
}

QJsonObject FunnelMath::cells(const QStringList &keys, const Metrics &m, Availability available,
                              const std::optional<QString> &currency, const QJsonObject &baselines)
{
    static const QStringList roasKeys{"funnel_fe_roas", "funnel_be_roas", "funnel_blended_roas"};
    QJsonObject cells;
    QStringList all = keys;
    all.append("spend");
    for (const QString &key : all) {
        // Callers may repeat keys or ask for "spend" themselves; the first cell stands.
        if (cells.contains(key)) continue;
        std::optional<double> v = value(key, m, available);
        QJsonObject cell{{"text", NumberFormat::cell(key, v, currency)}};
        if (v && roasKeys.contains(key)) {
            // The unrounded value is compared, so 1.996 against a baseline of 2 reads "2.00x" and
            // is still destructive. Without a numeric baseline the bar is 1.
            double baseline = baselines.value(key).toDouble(1.0);
            cell.insert("value", *v);
            cell.insert("tone", *v >= baseline ? "success" : "destructive");
        }
        cells.insert(key, cell);
    }
    return cells;
}
