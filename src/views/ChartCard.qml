import QtQuick
import Marlowfin.Views

// The dashboard's trend chart in the card look; its header's accessory holds the chart's pickers.
Card {
    id: chartCard
    required property ChartCardModel model
    property alias accessory: trend.accessory
    property alias previewDay: trend.previewDay
    readonly property alias trend: trend

    TrendChart {
        id: trend
        objectName: "trendChart"
        width: parent.width
        model: chartCard.model.trend
    }
}
