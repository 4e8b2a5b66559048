import QtQuick
import QtQuick.Layouts
import Marlowfin.Views

// Placeholder tiles and table rows shown until the first figures arrive.
ColumnLayout {
    id: skeleton
    property int tiles: 4
    property int rows: 4
    spacing: 8

    GridLayout {
        visible: skeleton.tiles >= 1
        Layout.fillWidth: true
        columns: 4
        columnSpacing: 8
        rowSpacing: 8
        Repeater {
            model: skeleton.tiles
            Card {
                implicitWidth: 10
                Layout.fillWidth: true
                Layout.preferredWidth: 10
                Layout.minimumWidth: 10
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
        ColumnLayout {
            width: parent.width
            spacing: 12
            Repeater {
                model: skeleton.rows
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16
                    SkeletonBar { Layout.fillWidth: true; Layout.preferredHeight: 10 }
                    SkeletonBar { Layout.preferredWidth: 40; Layout.preferredHeight: 10 }
                }
            }
        }
    }
}
