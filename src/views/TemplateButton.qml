import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Marlowfin.Views

// The grid symbol of the header island; opens the template list.
T.AbstractButton {
    id: button
    property bool open: PreviewSwitches.templatesOpen
    implicitWidth: icon.implicitWidth
    implicitHeight: icon.implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.onPressAction: clicked()
    Accessible.name: templates.toolTip
    onClicked: open = !open

    TemplatesModel { id: templates }

    PlainToolTip {
        visible: button.hovered && !button.open
        text: templates.toolTip
    }

    contentItem: IslandIcon {
        id: icon
        systemName: "square.grid.2x2"
    }

    PopoverPanel {
        objectName: "templatesPopover"
        x: button.width - width
        visible: button.open
        onClosed: button.open = false
        contentItem: Loader {
            // A fresh list, and so an empty search, each time it opens.
            focus: true
            active: button.open
            sourceComponent: TemplateList {
                onDone: button.open = false
            }
        }
    }
}
