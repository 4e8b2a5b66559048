import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Marlowfin.Views

// What the tray item shows.
SettingsSection {
    id: menuBar
    property SettingsModel model

    SettingsRow {
        label: "Status line"
        Text {
            objectName: "statusLineSource"
            visible: menuBar.model.statusLineSource !== ""
            text: menuBar.model.statusLineSource
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.muted
            HoverHandler { id: sourceHover }
            PlainToolTip {
                visible: sourceHover.hovered
                text: "The dashboard template sets the status line; pick Web to choose one here"
            }
        }
        SettingsPicker {
            objectName: "lineTemplatePicker"
            visible: menuBar.model.statusLineSource === ""
            Layout.maximumWidth: 260
            Layout.preferredWidth: 260
            model: menuBar.model.lineTemplateOptions
            current: menuBar.model.lineTemplateIndex
            onPicked: index => menuBar.model.pickLineTemplate(index)
        }
    }
    SettingsRow {
        visible: menuBar.model.showLinePicker
        label: "Show"
        SettingsPicker {
            objectName: "linePicker"
            Layout.maximumWidth: 260
            Layout.preferredWidth: 260
            model: menuBar.model.lineOptions
            current: menuBar.model.lineIndex
            onPicked: index => menuBar.model.pickLine(index)
        }
    }
    SettingsRow {
        label: "Max length"
        SettingsStepper {
            objectName: "maxLengthStepper"
            from: 10
            to: 120
            stepSize: 5
            current: menuBar.model.maxLength
            label: menuBar.model.maxLengthText
            onStepped: value => menuBar.model.maxLength = value
        }
    }
    SettingsRow {
        visible: menuBar.model.showTemplateSync
        label: "Sync template across apps"
        SettingsSwitch {
            id: templateSyncSwitch
            objectName: "templateSyncSwitch"
            text: "Sync template across apps"
            on: menuBar.model.templateSync
            onFlipped: on => menuBar.model.setTemplateSync(on)
            PlainToolTip {
                visible: templateSyncSwitch.hovered
                text: menuBar.model.templateSyncHelp
            }
        }
    }
    SettingsRow {
        label: "Show chart"
        SettingsSwitch {
            objectName: "showChartSwitch"
            text: "Show chart"
            on: menuBar.model.showChart
            onFlipped: on => menuBar.model.showChart = on
        }
    }
    SettingsRow {
        label: "Show icon"
        SettingsSwitch {
            objectName: "showIconSwitch"
            text: "Show icon"
            on: menuBar.model.showIcon
            onFlipped: on => menuBar.model.showIcon = on
        }
    }
}
