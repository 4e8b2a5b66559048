/*
 * Decodes one set of raw metrics and adds two sets field by field. Both the reader and the sum
 * list the values in the header's order, so a new metric has to be added at the same position in
 * each.
 */
#include "records/SourceMetrics.h"

#include "records/JsonReader.h"

SourceMetrics SourceMetrics::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Nearly all members are plain doubles, so a misplaced read would compile and silently land in
    // the wrong metric.
    return SourceMetrics{
        r.field<double>("spend"),
        r.field<double>("impressions"),
        r.field<double>("clicks"),
        r.field<double>("linkClicks"),
        r.field<double>("landingPageViews"),
        r.field<double>("leads"),
        r.field<double>("appointments"),
        r.field<double>("feRevenue"),
        r.field<double>("feSales"),
        r.field<double>("beRevenue"),
        r.field<double>("beSales"),
        r.field<double>("feAscended"),
        r.field<double>("customers"),
        r.field<std::optional<double>>("addToCarts"),
        r.field<std::optional<double>>("dms"),
    };
}

SourceMetrics SourceMetrics::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

SourceMetrics operator+(const SourceMetrics &a, const SourceMetrics &b)
{
    // Adding a default SourceMetrics is not neutral under operator==: a row without `dms` comes
    // back with `dms` holding 0, which differs from no value.
    return SourceMetrics{
        a.spend + b.spend,
        a.impressions + b.impressions,
        a.clicks + b.clicks,
        a.linkClicks + b.linkClicks,
        a.landingPageViews + b.landingPageViews,
        a.leads + b.leads,
        a.appointments + b.appointments,
        a.feRevenue + b.feRevenue,
        a.feSales + b.feSales,
        a.beRevenue + b.beRevenue,
        a.beSales + b.beSales,
        a.feAscended + b.feAscended,
        a.customers + b.customers,
        a.addToCarts.value_or(0) + b.addToCarts.value_or(0),
        a.dms.value_or(0) + b.dms.value_or(0),
    };
}
