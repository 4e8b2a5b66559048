import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Marlowfin.Views

// The filter symbol of the header island; opens the account list.
T.AbstractButton {
    id: button
    property bool open: PreviewSwitches.accountsOpen
    implicitWidth: icon.implicitWidth
    implicitHeight: icon.implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.onPressAction: clicked()
    Accessible.name: accounts.accessibleName
    onClicked: open = !open

    AccountsModel { id: accounts }

    PlainToolTip {
        visible: button.hovered && !button.open
        text: accounts.label
    }

    contentItem: IslandIcon {
        id: icon
        systemName: "line.3.horizontal.decrease"
        dot: accounts.dot
    }

    PopoverPanel {
        objectName: "accountsPopover"
        x: button.width - width
        visible: button.open
        onClosed: button.open = false
        // Built only while open: an organisation may have hundreds of accounts, and a popup's content
        // is otherwise made with the popup and kept for good.
        contentItem: Loader {
            active: button.open
            sourceComponent: AccountsList { objectName: "accountsList" }
        }
    }
}
