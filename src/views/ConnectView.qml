import QtQuick
import Marlowfin.Views
import QtQuick.Layouts

// The sign-in screen, shown while nobody is signed in.
ColumnLayout {
    id: view
    property var toggleSettings: function () {}
    spacing: 12

    RowLayout {
        spacing: 8
        Logo {}
        Text {
            text: "Marlowfin"
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.foreground
        }
    }

    Text {
        Layout.fillWidth: true
        visible: AppState.error !== ""
        text: AppState.error
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: "#ff453a"
        wrapMode: Text.Wrap
    }

    Card {
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 8
            Text {
                text: "Sign in to see your dashboard"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.foreground
            }
            Text {
                Layout.fillWidth: true
                text: "Signing in opens the Marlowfin website in your browser. Afterwards you can pick any organization you belong to."
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.muted
                wrapMode: Text.Wrap
            }
            PillButton {
                objectName: "signInButton"
                Layout.fillWidth: true
                prominent: true
                text: "Sign in with browser"
                onClicked: AppState.signIn()
            }
            // No browser could be started: the page is still one paste away.
            ColumnLayout {
                objectName: "signInLinkBox"
                Layout.fillWidth: true
                visible: AppState.signInLink !== ""
                spacing: 6
                Text {
                    Layout.fillWidth: true
                    text: "No browser could be opened. Open this link in a browser to sign in:"
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.foreground
                    wrapMode: Text.Wrap
                }
                TextEdit {
                    objectName: "signInLink"
                    Layout.fillWidth: true
                    text: AppState.signInLink
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    color: Theme.muted
                }
                PillButton {
                    objectName: "copySignInLinkButton"
                    text: "Copy link"
                    onClicked: AppState.copySignInLink()
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        PillButton {
            text: "Quit"
            onClicked: AppState.quit()
        }
        Item { Layout.fillWidth: true }
        SettingsButton {
            text: "Settings"
            toggle: view.toggleSettings
        }
    }
}
