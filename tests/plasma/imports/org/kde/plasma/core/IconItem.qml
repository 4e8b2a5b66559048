import QtQuick 2.15

Item {
    property var source
    implicitWidth: 16
    implicitHeight: 16
}
