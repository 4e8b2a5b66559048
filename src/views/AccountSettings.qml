import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Marlowfin.Views

// Who is signed in and to which organisation; signed out, the server to sign in to.
SettingsSection {
    id: account
    property SettingsModel model

    RowLayout {
        visible: account.model.hasUser
        width: parent ? parent.width : 0
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                text: "Signed in as"
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.muted
            }
            Text {
                objectName: "signedInEmail"
                Layout.fillWidth: true
                text: account.model.userEmail
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.foreground
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        PillButton {
            objectName: "signOutButton"
            text: "Sign out"
            onClicked: account.model.signOut()
        }
    }
    SettingsRow {
        visible: account.model.hasUser && account.model.showOrganizationRow
        label: "Organization"
        SettingsPicker {
            objectName: "organizationPicker"
            Layout.preferredWidth: 220
            model: account.model.organizationOptions
            current: account.model.organizationIndex
            onPicked: index => account.model.pickOrganization(index)
        }
    }
    Text {
        visible: !account.model.hasUser
        text: "Not signed in."
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.muted
    }
    SettingsRow {
        visible: !account.model.hasUser
        label: "Server"
        ServerField {
            objectName: "serverField"
            Layout.preferredWidth: 200
            model: account.model
        }
    }
    ServerProblem {
        objectName: "serverProblem"
        model: account.model
        visible: !account.model.hasUser && text !== ""
    }
}
