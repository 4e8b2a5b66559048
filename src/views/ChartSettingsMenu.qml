import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Marlowfin.Views

// The chart's gear: a panel with the chart type, three display switches and, when the chart offers
// them, the colour palettes. Each change saves that setting alone.
PillButton {
    id: button
    property bool open: false
    symbol: "gearshape"
    toolTip: "Chart settings"
    showToolTip: !open
    onClicked: open = !open

    ChartSettingsModel { id: settings }

    // A choice with its checkmark when chosen, and the room for one otherwise.
    component ChoiceRow: HoverRow {
        id: choice
        property string label
        property string symbol
        property bool chosen
        Accessible.role: Accessible.RadioButton
        Accessible.checked: chosen
        Accessible.name: label
        contentItem: RowLayout {
            spacing: 8
            Glyph {
                symbol: "checkmark"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.accent
                opacity: choice.chosen ? 1 : 0
            }
            Glyph {
                visible: choice.symbol !== ""
                symbol: choice.symbol
                font.pixelSize: 14
            }
            Text {
                Layout.fillWidth: true
                text: choice.label
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.foreground
                elide: Text.ElideRight
            }
        }
    }

    component SwitchRow: T.Switch {
        id: toggle
        property string label
        Layout.fillWidth: true
        leftPadding: 8
        rightPadding: 8
        topPadding: 5
        bottomPadding: 5
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        opacity: enabled ? 1 : 0.5
        Accessible.name: label
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding
        spacing: 12
        contentItem: Text {
            rightPadding: toggle.indicator.width + toggle.spacing
            text: toggle.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.foreground
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        indicator: Rectangle {
            implicitWidth: 26
            implicitHeight: 15
            x: toggle.width - width - toggle.rightPadding
            y: (toggle.height - height) / 2
            radius: height / 2
            color: toggle.checked ? Theme.accent : Qt.rgba(1, 1, 1, 0.15)
            border.color: toggle.visualFocus ? Theme.foreground : "transparent"
            Rectangle {
                x: toggle.checked ? parent.width - width - 2 : 2
                y: 2
                width: 11
                height: 11
                radius: 5.5
                color: "white"
            }
        }
        background: Rectangle {
            radius: 6
            color: Qt.rgba(1, 1, 1, toggle.hovered && toggle.enabled ? 0.07 : 0)
        }
    }

    PopoverPanel {
        objectName: "chartSettingsPopover"
        x: button.width - width
        visible: button.open
        onClosed: button.open = false
        contentItem: ColumnLayout {
            objectName: "chartSettingsPanel"
            spacing: 2
            implicitWidth: 240
            focus: true

            Text {
                Layout.leftMargin: 8
                Layout.topMargin: 4
                text: "Chart type"
                font.family: Theme.fontFamily
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: Theme.muted
            }
            // Repeaters sit in positioners, not in the layout (see DashboardView).
            Column {
                Layout.fillWidth: true
                spacing: 2
                Repeater {
                    model: settings.types
                    ChoiceRow {
                        required property var modelData
                        width: parent.width
                        label: modelData.label
                        symbol: modelData.symbol
                        chosen: modelData.chosen
                        onClicked: settings.setType(modelData.value)
                    }
                }
            }

            SwitchRow {
                objectName: "valuesSwitch"
                Layout.topMargin: 6
                label: "Show value on each point"
                checked: settings.values
                onToggled: settings.setValues(checked)
            }
            Text {
                objectName: "valuesHelp"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.bottomMargin: 4
                text: "Values that would overlap are left out, taking turns among the series."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 10
                color: Theme.muted
            }
            SwitchRow {
                objectName: "gridSwitch"
                label: "Show grid lines"
                checked: settings.grid
                onToggled: settings.setGrid(checked)
            }
            SwitchRow {
                objectName: "smoothSwitch"
                label: "Smooth lines"
                checked: settings.smooth
                enabled: settings.smoothEnabled
                onToggled: settings.setSmooth(checked)
            }

            Rectangle {
                visible: settings.palettes.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 2
                Layout.bottomMargin: 2
                Layout.preferredHeight: 1
                color: Theme.border
            }
            Text {
                visible: settings.palettes.length > 0
                Layout.leftMargin: 8
                Layout.topMargin: 4
                text: "Color palette"
                font.family: Theme.fontFamily
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: Theme.muted
            }
            Column {
                visible: settings.palettes.length > 0
                Layout.fillWidth: true
                spacing: 2
                Repeater {
                    model: settings.palettes
                    ChoiceRow {
                        required property var modelData
                        width: parent.width
                        label: modelData.label
                        chosen: modelData.chosen
                        onClicked: settings.setPalette(modelData.value)
                    }
                }
            }
        }
    }
}
