import QtQuick
import QtQuick.Controls.Basic
import Marlowfin.Views

// The service's address as the user types it.
TextField {
    id: field
    property SettingsModel model
    text: model.serverURL
    // Taken once typed out (Return, or leaving the field), so a half-typed address is never judged.
    onEditingFinished: if (text !== model.serverURL) model.serverURL = text
    placeholderText: "https://app.marlowfin.com"
    font.family: Theme.fontFamily
    font.pixelSize: 12
    color: Theme.foreground
    placeholderTextColor: Theme.muted
    Accessible.name: "Server"
    // Pressing it from a screen reader puts the cursor in it.
    Accessible.onPressAction: field.forceActiveFocus()
    background: Rectangle {
        implicitHeight: 24
        radius: 6
        color: Theme.secondary
        border.color: field.activeFocus ? Theme.accent : Theme.border
        opacity: field.enabled ? 1 : 0.5
    }
}
