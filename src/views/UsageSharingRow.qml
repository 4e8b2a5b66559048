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

    // Lined up with the settings rows around it: no inset, their switch's size.
    leftPadding: 0
    rightPadding: 0
    topPadding: 2
    bottomPadding: 2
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
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.foreground
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: Rectangle {
        implicitWidth: 30
        implicitHeight: 18
        x: toggle.width - width - toggle.rightPadding
        y: (toggle.height - height) / 2
        radius: 9
        color: toggle.checked ? Theme.accent : Theme.secondary
        border.color: toggle.visualFocus ? Theme.accent : Theme.border
        Rectangle {
            x: toggle.checked ? parent.width - width - 2 : 2
            y: 2
            width: 14
            height: 14
            radius: 7
            color: Theme.foreground
        }
    }
}
