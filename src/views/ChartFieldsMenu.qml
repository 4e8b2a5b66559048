import QtQuick
import Marlowfin.Views

// Picks the fields the trend chart shows, at most the Store's limit.
FieldMenu {
    systemImage: "slider.horizontal.3"
    label: "Chart fields"
    help: "Pick the chart's fields"
    limit: chartFields.limit
    sections: chartFields.sections
    selected: chartFields.selected
    toggle: key => chartFields.toggle(key)

    ChartFieldsModel { id: chartFields }
}
