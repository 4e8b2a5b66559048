import QtQuick
import QtQuick.Templates as T
import Marlowfin.Views

// The panel a control opens under itself; a click outside or Escape dismisses it. It takes the keys
// while open, and the popup window grows to hold it.
T.Popup {
    id: popup
    padding: 8
    margins: 8
    focus: true
    // Where it wants to be; `y` reads where it is, which is pushed up while the window is still short.
    readonly property real wantedY: parent ? parent.height + 6 : 0
    y: wantedY
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    function claimRoom() {
        const top = parent ? parent.mapToItem(null, 0, wantedY).y : wantedY
        PopoverRoom.claim(popup, top + implicitHeight + bottomMargin)
    }
    onAboutToShow: claimRoom()
    onImplicitHeightChanged: if (visible) claimRoom()
    onClosed: PopoverRoom.release(popup)

    background: Rectangle {
        color: Theme.background
        radius: 10
        border.color: Qt.rgba(1, 1, 1, 0.12)
        border.width: 1
    }
}
