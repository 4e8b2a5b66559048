import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Marlowfin.Views

// The alerts section of the settings: which topics reach which channels, and whether this computer
// may show the alerts at all.
ColumnLayout {
    id: section
    readonly property var settings: NotificationsSettingsState
    spacing: 10

    Component.onCompleted: settings.shown()

    Card {
        objectName: "grid"
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight + 24

        ColumnLayout {
            id: rows
            width: parent.width
            spacing: 10

            Repeater {
                model: section.settings.grid
                delegate: ColumnLayout {
                    id: topic
                    required property int index
                    required property string key
                    required property string label
                    required property string description
                    required property var switches
                    objectName: "topic-" + key
                    Layout.fillWidth: true
                    spacing: 4

                    Rectangle {
                        visible: topic.index > 0
                        Layout.fillWidth: true
                        Layout.bottomMargin: 6
                        implicitHeight: 1
                        color: Theme.border
                    }
                    Text {
                        Layout.fillWidth: true
                        text: topic.label
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: Theme.foreground
                        elide: Text.ElideRight
                    }
                    Text {
                        Layout.fillWidth: true
                        text: topic.description
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        color: Theme.muted
                        wrapMode: Text.Wrap
                    }
                    Flow {
                        Layout.fillWidth: true
                        Layout.leftMargin: -8
                        spacing: 4
                        Repeater {
                            model: section.settings.grid.channels
                            delegate: CheckRow {
                                required property int index
                                required property var modelData
                                objectName: "switch-" + topic.key + "-" + modelData.key
                                label: modelData.label
                                checked: topic.switches[index] === true
                                onClicked: section.settings.toggle(topic.key, modelData.key, !checked)
                            }
                        }
                    }
                }
            }

            RowLayout {
                objectName: "loading"
                visible: section.settings.showLoading
                spacing: 8
                BusyIndicator {
                    running: parent.visible && Window.visibility !== Window.Hidden
                    palette.dark: Theme.muted
                    implicitWidth: 14
                    implicitHeight: 14
                }
                Text {
                    text: "Loading…"
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.muted
                }
            }

            RowLayout {
                objectName: "error"
                visible: section.settings.error !== ""
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    text: section.settings.error
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: StatusColors.red
                    wrapMode: Text.Wrap
                }
                PillButton {
                    objectName: "retry"
                    visible: section.settings.showRetry
                    text: "Retry"
                    onClicked: section.settings.retry()
                }
            }
        }
    }

    Text {
        objectName: "caption"
        Layout.fillWidth: true
        text: "Shared with the web and iPhone apps. Alerts on this computer appear within a minute."
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.muted
        wrapMode: Text.Wrap
    }

    RowLayout {
        objectName: "permission"
        Layout.fillWidth: true
        Layout.margins: 6
        spacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: "Notifications on this computer"
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.foreground
            }
            Text {
                objectName: "permissionStatus"
                Layout.fillWidth: true
                text: section.settings.permissionStatus
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: section.settings.permissionBlocked ? StatusColors.orange : Theme.muted
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "settingsNote"
                visible: text !== ""
                Layout.fillWidth: true
                text: section.settings.settingsNote
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.muted
                wrapMode: Text.Wrap
            }
        }
        PillButton {
            objectName: "permissionButton"
            Layout.alignment: Qt.AlignTop
            text: section.settings.permissionButton
            enabled: section.settings.permissionButtonEnabled
            onClicked: section.settings.permissionAction()
        }
    }
}
