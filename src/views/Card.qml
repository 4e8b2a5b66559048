import QtQuick
import Marlowfin.Views

// The card look: 12 inset, rounded fill in the card colour, a thin inner border.
Rectangle {
    id: card
    default property alias content: inner.data
    implicitWidth: inner.childrenRect.width + 24
    implicitHeight: inner.implicitHeight + 24
    radius: 12
    color: Theme.card
    border.color: Theme.border
    border.width: 1

    Item {
        id: inner
        x: 12
        y: 12
        width: card.width - 24
        implicitHeight: childrenRect.height
        height: implicitHeight
    }
}
