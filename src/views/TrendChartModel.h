#pragma once

#include "records/TrendChartData.h"
#include "views/TrendChartColors.h"
#include "views/TrendLegend.h"
#include "views/TrendScale.h"

#include <QColor>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

// What the trend chart draws: the data, the series the user has hidden through the legend, the scale
// for the rest, and which message stands in for the plot.
class TrendChartModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by the chart card")

    Q_PROPERTY(TrendLegend *legend READ legend CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    static inline const QString noSeriesText = QStringLiteral("Pick a field to chart");
    static inline const QString allHiddenText = QStringLiteral("All hidden. Click a series to show it.");
    static inline const QString noDaysText = QStringLiteral("No data for this range");

    explicit TrendChartModel(QObject *parent = nullptr);

    // The chart as drawn: amount series without a currency carry the chart's.
    const TrendChartData &data() const { return m_data; }
    // An equal chart changes nothing, so an unchanged chart is not drawn again.
    void setData(const TrendChartData &data);
    const QSet<QString> &hidden() const { return m_hidden; }
    const TrendScale &scale() const { return m_scale; }
    const TrendChartColors &colors() const { return TrendChartColors::menuBar(); }

    // The series' own colour, else the palette's colour for its role, else `muted`.
    QColor color(qsizetype series) const;
    bool smooth() const;
    bool grid() const;
    bool values() const;

    // One entry per series, shown or hidden.
    TrendLegend *legend() { return &m_legend; }
    // The text shown instead of the plot; empty when the plot is shown.
    QString message() const;

    Q_INVOKABLE void toggle(const QString &key);
    // Shows every series again, as a chart shown afresh starts.
    void showAll();

signals:
    void changed();

private:
    void rescale();

    TrendChartData m_data;
    QSet<QString> m_hidden;
    TrendScale m_scale;
    TrendLegend m_legend;
};
