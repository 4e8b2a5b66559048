import QtQuick
import Marlowfin.Views

// Why the server address typed last was not taken, under its field.
Text {
    property SettingsModel model
    width: parent ? parent.width : 0
    text: model.serverProblem
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: Theme.fontFamily
    font.pixelSize: 11
    color: StatusColors.red
}
