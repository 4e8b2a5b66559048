import QtQuick
import Marlowfin.Views
import QtQuick.Layouts

// The settings page; for now the account and signing out.
ColumnLayout {
    id: view
    property var toggleSettings: function () {}
    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        Text {
            text: "Settings"
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.foreground
        }
        Item { Layout.fillWidth: true }
        SettingsButton {
            objectName: "settingsDoneButton"
            text: "Done"
            toggle: view.toggleSettings
        }
    }

    Card {
        Layout.fillWidth: true
        RowLayout {
            width: parent.width
            Text {
                Layout.fillWidth: true
                text: AppState.connected ? "Signed in as " + AppState.userEmail : "Not signed in"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.foreground
                elide: Text.ElideRight
            }
            PillButton {
                objectName: "signOutButton"
                visible: AppState.connected
                text: "Sign out"
                onClicked: AppState.signOut()
            }
        }
    }
}
