import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Marlowfin.Views

// The settings window's content: one form of sections over the same settings as the panel.
Rectangle {
    id: view
    property SettingsModel model: SettingsModel {}
    property bool showServer: false
    implicitWidth: 440
    implicitHeight: form.implicitHeight + 32
    color: Theme.background

    Flickable {
        objectName: "settingsForm"
        anchors.fill: parent
        contentHeight: form.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: view.width - 32
            spacing: 16

            SettingsSection {
                objectName: "sourceSection"
                Layout.fillWidth: true
                title: "Source"

                SettingsRow {
                    visible: view.model.hasUser
                    label: "Signed in as"
                    Text {
                        objectName: "windowEmail"
                        text: view.model.userEmail
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.muted
                        elide: Text.ElideRight
                        Layout.maximumWidth: 260
                    }
                }
                SettingsRow {
                    visible: view.model.hasUser
                    label: "Organization"
                    SettingsPicker {
                        growsWindow: false
                        objectName: "windowOrganizationPicker"
                        Layout.preferredWidth: 220
                        model: view.model.organizationOptions
                        current: view.model.organizationIndex
                        onPicked: index => view.model.pickOrganization(index)
                    }
                }
                Text {
                    visible: !view.model.hasUser
                    width: parent ? parent.width : 0
                    text: "Not signed in. Open the menu bar popover to sign in."
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.muted
                    wrapMode: Text.Wrap
                }
                PillButton {
                    objectName: "windowSignOutButton"
                    visible: view.model.connected
                    text: "Sign out"
                    onClicked: view.model.signOut()
                }
            }

            SettingsSection {
                objectName: "filtersSection"
                visible: view.model.connected
                Layout.fillWidth: true
                title: "Filters"

                SettingsRow {
                    label: "Date range"
                    SettingsPicker {
                        growsWindow: false
                        objectName: "windowDateRangePicker"
                        Layout.preferredWidth: 180
                        model: view.model.dateRangeOptions
                        current: view.model.dateRangeIndex
                        onPicked: index => view.model.pickDateRange(index)
                    }
                }
                Text {
                    visible: view.model.showScope
                    text: "Platforms and ad accounts"
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.foreground
                }
                Loader {
                    active: view.model.connected && view.model.showScope
                    visible: active
                    width: parent ? parent.width : 0
                    sourceComponent: ScopePicker {}
                }
            }

            SettingsSection {
                objectName: "menuBarSection"
                Layout.fillWidth: true
                title: "Menu bar"
                note: "The status line is the menu bar text; date range and ad accounts apply to the line and the popup."

                SettingsRow {
                    label: "Status line"
                    SettingsPicker {
                        growsWindow: false
                        objectName: "windowLineTemplatePicker"
                        Layout.preferredWidth: 260
                        model: view.model.lineTemplateOptions
                        current: view.model.lineTemplateIndex
                        onPicked: index => view.model.pickLineTemplate(index)
                    }
                }
                SettingsRow {
                    visible: view.model.showLinePicker
                    label: "Show"
                    SettingsPicker {
                        growsWindow: false
                        objectName: "windowLinePicker"
                        Layout.preferredWidth: 260
                        model: view.model.lineOptions
                        current: view.model.lineIndex
                        onPicked: index => view.model.pickLine(index)
                    }
                }
                SettingsRow {
                    label: "Refresh every"
                    SettingsPicker {
                        growsWindow: false
                        objectName: "windowRefreshPicker"
                        model: view.model.refreshOptions
                        current: view.model.refreshIndex
                        onPicked: index => view.model.pickRefresh(index)
                    }
                }
                SettingsRow {
                    label: "Max length: " + view.model.maxLength
                    SettingsStepper {
                        from: 10
                        to: 120
                        stepSize: 5
                        current: view.model.maxLength
                        label: view.model.maxLengthText
                        onStepped: value => view.model.maxLength = value
                    }
                }
                SettingsRow {
                    label: "Show icon"
                    SettingsSwitch {
                        text: "Show icon"
                        on: view.model.showIcon
                        onFlipped: on => view.model.showIcon = on
                    }
                }
                RowLayout {
                    visible: view.model.connected && view.model.showTemplateSync
                    width: parent ? parent.width : 0
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            text: "Sync dashboard template across apps"
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.foreground
                        }
                        Text {
                            objectName: "windowTemplateSyncSubtitle"
                            text: view.model.windowTemplateSyncSubtitle
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            color: Theme.muted
                        }
                    }
                    SettingsSwitch {
                        text: "Sync dashboard template across apps"
                        on: view.model.templateSync
                        onFlipped: on => view.model.setTemplateSync(on)
                    }
                }
                SettingsRow {
                    visible: view.model.connected
                    label: "Budget progress bar"
                    SettingsSwitch {
                        objectName: "windowBudgetSwitch"
                        text: "Budget progress bar"
                        on: view.model.budgetProgress
                        onFlipped: on => view.model.setBudgetProgress(on)
                    }
                }
                SettingsRow {
                    label: "Launch at login"
                    SettingsSwitch {
                        text: "Launch at login"
                        on: view.model.launchAtLogin
                        onFlipped: on => view.model.launchAtLogin = on
                    }
                }
            }

            SettingsSection {
                objectName: "updatesSection"
                Layout.fillWidth: true
                title: "Updates"
                note: view.model.updateNote

                SettingsRow {
                    visible: view.model.selfUpdates
                    label: "Install updates automatically"
                    SettingsSwitch {
                        text: "Install updates automatically"
                        on: view.model.automaticallyUpdate
                        onFlipped: on => view.model.automaticallyUpdate = on
                    }
                }
                SettingsRow {
                    label: view.model.versionText
                    PillButton {
                        visible: view.model.selfUpdates
                        text: "Check for Updates"
                        onClicked: view.model.checkForUpdates()
                    }
                }
                PillButton {
                    objectName: "windowInstallUpdateButton"
                    visible: view.model.updateWaitsForUser
                    text: "Install and relaunch"
                    onClicked: view.model.installUpdate()
                }
            }

            PrivacySettings {
                objectName: "windowPrivacySection"
                Layout.fillWidth: true
            }

            SettingsSection {
                objectName: "advancedSection"
                Layout.fillWidth: true
                title: "Advanced"

                PillButton {
                    objectName: "advancedDisclosure"
                    text: (view.showServer ? "▾ " : "▸ ") + "Server URL"
                    onClicked: view.showServer = !view.showServer
                }
                SettingsRow {
                    visible: view.showServer
                    label: "Server URL"
                    ServerField {
                        objectName: "windowServerField"
                        Layout.preferredWidth: 240
                        enabled: !view.model.connected
                        model: view.model
                    }
                }
                ServerProblem {
                    model: view.model
                    visible: view.showServer && text !== ""
                }
            }
        }
    }
}
