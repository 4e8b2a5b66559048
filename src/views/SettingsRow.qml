import QtQuick
import QtQuick.Layouts
import Marlowfin.Views

// A label, a spacer and the row's control at the trailing edge.
RowLayout {
    id: row
    property string label
    width: parent ? parent.width : implicitWidth
    height: Math.max(22, implicitHeight)
    spacing: 8

    Text {
        text: row.label
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.foreground
    }
    Item { Layout.fillWidth: true }
}
