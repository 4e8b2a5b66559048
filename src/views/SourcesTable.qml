import QtQuick
import QtQuick.Controls.Basic
import Marlowfin.Views

// The simple sources grid of dashboards without a funnel table: the name column takes the spare
// width, each value column is as wide as its widest text, with trailing alignment.
Item {
    id: table
    readonly property bool available: sources.available
    readonly property real headerHeight: 13
    readonly property real rowHeight: 14
    implicitHeight: names.implicitHeight

    SourcesTableModel { id: sources }

    Column {
        id: names
        width: table.width - values.width - (values.width > 0 ? 8 : 0)
        spacing: 6

        Text {
            height: table.headerHeight
            text: "Source"
            font.family: Theme.fontFamily
            font.pixelSize: 10
            color: Theme.muted
            verticalAlignment: Text.AlignVCenter
        }
        Item { id: topRule; width: 1; height: 1 }
        Repeater {
            model: sources.lines
            Item {
                id: cell
                required property var modelData
                readonly property bool expandable: modelData.expandable
                width: names.width
                height: table.rowHeight
                Accessible.role: expandable ? Accessible.Button : Accessible.StaticText
                Accessible.name: expandable ? (modelData.expanded ? "Collapse " : "Expand ") + modelData.name
                                            : modelData.name
                Accessible.onPressAction: if (expandable) sources.toggle(modelData.id)
                TapHandler {
                    enabled: cell.expandable
                    onTapped: sources.toggle(cell.modelData.id)
                }

                Row {
                    x: cell.modelData.depth * 10
                    width: cell.width - x
                    height: parent.height
                    spacing: 3
                    Glyph {
                        width: 10
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "chevron.right"
                        font.pixelSize: 8
                        color: Theme.muted
                        rotation: cell.modelData.expanded ? 90 : 0
                        opacity: cell.expandable ? 1 : 0
                    }
                    Item {
                        width: 14
                        height: 14
                        anchors.verticalCenter: parent.verticalCenter
                        Glyph {
                            anchors.centerIn: parent
                            symbol: cell.modelData.symbol
                            font.pixelSize: 10
                            color: cell.modelData.tint
                        }
                    }
                    Text {
                        objectName: "sourceName"
                        width: Math.max(0, parent.width - 10 - 14 - 2 * parent.spacing)
                        anchors.verticalCenter: parent.verticalCenter
                        text: cell.modelData.name
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.weight: cell.modelData.depth === 0 ? Font.Medium : Font.Normal
                        color: cell.modelData.rest ? Theme.muted : Theme.foreground
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        HoverHandler { id: nameHover }
                        PlainToolTip {
                            visible: nameHover.hovered
                            text: cell.modelData.name
                        }
                    }
                }
            }
        }
        Item { id: bottomRule; width: 1; height: 1 }
        Text {
            height: table.rowHeight
            text: "Total"
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Theme.foreground
            verticalAlignment: Text.AlignVCenter
        }
    }

    Row {
        id: values
        anchors.right: parent.right
        spacing: 8
        Repeater {
            model: sources.labels.length
            Column {
                id: column
                required property int index
                spacing: 6
                Text {
                    anchors.right: parent.right
                    height: table.headerHeight
                    text: sources.labels[column.index]
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    color: Theme.muted
                    verticalAlignment: Text.AlignVCenter
                }
                Item { width: 1; height: 1 }
                Repeater {
                    model: sources.lines
                    Item {
                        id: value
                        required property var modelData
                        anchors.right: parent.right
                        width: valueText.implicitWidth
                        height: table.rowHeight
                        Text {
                            id: valueText
                            anchors.fill: parent
                            text: value.modelData.values[column.index] ?? ""
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            font.weight: value.modelData.depth === 0 ? Font.Medium : Font.Normal
                            color: value.modelData.rest ? Theme.muted : Theme.foreground
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
                Item { width: 1; height: 1 }
                Text {
                    anchors.right: parent.right
                    height: table.rowHeight
                    text: sources.totals[column.index] ?? ""
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.foreground
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    Rectangle {
        y: topRule.y
        width: table.width
        height: 1
        color: Theme.border
    }
    Rectangle {
        y: bottomRule.y
        width: table.width
        height: 1
        color: Theme.border
    }
}
