import QtQuick
import QtQuick.Layouts
import Marlowfin.Views

// Placeholder tiles and table rows shown until the first figures arrive. The Repeaters sit in
// positioners, never directly in a layout (see DashboardView).
ColumnLayout {
    id: skeleton
    property int tiles: 4
    property int rows: 4
    spacing: 8

    Grid {
        id: grid
        visible: skeleton.tiles >= 1
        Layout.fillWidth: true
        Layout.preferredWidth: 10
        columns: 4
        columnSpacing: 8
        rowSpacing: 8
        Repeater {
            model: skeleton.tiles
            Card {
                width: Math.max(10, (grid.width - 3 * grid.columnSpacing) / grid.columns)
                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    SkeletonBar { Layout.preferredWidth: 60; Layout.preferredHeight: 10 }
                    SkeletonBar { Layout.preferredWidth: 90; Layout.maximumWidth: parent.width; Layout.preferredHeight: 20 }
                }
            }
        }
    }

    Card {
        implicitWidth: 10
        visible: skeleton.rows >= 1
        Layout.fillWidth: true
        Column {
            width: parent.width
            spacing: 12
            Repeater {
                model: skeleton.rows
                RowLayout {
                    width: parent.width
                    spacing: 16
                    SkeletonBar { Layout.fillWidth: true; Layout.preferredHeight: 10 }
                    SkeletonBar { Layout.preferredWidth: 40; Layout.preferredHeight: 10 }
                }
            }
        }
    }
}
