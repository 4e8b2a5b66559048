import QtQuick
import Marlowfin.Views

// The dashboard's sources funnel table on a card, over the Store's table and collapsed sections.
Card {
    id: card
    // The column picker, shown when the table offers columns to pick.
    property Component accessory: null
    // The scroller the card sits in: table lines out of its sight get no views.
    property Item viewport: null
    readonly property SourcesFunnelTableModel table: model

    visible: model.hasTable
    implicitWidth: funnel.width + 24

    SourcesFunnelTableModel {
        id: model
        objectName: "sourcesFunnelTableModel"
    }
    SourcesFunnelTable {
        id: funnel
        objectName: "sourcesFunnelTable"
        table: model
        accessory: card.accessory
        viewport: card.viewport
    }
}
