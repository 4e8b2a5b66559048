import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Marlowfin.Views

// The daily trend chart: header with title, legend and accessory, then the plot or a message.
Column {
    id: chart
    required property TrendChartModel model
    // Height of the plot area (and of the message frame).
    property real plotHeight: 180
    property string title
    property string previewDay
    // Drawn at the right of the header (the chart's pickers).
    property alias accessory: accessorySlot.data
    readonly property alias plot: plot
    spacing: 8

    Item {
        width: chart.width
        height: Math.max(headerText.implicitHeight, accessorySlot.childrenRect.height)

        Column {
            id: headerText
            width: parent.width - accessorySlot.childrenRect.width - (accessorySlot.childrenRect.width > 0 ? 8 : 0)
            spacing: 6

            Text {
                visible: chart.title !== ""
                text: chart.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.foreground
            }
            TrendFlowLayout {
                objectName: "trendLegend"
                width: parent.width
                spacing: 10
                lineSpacing: 8
                Repeater {
                    model: chart.model.legend
                    T.AbstractButton {
                        id: entry
                        required property string key
                        required property string label
                        required property color color
                        required property bool bar
                        required property bool rightAxis
                        required property bool hidden
                        required property string toolTip
                        objectName: "legend:" + key
                        implicitWidth: entryRow.implicitWidth
                        // Entries take less height than their text, so the legend packs tight; the
                        // mask keeps the whole text clickable.
                        topPadding: -4
                        bottomPadding: -4
                        implicitHeight: entryRow.implicitHeight + topPadding + bottomPadding
                        containmentMask: QtObject {
                            function contains(point: point): bool {
                                return point.x >= 0 && point.x <= entry.width && point.y >= entry.topPadding
                                        && point.y <= entry.height - entry.bottomPadding
                            }
                        }
                        focusPolicy: Qt.TabFocus
                        hoverEnabled: true
                        opacity: hidden ? 0.35 : 1
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        Accessible.name: label
                        Accessible.description: hidden ? "Hidden" : "Shown"
                        Accessible.onPressAction: clicked()
                        PlainToolTip {
                            visible: entry.hovered
                            text: entry.toolTip
                        }
                        onClicked: chart.model.toggle(key)

                        contentItem: Row {
                            id: entryRow
                            spacing: 5
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: entry.bar ? 8 : 10
                                height: entry.bar ? 8 : 2
                                radius: entry.bar ? 2 : 1
                                color: entry.color
                            }
                            Text {
                                text: entry.rightAxis ? entry.label + " (right axis)" : entry.label
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 11
                                color: Theme.foreground
                            }
                        }
                    }
                }
            }
        }
        Item {
            id: accessorySlot
            objectName: "trendAccessory"
            anchors.right: parent.right
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    Item {
        width: chart.width
        height: chart.plotHeight

        Text {
            objectName: "trendMessage"
            anchors.centerIn: parent
            visible: chart.model.message !== ""
            text: chart.model.message
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.muted
        }

        TrendPlot {
            id: plot
            objectName: "trendPlot"
            anchors.fill: parent
            visible: chart.model.message === ""
            model: chart.model
            previewDay: chart.previewDay
            cardWidth: card.width
        }

        // The shown day's marker: a rule across the plot and a dot on each line.
        Rectangle {
            objectName: "trendMarker"
            visible: plot.visible && plot.shownDay !== ""
            x: Math.round(plot.markerX)
            y: plot.plotArea.y
            width: 1
            height: plot.plotArea.height
            color: Theme.muted
            opacity: 0.7
        }
        Repeater {
            model: plot.visible ? plot.markerPoints : []
            Rectangle {
                required property var modelData
                x: modelData.x - 3.5
                y: modelData.y - 3.5
                width: 7
                height: 7
                radius: 3.5
                color: modelData.color
                border.color: Qt.rgba(0.09, 0.09, 0.1, 1)
                border.width: 1.5
            }
        }

        // The selected day's values, centred on the marker and kept inside the plot.
        Rectangle {
            id: card
            objectName: "trendCard"
            visible: plot.visible && plot.shownDay !== ""
            x: plot.cardX
            y: plot.plotArea.y + 4
            width: cardColumn.implicitWidth + 16
            height: cardColumn.implicitHeight + 12
            radius: 8
            color: Qt.rgba(0.09, 0.09, 0.1, 0.96)
            border.color: Theme.border
            border.width: 1

            Column {
                id: cardColumn
                x: 8
                y: 6
                spacing: 3
                Text {
                    text: plot.shownDayLabel
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Theme.foreground
                }
                Repeater {
                    model: plot.cardRows
                    Row {
                        id: cardRow
                        required property var modelData
                        spacing: 5
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: cardRow.modelData.bar ? 8 : 10
                            height: cardRow.modelData.bar ? 8 : 2
                            radius: cardRow.modelData.bar ? 2 : 1
                            color: cardRow.modelData.color
                        }
                        Text {
                            text: cardRow.modelData.label
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            color: Theme.muted
                        }
                        Text {
                            text: cardRow.modelData.value
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: Theme.foreground
                        }
                    }
                }
            }
        }
    }
}
