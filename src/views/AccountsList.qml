import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Marlowfin.Views

// Every ad account of the organisation, grouped by platform; rows toggle and the list stays open. A long
// list scrolls, so its last rows stay in reach.
Flickable {
    id: list
    readonly property real maximumHeight: 420
    implicitWidth: 304
    implicitHeight: Math.min(rows.implicitHeight, maximumHeight)
    contentWidth: width
    contentHeight: rows.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

    AccountsModel { id: accounts }

    Column {
        id: rows
        width: list.width
        spacing: 2

        Repeater {
            model: accounts.rows
            ColumnLayout {
                id: entry
                required property var modelData
                width: rows.width
                spacing: 2

                // Platform header: divider, logo and label.
                Rectangle {
                    visible: entry.modelData.kind === 1
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    Layout.preferredHeight: 1
                    color: Theme.border
                }
                RowLayout {
                    visible: entry.modelData.kind === 1
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.topMargin: 2
                    spacing: 6
                    RemoteImage {
                        visible: entry.modelData.logo.toString() !== ""
                        url: entry.modelData.logo
                        Layout.preferredWidth: 14
                        Layout.preferredHeight: 14
                    }
                    Text {
                        text: entry.modelData.label
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: Theme.muted
                    }
                }
                CheckRow {
                    visible: entry.modelData.kind !== 1
                    Layout.fillWidth: true
                    label: entry.modelData.label
                    checked: entry.modelData.checked
                    dimmed: entry.modelData.dimmed
                    medium: entry.modelData.medium
                    onClicked: {
                        if (entry.modelData.kind === 2)
                            accounts.togglePlatform(entry.modelData.id)
                        else
                            accounts.toggleAccount(entry.modelData.id)
                    }
                }
            }
        }
    }
}
