import QtQuick
import QtQuick.Layouts
import Marlowfin.Views

// Refresh, launch at login and updates, with the privacy settings under them.
ColumnLayout {
    id: general
    property SettingsModel model
    property string title
    spacing: 16

    SettingsSection {
        Layout.fillWidth: true
        title: general.title

        SettingsRow {
            label: "Refresh every"
            SettingsPicker {
                objectName: "refreshPicker"
                model: general.model.refreshOptions
                current: general.model.refreshIndex
                onPicked: index => general.model.pickRefresh(index)
            }
        }
        SettingsRow {
            label: "Launch at login"
            SettingsSwitch {
                objectName: "launchAtLoginSwitch"
                text: "Launch at login"
                on: general.model.launchAtLogin
                onFlipped: on => general.model.launchAtLogin = on
            }
        }
        SettingsRow {
            visible: general.model.selfUpdates
            label: "Install updates automatically"
            SettingsSwitch {
                objectName: "automaticUpdateSwitch"
                text: "Install updates automatically"
                on: general.model.automaticallyUpdate
                onFlipped: on => general.model.automaticallyUpdate = on
            }
        }
        SettingsRow {
            label: general.model.versionText
            PillButton {
                objectName: "checkForUpdatesButton"
                visible: general.model.selfUpdates
                text: "Check for Updates"
                onClicked: general.model.checkForUpdates()
            }
        }
        Text {
            objectName: "updateNote"
            visible: text !== ""
            width: parent ? parent.width : 0
            text: general.model.updateNote
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.muted
            wrapMode: Text.Wrap
        }
        PillButton {
            objectName: "installUpdateButton"
            visible: general.model.updateWaitsForUser
            text: "Install and relaunch"
            onClicked: general.model.installUpdate()
        }
    }

    PrivacySettings {
        Layout.fillWidth: true
    }
}
