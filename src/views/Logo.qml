import QtQuick
import Marlowfin.Views

Item {
    implicitWidth: 22
    implicitHeight: 16
    Accessible.role: Accessible.Graphic
    Accessible.name: "Marlowfin"

    Image {
        anchors.fill: parent
        source: Qt.resolvedUrl("Logo.svg")
        sourceSize: Qt.size(44, 32)
        fillMode: Image.PreserveAspectFit
    }
}
