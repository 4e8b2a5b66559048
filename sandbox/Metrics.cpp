/*
 * Adds up account figures, cuts a day's figures down to a fraction, and writes them as JSON.
 * `operator+` rests on `operator+=`, so a new additive field has to be handled there, in `scaled`
 * and, if it travels, in `toJson`.
 */
#include "Metrics.h"

#include <cmath>

namespace {
double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}
} // namespace

Metrics &Metrics::operator+=(const Metrics &other)
{
    spend += other.spend;
    impressions += other.impressions;
    clicks += other.clicks;
    linkClicks += other.linkClicks;
    landingPageViews += other.landingPageViews;
    leads += other.leads;
    appointments += other.appointments;
    feRevenue += other.feRevenue;
    feSales += other.feSales;
    beRevenue += other.beRevenue;
    beSales += other.beSales;
    feAscended += other.feAscended;
    customers += other.customers;
    // The sum holds a number even when both sides had none, and then it is 0; FunnelMath treats
    // that 0 as no figure as well.
    addToCarts = addToCarts.value_or(0) + other.addToCarts.value_or(0);
    dms = dms.value_or(0) + other.dms.value_or(0);
    shows += other.shows;
    return *this;
}

Metrics Metrics::operator+(const Metrics &other) const
{
    Metrics sum = *this;
    sum += other;
    return sum;
}

Metrics Metrics::scaled(double fraction) const
{
    // Rounding down keeps counts whole and stops them from shrinking as the fraction grows: 7
    // leads at 0.5 give 3.
    auto count = [fraction](double value) { return std::floor(value * fraction); };
    Metrics part;
    part.spend = cents(spend * fraction);
    part.impressions = count(impressions);
    part.clicks = count(clicks);
    part.linkClicks = count(linkClicks);
    part.landingPageViews = count(landingPageViews);
    part.leads = count(leads);
    part.appointments = count(appointments);
    // Has to be set before the revenue lines below, which use it: 3 sales worth 300 at 0.5 become
    // 1 sale worth 100, not 150.
    part.feSales = count(feSales);
    part.beSales = count(beSales);
    part.feAscended = count(feAscended);
    part.customers = count(customers);
    part.shows = count(shows);
    // Revenue follows the sales that already happened, so average order values stay plausible.
    part.feRevenue = feSales > 0 ? cents(feRevenue * part.feSales / feSales) : 0;
    part.beRevenue = beSales > 0 ? cents(beRevenue * part.beSales / beSales) : 0;
    if (addToCarts) part.addToCarts = count(*addToCarts);
    if (dms) part.dms = count(*dms);
    return part;
}

QJsonObject Metrics::toJson() const
{
    QJsonObject json{
        {"spend", spend},
        {"impressions", impressions},
        {"clicks", clicks},
        {"linkClicks", linkClicks},
        {"landingPageViews", landingPageViews},
        {"leads", leads},
        {"appointments", appointments},
        {"feRevenue", feRevenue},
        {"feSales", feSales},
        {"beRevenue", beRevenue},
        {"beSales", beSales},
        {"feAscended", feAscended},
        {"customers", customers},
    };
    // Absent optionals leave their key out, which keeps a missing figure apart from 0.
    if (addToCarts) json.insert("addToCarts", *addToCarts);
    if (dms) json.insert("dms", *dms);
    return json;
}
