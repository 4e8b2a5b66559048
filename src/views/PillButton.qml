import QtQuick
import Marlowfin.Views
import QtQuick.Templates as T

// The popup's button look: a small rounded pill, prominent (light on dark) or plain.
T.Button {
    id: control
    property bool prominent: false
    property string symbol
    property string toolTip

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.name: text !== "" ? text : toolTip

    contentItem: Item {
        implicitWidth: label.visible ? label.implicitWidth : glyph.implicitWidth
        implicitHeight: Math.max(label.implicitHeight, glyph.implicitHeight)
        Text {
            id: label
            visible: control.symbol === ""
            anchors.centerIn: parent
            text: control.text
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            color: control.prominent ? Theme.background : Theme.foreground
            opacity: control.enabled ? 1 : 0.4
        }
        Glyph {
            id: glyph
            visible: control.symbol !== ""
            anchors.centerIn: parent
            symbol: control.symbol
            font.pixelSize: 14
            color: control.prominent ? Theme.background : Theme.foreground
            opacity: control.enabled ? 1 : 0.4
        }
    }

    background: Rectangle {
        implicitHeight: 24
        radius: 8
        color: control.prominent ? Theme.foreground : Theme.secondary
        opacity: control.prominent ? (control.down ? 0.8 : 1) : (control.down ? 2 : 1)
        border.color: Theme.border
        border.width: 1
    }
}
