import QtQuick
import QtQuick.Templates as T

// A row-sized button that lights up under the pointer and darker while pressed.
T.AbstractButton {
    id: control
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // Qt 6.4 does not wire the press action of a template button: screen readers could not use it.
    Accessible.onPressAction: clicked()
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5

    background: Rectangle {
        radius: 6
        color: Qt.rgba(1, 1, 1, control.down ? 0.12 : control.hovered ? 0.07 : 0)
    }
}
