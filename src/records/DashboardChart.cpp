/*
 * Reads a chart answer, its field options and its palettes from JSON, filling in defaults for the
 * parts that may be absent.
 */
#include "records/DashboardChart.h"

#include "records/JsonReader.h"

DashboardChart::Option DashboardChart::Option::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return Option{
        r.field<QString>("key"),
        r.field<QString>("label"),
        r.field<QString>("group"),
    };
}

DashboardChart::Palette DashboardChart::Palette::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return Palette{
        r.field<QString>("key"),
        r.field<QString>("label"),
        r.field<QList<QString>>("colors"),
    };
}

DashboardChart DashboardChart::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    DashboardChart chart;
    // Takes the same value and path as this record, since the chart data sits beside the other
    // keys and not under one of its own.
    chart.data = TrendChartData::fromJson(value, path);
    chart.options = r.fieldOr<QList<Option>>("options", {});
    if (auto selected = r.field<std::optional<QList<QString>>>("selected")) {
        chart.selected = std::move(*selected);
    } else {
        // Needs chart.data to be read already: with series "spend" and "clicks" and no "selected",
        // both keys are selected in that order.
        for (const TrendSeries &series : chart.data.series)
            chart.selected.append(series.key);
    }
    chart.palettes = r.fieldOr<QList<Palette>>("palettes", {});
    return chart;
}

DashboardChart DashboardChart::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}
