import QtQuick
import Marlowfin.Views
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects

// The signed-in page: for now the status lines of the payload and the footer actions.
ColumnLayout {
    id: view
    property var toggleSettings: function () {}
    spacing: 16

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Logo {}
        Text {
            text: "Marlowfin"
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.foreground
        }
        Item { Layout.fillWidth: true }
        Text {
            text: AppState.userEmail
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.muted
            elide: Text.ElideMiddle
        }
    }

    Text {
        Layout.fillWidth: true
        visible: AppState.error !== ""
        text: AppState.error
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: "#ff453a"
        wrapMode: Text.Wrap
    }

    Card {
        Layout.fillWidth: true
        // Hidden data stays in place but unreadable.
        layer.enabled: AppState.hideData
        layer.effect: FastBlur { radius: 10 }
        enabled: !AppState.hideData
        ColumnLayout {
            width: parent.width
            spacing: 6
            Repeater {
                model: AppState.lines
                Text {
                    required property string modelData
                    Layout.fillWidth: true
                    text: modelData
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: Theme.foreground
                    elide: Text.ElideRight
                }
            }
            Text {
                visible: AppState.lines.length === 0
                text: AppState.loading ? "Loading…" : "No figures yet"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.muted
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Item { Layout.fillWidth: true }
        PillButton {
            symbol: AppState.hideData ? "eye.slash" : "eye"
            toolTip: AppState.hideData ? "Show data" : "Hide data"
            onClicked: AppState.hideData = !AppState.hideData
        }
        SettingsButton {
            symbol: "gearshape"
            toolTip: "Settings"
            toggle: view.toggleSettings
        }
        PillButton {
            text: "Quit"
            onClicked: AppState.quit()
        }
        PillButton {
            symbol: "arrow.clockwise"
            toolTip: "Refresh"
            enabled: !AppState.loading
            onClicked: AppState.refresh()
        }
    }
}
