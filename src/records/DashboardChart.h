#pragma once

#include "records/TrendChartData.h"

// Answer of "dashboard.chart": the chart data (read from the same JSON object) plus the fields the user
// may chart, the ones charted now and the palettes on offer.
struct DashboardChart {
    struct Option {
        QString key;
        QString label;
        QString group; // heading in the picker

        const QString &id() const { return key; }

        static Option fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Option &) const = default;
    };

    struct Palette {
        QString key;
        QString label;
        QList<QString> colors; // hexadecimal texts

        const QString &id() const { return key; }

        static Palette fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Palette &) const = default;
    };

    TrendChartData data;
    QList<Option> options;   // empty when absent
    QList<QString> selected; // the series keys, in series order, when absent
    QList<Palette> palettes; // empty when absent

    static DashboardChart fromJson(const QJsonValue &value, const QString &path = {});
    static DashboardChart fromJson(const QByteArray &json);

    bool operator==(const DashboardChart &) const = default;
};
