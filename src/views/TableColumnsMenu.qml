import QtQuick
import Marlowfin.Views

// Picks the sources table's columns, section by section of the funnel.
FieldMenu {
    systemImage: "rectangle.split.3x1"
    label: "Table columns"
    help: "Pick the table's columns"
    sections: tableColumns.sections
    selected: tableColumns.selected
    toggle: key => tableColumns.toggle(key)

    TableColumnsModel { id: tableColumns }
}
