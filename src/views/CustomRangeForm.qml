import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Marlowfin.Views

// Picks a start and an end day and applies them as the custom range. Return applies.
Rectangle {
    id: form
    signal applied()
    implicitWidth: 240
    implicitHeight: column.implicitHeight + 24
    color: Theme.background
    radius: 10
    Keys.onReturnPressed: form.submit()
    Keys.onEnterPressed: form.submit()

    function submit() {
        range.submit(startField.typed, endField.typed)
    }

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
                id: startField
                objectName: "startField"
                focus: true
                Accessible.name: "Start"
                text: range.fromText
                canStepBack: range.canStepFromBack
                canStepOn: range.canStepFromOn
                calendarOpen: range.calendarField === RangeFormModel.StartField
                onStep: days => range.stepFrom(days)
                onTypedDay: text => { if (range.typeFrom(text)) startField.reset() }
                onToggleCalendar: range.toggleCalendar(RangeFormModel.StartField)
            }
            Text { text: "End"; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.muted }
            DateField {
                id: endField
                objectName: "endField"
                Accessible.name: "End"
                text: range.toText
                canStepBack: range.canStepToBack
                canStepOn: range.canStepToOn
                calendarOpen: range.calendarField === RangeFormModel.EndField
                onStep: days => range.stepTo(days)
                onTypedDay: text => { if (range.typeTo(text)) endField.reset() }
                onToggleCalendar: range.toggleCalendar(RangeFormModel.EndField)
            }
        }
        Text {
            objectName: "rangeError"
            visible: range.error !== ""
            Layout.fillWidth: true
            text: range.error
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: StatusColors.red
            wrapMode: Text.Wrap
        }

        // The month calendar of the field whose calendar button was pressed.
        ColumnLayout {
            objectName: "calendar"
            visible: range.calendarField !== RangeFormModel.NoField
            Layout.fillWidth: true
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                T.AbstractButton {
                    objectName: "previousMonth"
                    implicitWidth: 20
                    implicitHeight: 20
                    enabled: range.canShowPreviousMonth
                    focusPolicy: Qt.NoFocus
                    Accessible.name: "Previous month"
                    contentItem: Glyph { symbol: "chevron.left"; color: parent.enabled ? Theme.foreground : Theme.muted }
                    onClicked: range.showMonth(-1)
                }
                Text {
                    objectName: "calendarTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: range.calendarTitle
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.foreground
                }
                T.AbstractButton {
                    objectName: "nextMonth"
                    implicitWidth: 20
                    implicitHeight: 20
                    enabled: range.canShowNextMonth
                    focusPolicy: Qt.NoFocus
                    Accessible.name: "Next month"
                    contentItem: Glyph { symbol: "chevron.right"; color: parent.enabled ? Theme.foreground : Theme.muted }
                    onClicked: range.showMonth(1)
                }
            }
            DayOfWeekRow {
                Layout.fillWidth: true
                spacing: 2
                topPadding: 2
                bottomPadding: 2
                delegate: Text {
                    required property string shortName
                    text: shortName
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    color: Theme.muted
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            MonthGrid {
                id: grid
                objectName: "monthGrid"
                Layout.fillWidth: true
                // Six weeks of day buttons; the grid sizes its days from its own height.
                Layout.preferredHeight: 6 * 22 + 5 * spacing
                spacing: 2
                year: range.calendarYear
                month: range.calendarMonth - 1
                delegate: T.AbstractButton {
                    id: day
                    required property var model
                    readonly property int key: model.year * 10000 + (model.month + 1) * 100 + model.day
                    readonly property bool picked: key === range.calendarPicked
                    visible: model.month === grid.month
                    enabled: key <= range.calendarLast && key >= range.calendarFirst
                    implicitHeight: 22
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    Accessible.name: model.day
                    background: Rectangle {
                        radius: 5
                        color: day.picked ? Theme.accent
                             : day.hovered && day.enabled ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
                    }
                    contentItem: Text {
                        text: day.model.day
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.weight: day.model.today ? Font.Bold : Font.Normal
                        color: day.picked ? Theme.background : day.enabled ? Theme.foreground : Theme.muted
                        opacity: day.enabled ? 1 : 0.5
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: range.pickDay(model.year, model.month + 1, model.day)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            PillButton {
                objectName: "applyButton"
                text: "Apply"
                prominent: true
                onClicked: form.submit()
            }
        }
    }
}
