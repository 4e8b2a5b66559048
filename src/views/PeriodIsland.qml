import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Marlowfin.Views

// The date-range island: one capsule per preset, then a calendar menu with every preset and the custom range.
Rectangle {
    id: island
    property bool customOpen: PreviewSwitches.rangeOpen
    property alias menuOpen: menu.visible

    implicitWidth: row.implicitWidth + 4
    implicitHeight: row.implicitHeight + 4
    radius: height / 2
    color: Theme.secondary
    border.color: Theme.border
    border.width: 1

    PeriodModel { id: period }

    Row {
        id: row
        x: 2
        y: 2

        Repeater {
            model: period.presets
            T.AbstractButton {
                id: preset
                required property var modelData
                implicitWidth: label.implicitWidth + 16
                implicitHeight: 20
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Accessible.name: modelData.label
                Accessible.onPressAction: clicked()
                Accessible.selected: modelData.selected
                PlainToolTip {
                    visible: preset.hovered
                    text: preset.modelData.label
                }
                background: Rectangle {
                    radius: height / 2
                    color: preset.modelData.selected ? Theme.border : "transparent"
                }
                contentItem: Text {
                    id: label
                    text: preset.modelData.text
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: preset.modelData.selected ? Theme.foreground : Theme.muted
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: period.select(modelData.key)
            }
        }

        Item {
            width: 5
            height: 20
            Rectangle { x: 2; width: 1; height: 12; anchors.verticalCenter: parent.verticalCenter; color: Theme.border }
        }

        T.AbstractButton {
            id: rangeButton
            objectName: "rangeButton"
            implicitWidth: rangeRow.implicitWidth + 14
            implicitHeight: 20
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Accessible.name: period.accessibleName
            Accessible.onPressAction: clicked()
            PlainToolTip {
                visible: rangeButton.hovered && !menu.visible
                text: "More date ranges"
            }
            contentItem: Item {
                Row {
                    id: rangeRow
                    anchors.centerIn: parent
                    spacing: 4
                    Glyph {
                        symbol: "calendar"
                        font.pixelSize: 13
                        color: period.hasCustomRange ? Theme.accent : Theme.muted
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        visible: period.hasCustomRange
                        text: period.rangeLabel
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: Theme.accent
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            onClicked: menu.visible ? menu.close() : menu.open()

            PopoverPanel {
                id: menu
                objectName: "periodMenu"
                x: rangeButton.width - width
                contentItem: Column {
                    spacing: 0
                    Repeater {
                        model: period.presets
                        HoverRow {
                            id: item
                            required property var modelData
                            width: 180
                            contentItem: Row {
                                spacing: 6
                                Glyph {
                                    symbol: "checkmark"
                                    font.pixelSize: 12
                                    color: Theme.foreground
                                    opacity: item.modelData.selected ? 1 : 0
                                }
                                Text {
                                    text: item.modelData.label
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 12
                                    color: Theme.foreground
                                }
                            }
                            onClicked: {
                                menu.close()
                                period.select(modelData.key)
                            }
                        }
                    }
                    Rectangle { width: 180; height: 9; color: "transparent"
                        Rectangle { y: 4; width: parent.width; height: 1; color: Theme.border } }
                    HoverRow {
                        width: 180
                        contentItem: Text {
                            leftPadding: 18
                            text: period.customItemText
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.foreground
                        }
                        onClicked: {
                            menu.close()
                            island.customOpen = true
                        }
                    }
                }
            }

            PopoverPanel {
                id: customPopup
                objectName: "customRangePopover"
                padding: 0
                x: rangeButton.width - width
                visible: island.customOpen
                onClosed: island.customOpen = false
                contentItem: Loader {
                    // Built anew each time, from the range that is current then; the keys go to its start field.
                    focus: true
                    active: island.customOpen
                    sourceComponent: CustomRangeForm {
                        onApplied: island.customOpen = false
                    }
                }
            }
        }
    }
}
