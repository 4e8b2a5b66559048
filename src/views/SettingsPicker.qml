import QtQuick
import QtQuick.Controls.Basic
import Marlowfin.Views

// A pop-up list of texts that shows `current` and reports the user's pick by position.
ComboBox {
    id: control
    property int current: -1
    // In the tray's popup, the window grows to hold the open list; a normal window need not.
    property bool growsWindow: true
    signal picked(int index)

    currentIndex: current
    onActivated: index => {
        currentIndex = Qt.binding(() => control.current)
        control.picked(index)
    }
    implicitHeight: 24
    font.family: Theme.fontFamily
    font.pixelSize: 12
    palette.button: Theme.secondary
    palette.buttonText: Theme.foreground
    palette.text: Theme.foreground
    palette.window: Theme.card
    palette.base: Theme.card
    palette.light: Theme.secondary
    palette.mid: Theme.border
    palette.dark: Theme.foreground
    palette.highlight: Theme.accent
    palette.highlightedText: Theme.background
    // Kept inside the window.
    popup.margins: 4
    // Organization names come from the service: each option shows as typed.
    delegate: ItemDelegate {
        id: option
        width: ListView.view.width
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole]) : modelData
        palette.text: control.palette.text
        palette.highlightedText: control.palette.highlightedText
        font.weight: control.currentIndex === index ? Font.DemiBold : Font.Normal
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
        contentItem: Text {
            text: option.text
            textFormat: Text.PlainText
            font: option.font
            color: option.highlighted ? option.palette.highlightedText : option.palette.text
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }

    Connections {
        target: control.popup
        enabled: control.growsWindow
        function onAboutToShow() { control.claimRoom() }
        // The list's height is known only once its rows are made.
        function onImplicitHeightChanged() { if (control.popup.visible) control.claimRoom() }
        function onClosed() { PopoverRoom.release(control.popup) }
    }
    function claimRoom() {
        const top = control.mapToItem(null, 0, control.height).y
        PopoverRoom.claim(control.popup, top + control.popup.implicitHeight + 8)
    }
    Component.onDestruction: PopoverRoom.release(control.popup)
    Accessible.name: displayText
    Accessible.onPressAction: control.popup.open()
}
