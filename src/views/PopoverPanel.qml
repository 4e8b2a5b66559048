import QtQuick
import QtQuick.Templates as T
import Marlowfin.Views

// The panel a control opens under itself; a click outside or Escape dismisses it.
T.Popup {
    id: popup
    padding: 8
    margins: 8
    y: parent ? parent.height + 6 : 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Rectangle {
        color: Theme.background
        radius: 10
        border.color: Qt.rgba(1, 1, 1, 0.12)
        border.width: 1
    }
}
