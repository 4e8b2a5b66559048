#pragma once

#include <QJsonObject>
#include <optional>

// The additive figures of one account over some days. Sums follow the same rule the client uses for its
// own re-aggregation, so that a parent row always equals the sum of its children.
struct Metrics {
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
    // Not part of the wire record: shows only travel in the per-account counts.
    double shows = 0;

    Metrics &operator+=(const Metrics &other);
    Metrics operator+(const Metrics &other) const;
    // The part of a day's figures reached after the given fraction of the day; counts only ever grow.
    Metrics scaled(double fraction) const;

    QJsonObject toJson() const;
};
