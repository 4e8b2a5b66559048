/*
 * Keeps the chart's data and the keys of its hidden series, and derives the scale and the legend
 * from the two. A change to either runs `rescale` before `changed` is emitted, so listeners find a
 * scale and legend that already match.
 */
#include "views/TrendChartModel.h"

#include "views/TrendColor.h"

namespace {

// The chart's currency stands for the currency of every amount series that brings none of its own;
// ratios and percentages are no money and keep none.
TrendChartData withChartCurrency(TrendChartData data)
{
    if (!data.currency || data.currency->isEmpty()) return data;
    for (TrendSeries &one : data.series)
        if (!one.unit && (!one.currency || one.currency->isEmpty())) one.currency = data.currency;
    return data;
}

} // namespace

TrendChartModel::TrendChartModel(QObject *parent) : QObject(parent), m_legend(this)
{
    rescale();
}

void TrendChartModel::setData(const TrendChartData &data)
{
    TrendChartData resolved = withChartCurrency(data);
    // The comparison uses the resolved copy because `m_data` holds resolved series; raw data with
    // a filled-in currency would differ each time. Hidden keys are left alone, so a series with
    // the same key stays hidden in new data.
    if (resolved == m_data) return;
    m_data = std::move(resolved);
    rescale();
    emit changed();
}

void TrendChartModel::toggle(const QString &key)
{
    // `remove` returns false when the key was not hidden, and then it is added.
    if (!m_hidden.remove(key)) m_hidden.insert(key);
    rescale();
    emit changed();
}

void TrendChartModel::showAll()
{
    if (m_hidden.isEmpty()) return;
    m_hidden.clear();
    rescale();
    emit changed();
}

void TrendChartModel::rescale()
{
    // The scale comes first because the entries below ask it which series use the right axis.
    m_scale = TrendScale::of(m_data, m_hidden);
    QList<TrendLegend::Entry> entries;
    for (qsizetype i = 0; i < m_data.series.size(); ++i) {
        const TrendSeries &one = m_data.series.at(i);
        entries.append({one.key, one.label, color(i), one.kind == QLatin1String("bar"), m_scale.isRight(i),
                        m_hidden.contains(one.key)});
    }
    m_legend.setEntries(entries);
}

QColor TrendChartModel::color(qsizetype series) const
{
    if (series < 0 || series >= m_data.series.size()) return colors().muted;
    const TrendSeries &one = m_data.series.at(series);
    if (const auto parsed = TrendColor::parse(one.color)) return *parsed;
    // A series without a role is matched by its key, so one keyed "spend" still gets the spend
    // colour.
    const QString role = one.role.value_or(one.key);
    if (role == QLatin1String("spend")) return colors().spend;
    if (role == QLatin1String("revenue")) return colors().revenue;
    return colors().muted;
}

// Without display settings lines are smoothed and the grid drawn, as the settings menu assumes.
bool TrendChartModel::smooth() const
{
    return m_data.display ? m_data.display->smooth : true;
}
bool TrendChartModel::grid() const
{
    return m_data.display ? m_data.display->grid : true;
}
bool TrendChartModel::values() const
{
    // Unlike the two settings above, this one is off when nothing is stated.
    return m_data.display && m_data.display->values.value_or(false);
}

QString TrendChartModel::message() const
{
    // The order sets the priority: a chart with neither series nor days asks for a field.
    if (m_data.series.isEmpty()) return noSeriesText;
    if (m_scale.shown.isEmpty()) return allHiddenText;
    if (m_data.points.isEmpty()) return noDaysText;
    return {};
}
