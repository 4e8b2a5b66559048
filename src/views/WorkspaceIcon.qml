import QtQuick
import Qt5Compat.GraphicalEffects
import Marlowfin.Views

// An organisation's logo, or its initial on a light square while there is none.
Item {
    id: icon
    property string name
    property url url
    implicitWidth: 16
    implicitHeight: 16

    Rectangle {
        id: initial
        anchors.fill: parent
        visible: !image.ready
        radius: 4
        color: Qt.rgba(Theme.secondary.r, Theme.secondary.g, Theme.secondary.b, Theme.secondary.a * 4)
        Text {
            anchors.centerIn: parent
            text: Initials.of(icon.name)
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 9
            font.weight: Font.DemiBold
            color: Theme.foreground
        }
    }
    RemoteImage {
        id: image
        anchors.fill: parent
        url: icon.url
        visible: ready
        // Rounded by a shader, so square where the software renderer draws.
        layer.enabled: ready && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: icon.width; height: icon.height; radius: 4 }
        }
    }
}
