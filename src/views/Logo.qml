import QtQuick
import Marlowfin.Views

Image {
    source: Qt.resolvedUrl("Logo.svg")
    sourceSize: Qt.size(44, 32)
    implicitWidth: 22
    implicitHeight: 16
    fillMode: Image.PreserveAspectFit
    Accessible.role: Accessible.Graphic
    Accessible.name: "Marlowfin"
}
