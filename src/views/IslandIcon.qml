import QtQuick
import Marlowfin.Views

// A symbol in the header island, with an optional accent dot at its top trailing corner.
Item {
    property string systemName
    property bool dot: false
    implicitWidth: 26
    implicitHeight: 20

    Glyph {
        anchors.centerIn: parent
        symbol: parent.systemName
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.muted
    }
    Rectangle {
        visible: parent.dot
        width: 5
        height: 5
        radius: 2.5
        color: Theme.accent
        x: parent.width - width - 5
        y: 3
    }
}
