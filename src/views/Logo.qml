import QtQuick
import Marlowfin.Views

Image {
    source: Qt.resolvedUrl("Logo.svg")
    sourceSize: Qt.size(44, 32)
    width: 22
    height: 16
    fillMode: Image.PreserveAspectFit
    Accessible.role: Accessible.Graphic
    Accessible.name: "Marlowfin"
}
