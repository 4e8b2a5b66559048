import QtQuick
import QtQuick.Layouts
import Marlowfin.Views

// Picks a start and an end day and applies them as the custom range.
Rectangle {
    id: form
    signal applied()
    implicitWidth: 240
    implicitHeight: column.implicitHeight + 24
    color: Theme.background
    radius: 10
    focus: true
    Keys.onReturnPressed: range.apply()
    Keys.onEnterPressed: range.apply()

    RangeFormModel {
        id: range
        onApplied: form.applied()
    }

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 10

        Text {
            text: "Custom range"
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.foreground
        }
        GridLayout {
            columns: 2
            columnSpacing: 10
            rowSpacing: 8
            Text { text: "Start"; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.muted }
            DateField {
                objectName: "startField"
                text: range.fromText
                canStepBack: range.canStepFromBack
                canStepOn: range.canStepFromOn
                onStep: days => range.stepFrom(days)
            }
            Text { text: "End"; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.muted }
            DateField {
                objectName: "endField"
                text: range.toText
                canStepBack: range.canStepToBack
                canStepOn: range.canStepToOn
                onStep: days => range.stepTo(days)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            PillButton {
                objectName: "applyButton"
                text: "Apply"
                prominent: true
                onClicked: range.apply()
            }
        }
    }
}
