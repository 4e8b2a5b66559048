import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Marlowfin.Views

// The popup's button look: a small rounded pill, prominent (light on dark) or plain.
T.Button {
    id: control
    property bool prominent: false
    property string symbol
    property string toolTip
    // Users of the button hide the tooltip while their menu is open.
    property bool showToolTip: true
    property real cornerRadius: 8

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    hoverEnabled: true
    // Reached with Tab, not taken by a click: a click must not pull the focus out of a text field.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.name: text !== "" ? text : toolTip
    Accessible.description: text !== "" ? toolTip : ""
    // Qt 6.4 does not wire the press action of a template button: screen readers could not use it.
    Accessible.onPressAction: clicked()
    PlainToolTip {
        visible: control.hovered && control.showToolTip && control.toolTip !== ""
        text: control.toolTip
    }

    contentItem: Item {
        implicitWidth: label.visible ? label.implicitWidth : glyph.implicitWidth
        implicitHeight: Math.max(label.implicitHeight, glyph.implicitHeight)
        Text {
            id: label
            visible: control.symbol === ""
            anchors.centerIn: parent
            text: control.text
            textFormat: Text.PlainText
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
        readonly property color fill: control.prominent ? Theme.foreground : Theme.secondary
        implicitHeight: 24
        radius: control.cornerRadius
        // Pressed: the prominent fill at 0.8; the plain one, nearly see-through, at twice its opacity.
        color: control.down && !control.prominent ? Qt.rgba(fill.r, fill.g, fill.b, Math.min(1, fill.a * 2)) : fill
        opacity: control.down && control.prominent ? 0.8 : 1
        border.color: control.visualFocus ? Theme.accent : Theme.border
        border.width: 1
    }
}
