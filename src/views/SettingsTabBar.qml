import QtQuick
import QtQuick.Templates as T
import Marlowfin.Views

// The settings panel's five tabs, each an equal share of the width.
Rectangle {
    id: bar
    property SettingsModel model
    implicitHeight: tabs.implicitHeight + 6
    radius: 9
    color: Theme.card
    border.color: Theme.border
    border.width: 1

    Row {
        id: tabs
        x: 3
        y: 3
        width: bar.width - 6
        spacing: 2
        Repeater {
            model: bar.model.tabs
            T.Button {
                id: tab
                required property var modelData
                readonly property bool selected: bar.model.tab === modelData.name
                objectName: "settingsTab " + modelData.name
                width: (tabs.width - 2 * 4) / 5
                implicitHeight: content.implicitHeight + 10
                focusPolicy: Qt.TabFocus
                Accessible.name: modelData.name
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onSpacePressed: clicked()
                onClicked: bar.model.tab = modelData.name

                background: Rectangle {
                    radius: 6
                    color: Qt.rgba(1, 1, 1, tab.selected ? 0.1 : 0)
                    border.color: tab.visualFocus ? Theme.accent : "transparent"
                    Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                }
                contentItem: Item {
                    implicitHeight: content.implicitHeight
                    Row {
                        id: content
                        anchors.centerIn: parent
                        spacing: 4
                        Glyph {
                            symbol: tab.modelData.symbol
                            font.pixelSize: 12
                            color: tab.selected ? Theme.foreground : Theme.muted
                        }
                        Text {
                            text: tab.modelData.name
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: tab.selected ? Theme.foreground : Theme.muted
                        }
                    }
                }
            }
        }
    }
}
