import QtQuick
import QtQuick.Layouts
import Marlowfin.Views

// One figure of the dashboard: label, value, the budget note and the comparison with the previous period.
Card {
    id: tile
    // One entry of DashboardModel.tileLines[…].tiles
    property var info: ({})
    implicitWidth: 10
    implicitHeight: Math.max(48, column.implicitHeight) + 24

    Rectangle {
        visible: tile.info.hasTone === true
        x: -12
        y: -12
        width: tile.width
        height: tile.height
        radius: 12
        color: Qt.rgba(tile.info.toneColor.r, tile.info.toneColor.g, tile.info.toneColor.b, 0.08)
        border.color: Qt.rgba(tile.info.toneColor.r, tile.info.toneColor.g, tile.info.toneColor.b, 0.35)
        border.width: 1
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 2

        Text {
            Layout.fillWidth: true
            text: tile.info.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.foreground
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
        }
        Text {
            Layout.fillWidth: true
            text: tile.info.value
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.weight: Font.Medium
            color: tile.info.valueColor
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 11
        }

        // Budget bar with its figures.
        ColumnLayout {
            visible: tile.info.note === 1
            Layout.fillWidth: true
            spacing: 3
            Rectangle {
                id: bar
                Layout.fillWidth: true
                Layout.preferredHeight: 5
                radius: 2.5
                color: Qt.rgba(Theme.muted.r, Theme.muted.g, Theme.muted.b, 0.25)
                Rectangle {
                    width: bar.width * (tile.info.budgetFill || 0)
                    height: parent.height
                    radius: 2.5
                    color: Theme.muted
                }
            }
            // Narrow tiles shorten the amounts, never the share, rather than spill into the next tile.
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                Text { text: tile.info.budgetSpent || ""; textFormat: Text.PlainText; elide: Text.ElideRight; Layout.fillWidth: true; Layout.minimumWidth: 0; Layout.maximumWidth: implicitWidth; font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.muted }
                Item { Layout.fillWidth: true }
                Text { text: tile.info.budgetPercent || ""; textFormat: Text.PlainText; Layout.maximumWidth: implicitWidth; font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.muted }
                Item { Layout.fillWidth: true }
                Text { text: tile.info.budgetLeft || ""; textFormat: Text.PlainText; elide: Text.ElideRight; Layout.fillWidth: true; Layout.minimumWidth: 0; Layout.maximumWidth: implicitWidth; font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.muted }
            }
        }
        Text {
            visible: tile.info.note === 2
            Layout.fillWidth: true
            text: tile.info.caption || ""
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.muted
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
        }

        // Comparison with the previous period.
        Text {
            visible: tile.info.comparison === 1
            Layout.fillWidth: true
            text: tile.info.comparisonText || ""
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.muted
            elide: Text.ElideRight
        }
        RowLayout {
            visible: tile.info.comparison === 2 || tile.info.comparison === 3
            Layout.fillWidth: true
            spacing: 3
            Glyph {
                symbol: tile.info.comparisonSymbol || ""
                font.pixelSize: 12
                color: tile.info.comparisonColor
                Layout.preferredWidth: 8
            }
            Text {
                visible: tile.info.comparison === 2
                text: tile.info.comparisonPercent || ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: tile.info.comparisonColor
            }
            Text {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: tile.info.comparisonText || ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.muted
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                elide: Text.ElideRight
            }
        }
    }
}
