import QtQuick
import QtQuick.Templates as T
import Marlowfin.Views

// The switch for anonymous usage statistics. Shown only where a key is configured: without one
// nothing could be sent, so there is nothing to agree to.
T.Switch {
    id: toggle
    objectName: "usageSharingSwitch"
    property string label: "Share anonymous usage statistics"
    visible: UsageSharing.usageSharingAvailable
    checked: UsageSharing.shareUsageStatistics
    onToggled: UsageSharing.shareUsageStatistics = checked

    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding
    spacing: 12

    contentItem: Text {
        objectName: "usageSharingLabel"
        rightPadding: toggle.indicator.width + toggle.spacing
        text: toggle.label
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
        color: Qt.rgba(1, 1, 1, toggle.hovered ? 0.07 : 0)
    }
}
