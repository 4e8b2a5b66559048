#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

// Raw additive metrics of one sources-table row, so rows can be re-added for a subset of accounts.
struct SourceMetrics {
    double spend = 0;
    double impressions = 0;
    double clicks = 0;
    double linkClicks = 0;
    double landingPageViews = 0;
    double leads = 0;
    double appointments = 0;
    double feRevenue = 0;
    double feSales = 0;
    double beRevenue = 0;
    double beSales = 0;
    double feAscended = 0;
    double customers = 0;
    std::optional<double> addToCarts;
    std::optional<double> dms;

    static SourceMetrics fromJson(const QJsonValue &value, const QString &path = {});
    static SourceMetrics fromJson(const QByteArray &json);

    bool operator==(const SourceMetrics &) const = default;
};

// Field-wise sum. An absent addToCarts or dms counts as 0, and the sum always holds a value.
SourceMetrics operator+(const SourceMetrics &a, const SourceMetrics &b);
