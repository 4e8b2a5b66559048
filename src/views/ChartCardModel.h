#pragma once

#include "views/TrendChartModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class Store;

// The dashboard's trend chart card, read from the Store: whether it shows, and the chart it draws.
class ChartCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(TrendChartModel *trend READ trend CONSTANT)

public:
    // The Store of the shared AppState.
    explicit ChartCardModel(QObject *parent = nullptr);
    explicit ChartCardModel(Store &store, QObject *parent = nullptr);

    // The chart is visible by the Store's rules and there is a chart to draw.
    bool shown() const { return m_shown; }
    TrendChartModel *trend() { return &m_trend; }

signals:
    void shownChanged();

private:
    void update();

    Store &m_store;
    TrendChartModel m_trend;
    bool m_shown = false;
};
