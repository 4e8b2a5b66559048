import QtQuick 2.15
import QtQuick.Layouts 1.15
import org.kde.plasma.plasmoid 2.0
import org.kde.plasma.core 2.0 as PlasmaCore
import org.kde.plasma.components 3.0 as PlasmaComponents3
import "StatusText.js" as StatusText

// The app's status line in the panel, where the system tray would show its icon only.
Item {
    id: root

    readonly property string launcher: Plasmoid.configuration.launcher || "marlowfin-menubar"
    property var status: StatusText.initial()
    property string watching: ""
    property int runs: 0

    // The line itself sits in the panel, as a tray label would; the widget has no popup of its own.
    Plasmoid.preferredRepresentation: Plasmoid.fullRepresentation
    Plasmoid.icon: "marlowfin-menubar"
    Plasmoid.toolTipMainText: StatusText.appName
    Plasmoid.toolTipSubText: status.tooltip

    Layout.minimumWidth: row.implicitWidth
    Layout.preferredWidth: row.implicitWidth
    Layout.maximumWidth: row.implicitWidth

    RowLayout {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        spacing: PlasmaCore.Units.smallSpacing

        PlasmaCore.IconItem {
            objectName: "icon"
            source: "marlowfin-menubar-symbolic"
            visible: root.status.icon
            Layout.preferredWidth: PlasmaCore.Units.iconSizes.small
            Layout.preferredHeight: PlasmaCore.Units.iconSizes.small
        }

        PlasmaComponents3.Label {
            objectName: "line"
            text: root.status.text
            // Names from the service stay text.
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            verticalAlignment: Text.AlignVCenter
            Layout.fillHeight: true
        }
    }

    MouseArea {
        objectName: "clicks"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.MiddleButton
        onClicked: function (mouse) {
            if (mouse.button === Qt.MiddleButton) {
                if (root.status.running)
                    root.run(StatusText.refreshCommand(root.launcher))
            } else if (root.status.running) {
                root.run(StatusText.toggleCommand(root.launcher))
            } else {
                root.start()
            }
        }
    }

    PlasmaCore.DataSource {
        id: commands
        objectName: "commands"
        engine: "executable"
        onNewData: function (sourceName, data) {
            disconnectSource(sourceName)
            if (sourceName !== root.watching)
                return
            root.watching = ""
            root.status = StatusText.read(data["stdout"], data["exit code"], data["stderr"])
            root.updateActions()
            if (root.status.answered)
                root.watch()
            else
                retry.start()
        }
    }

    // A command that gives no answer is tried again a minute later, not in a loop.
    Timer {
        id: retry
        objectName: "retry"
        interval: 60000
        onTriggered: root.watch()
    }

    // Every run gets a command of its own: the runner hands a command it still knows its last output
    // instead of running it again.
    function run(command) {
        runs += 1
        var unique = "env MARLOWFIN_PANEL_RUN=" + runs + " " + command
        commands.connectSource(unique)
        return unique
    }

    // The answer comes when the status differs from the one shown, so nothing runs while nothing changes.
    function watch() {
        retry.stop()
        if (watching !== "")
            commands.disconnectSource(watching)
        watching = run(StatusText.watchCommand(launcher, status.tag))
    }

    function start() {
        run(StatusText.startCommand(launcher))
    }

    function updateActions() {
        if (status.running)
            Plasmoid.removeAction("start")
        else
            Plasmoid.setAction("start", "Start Marlowfin", "marlowfin-menubar")
    }

    function action_start() {
        start()
    }

    onLauncherChanged: watch()
    Component.onCompleted: watch()
}
