import QtQuick
import Marlowfin.Views

// The usage statistics switch and what it means; absent where no key is configured, since the
// switch is then absent too.
SettingsSection {
    objectName: "privacySection"
    visible: UsageSharing.usageSharingAvailable
    title: "Privacy"
    note: "Off until you switch it on. When on, Marlowfin sends a small, fixed set of anonymous usage events that help improve it."

    UsageSharingRow {
        width: parent ? parent.width : 0
    }
}
