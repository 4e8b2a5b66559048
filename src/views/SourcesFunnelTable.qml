import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Marlowfin.Views

// The sources funnel table: a pinned column of names and spend, then one column section per funnel
// group. Every width and fraction comes from the model; this only draws them. The lines are made only
// where they can be seen, so a source with hundreds of accounts opens without a stall.
Item {
    id: root
    required property SourcesFunnelTableModel table
    // Drawn right of the Expand/Collapse button: the column picker.
    property Component accessory: null
    // The scroller the table sits in; lines out of its sight get no views. The window when unset.
    property Item viewport: null
    readonly property var metrics: table.metrics
    readonly property var colors: table.colors
    // Copied once per change: a list read straight from the model is read again, whole, on every index.
    readonly property var cellNaturals: table.cellNaturals.slice()
    readonly property var cellCentred: table.cellCentred.slice()
    readonly property var cellXs: table.cellXs.slice()
    readonly property var cellWidths: table.cellWidths.slice()
    readonly property var spanXs: table.spanXs.slice()
    readonly property var spanWidths: table.spanWidths.slice()
    // The lines' plain and bold type.
    readonly property font valueFont: Qt.font({family: Theme.fontFamily, pixelSize: metrics.fontSize})
    readonly property font totalFont: Qt.font({family: Theme.fontFamily, pixelSize: metrics.fontSize,
                                               weight: Font.DemiBold})

    implicitWidth: columns.width
    implicitHeight: 2 * metrics.headerHeight + lines.implicitHeight

    // One value: the row's text for the column, coloured by its tone.
    component ValueText: Text {
        required property var line
        required property string key
        readonly property var cell: line.cells ? line.cells[key] : undefined
        text: cell ? cell.text : ""
        textFormat: Text.PlainText
        color: cell ? cell.color : root.colors.foreground
        // One binding where three would be evaluated for each of thousands of cells.
        font: line.total ? root.totalFont : root.valueFont
        maximumLineCount: 1
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    // One drawn line across the whole table: grows in and out with its row fraction, striped, the
    // totals line under a rule.
    component FunnelLine: Item {
        id: frame
        required property var line
        required property real fraction
        objectName: "funnelLine"
        opacity: fraction * fraction * fraction
        clip: fraction < 1

        // The stripe, or the rule over the totals, across the pinned columns and each section. Over the
        // integer count, so that a section animation moves them instead of remaking them.
        Repeater {
            model: frame.line.striped || frame.line.total === true ? root.spanXs.length : 0
            Rectangle {
                required property int index
                x: root.spanXs[index] || 0
                width: root.spanWidths[index] || 0
                height: frame.line.total === true ? 1 : root.metrics.rowHeight
                color: frame.line.total === true ? root.colors.divider : root.colors.stripe
            }
        }

        // The name cell: a button for rows with children.
        T.AbstractButton {
            id: nameCell
            objectName: "rowName"
            width: root.table.nameWidth
            height: root.metrics.rowHeight
            enabled: frame.line.expandable === true
            focusPolicy: Qt.NoFocus
            hoverEnabled: false
            Accessible.role: enabled ? Accessible.Button : Accessible.StaticText
            Accessible.name: frame.line.accessibleName || ""
            Accessible.onPressAction: clicked()
            onClicked: root.table.toggleRow(frame.line.id)

            contentItem: Row {
                leftPadding: frame.line.indent || 0
                spacing: 3
                Glyph {
                    objectName: "rowChevron"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    symbol: "chevron.right"
                    font.pixelSize: root.metrics.fontSize - 3
                    font.weight: Font.DemiBold
                    color: root.colors.muted
                    opacity: frame.line.expandable ? 1 : 0
                    rotation: frame.line.expanded ? 90 : 0
                    Behavior on rotation { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
                }
                // The mark keeps 2 points to itself before the name.
                Item {
                    visible: !frame.line.total
                    anchors.verticalCenter: parent.verticalCenter
                    width: root.metrics.logoSize + 2
                    height: root.metrics.logoSize
                    SourceMark {
                        objectName: "sourceMark"
                        channel: frame.line.channel || ""
                        rowId: frame.line.id || ""
                        logo: frame.line.logo || ""
                        url: frame.line.logoUrl || ""
                        size: root.metrics.logoSize
                        mutedColor: root.colors.muted
                        foregroundColor: root.colors.foreground
                        width: size
                        height: size
                    }
                }
                Text {
                    objectName: "rowNameText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, nameCell.width - x - 2)
                    text: frame.line.name || ""
                    textFormat: Text.PlainText
                    font: frame.line.depth === 0 ? root.totalFont : root.valueFont
                    color: frame.line.nameColor || root.colors.foreground
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        ValueText {
            x: root.table.nameWidth
            width: root.metrics.spendWidth - root.metrics.cellPadding
            height: root.metrics.rowHeight
            line: frame.line
            key: "spend"
            horizontalAlignment: Text.AlignRight
        }

        // The section columns. A narrowing column is cut off rather than shortened, and fades.
        Repeater {
            model: root.table.cellKeys
            ValueText {
                required property string modelData
                required property int index
                readonly property real natural: root.cellNaturals[index] || 0
                readonly property bool narrowed: width < natural
                // A hidden column reads neither its place nor its alignment, so that moving or centring
                // other columns leaves it alone; setting the alignment lays the text out again.
                readonly property bool centred: visible && root.cellCentred[index] === true
                x: visible ? root.cellXs[index] || 0 : 0
                width: root.cellWidths[index] || 0
                height: root.metrics.rowHeight
                visible: width > 0
                opacity: natural > 0 ? width / natural : 0
                clip: narrowed
                elide: narrowed ? Text.ElideNone : Text.ElideRight
                leftPadding: root.metrics.cellPadding
                rightPadding: root.metrics.cellPadding
                line: frame.line
                key: modelData
                horizontalAlignment: centred ? Text.AlignHCenter : Text.AlignRight
            }
        }
    }

    // The headers, and each section's tint down the whole table.
    Row {
        id: columns
        objectName: "tableColumns"

        Column {
            id: pinned
            objectName: "pinnedColumn"
            width: root.table.nameWidth + root.metrics.spendWidth

            Row {
                height: root.metrics.headerHeight
                leftPadding: root.metrics.cellPadding
                spacing: 4

                T.AbstractButton {
                    id: toggleAll
                    objectName: "toggleAllSections"
                    visible: root.table.showsToggleAll
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: toggleAllRow.implicitWidth + 12
                    implicitHeight: root.metrics.buttonHeight
                    focusPolicy: Qt.TabFocus
                    hoverEnabled: true
                    text: root.table.toggleAllWord
                    Accessible.name: text
                    Accessible.description: root.table.toggleAllToolTip
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    PlainToolTip {
                        visible: toggleAll.hovered
                        text: root.table.toggleAllToolTip
                    }
                    onClicked: root.table.toggleAll()

                    background: Rectangle {
                        radius: 4
                        color: root.colors.secondary
                        border.color: toggleAll.visualFocus ? Theme.accent : "transparent"
                    }
                    contentItem: Item {
                        Row {
                            id: toggleAllRow
                            anchors.centerIn: parent
                            spacing: 3
                            Glyph {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: root.table.toggleAllSymbol
                                font.pixelSize: root.metrics.buttonFontSize - 1
                                font.weight: Font.DemiBold
                                color: root.colors.foreground
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: toggleAll.text
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: root.metrics.buttonFontSize
                                font.weight: Font.DemiBold
                                color: root.colors.foreground
                            }
                        }
                    }
                }
                Loader {
                    objectName: "tableAccessory"
                    anchors.verticalCenter: parent.verticalCenter
                    active: root.accessory !== null && root.table.hasColumnOptions
                    sourceComponent: root.accessory
                }
            }

            Item {
                width: pinned.width
                height: root.metrics.headerHeight
                Text {
                    x: root.metrics.cellPadding
                    width: root.table.nameWidth - root.metrics.cellPadding
                    height: parent.height
                    text: "Source"
                    font.family: Theme.fontFamily
                    font.pixelSize: root.metrics.headerFontSize
                    color: root.colors.muted
                    maximumLineCount: 1
                    verticalAlignment: Text.AlignVCenter
                }
                Text {
                    x: root.table.nameWidth
                    width: root.metrics.spendWidth - root.metrics.cellPadding
                    height: parent.height
                    text: "Spend"
                    font.family: Theme.fontFamily
                    font.pixelSize: root.metrics.headerFontSize
                    color: root.colors.muted
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        // Over the keys, not the sections: a section that opens or closes keeps its view.
        Repeater {
            model: root.table.groupKeys

            Item {
                id: section
                objectName: "section_" + modelData
                required property string modelData
                required property int index
                readonly property var group: root.table.groups[index] || ({})
                // Apart from the group, so that the cells keep their views and bindings while it opens.
                readonly property var columns: root.table.groupColumns[index] || []
                readonly property bool centred: group.centred === true
                readonly property real groupWidth: root.table.groupWidths[index] || 0
                readonly property var columnWidths: root.table.columnWidths[index] || []
                width: 2 + groupWidth
                height: root.height

                Rectangle {
                    x: 2
                    width: section.groupWidth
                    height: parent.height
                    color: section.group.tint
                }

                Column {
                    id: sectionColumn
                    x: 2
                    width: section.groupWidth

                    Item {
                        width: parent.width
                        height: root.metrics.headerHeight

                        T.AbstractButton {
                            id: header
                            objectName: "sectionHeader"
                            x: 1
                            width: parent.width - 2
                            height: root.metrics.buttonHeight
                            anchors.verticalCenter: parent.verticalCenter
                            enabled: section.group.expandable
                            focusPolicy: Qt.TabFocus
                            hoverEnabled: true
                            Accessible.role: enabled ? Accessible.Button : Accessible.StaticText
                            Accessible.name: section.group.accessibleName
                            Accessible.onPressAction: clicked()
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            PlainToolTip {
                                visible: header.hovered && section.group.toolTip !== ""
                                text: section.group.toolTip
                            }
                            onClicked: root.table.toggle(section.group.key)

                            background: Rectangle {
                                radius: 4
                                color: section.group.fill
                                border.color: header.visualFocus ? Theme.accent : "transparent"
                            }
                            contentItem: Item {
                                Row {
                                    id: headerRow
                                    anchors.centerIn: parent
                                    spacing: 3
                                    StageMark {
                                        objectName: "stageMark"
                                        visible: section.group.stage !== ""
                                        anchors.verticalCenter: parent.verticalCenter
                                        stage: section.group.stage
                                        marks: root.table.marks
                                        size: root.metrics.markSize
                                        stageColor: section.group.stageColor
                                        mutedColor: root.colors.muted
                                        badgeTextColor: root.colors.badgeText
                                    }
                                    Text {
                                        id: title
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: section.group.title
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: root.metrics.buttonFontSize
                                        font.weight: Font.DemiBold
                                        color: root.colors.foreground
                                        maximumLineCount: 1
                                        // Shrinks to three quarters before it runs out of room.
                                        readonly property real room: header.width - 6 - headerRow.width + width
                                        scale: Math.max(0.75, Math.min(1, room / Math.max(1, implicitWidth)))
                                    }
                                    Glyph {
                                        visible: section.group.chevron !== ""
                                        anchors.verticalCenter: parent.verticalCenter
                                        symbol: section.group.chevron
                                        font.pixelSize: root.metrics.buttonFontSize - 2
                                        font.weight: Font.DemiBold
                                        color: root.colors.foreground
                                    }
                                }
                            }
                        }
                    }

                    // Column headers, sized as the cells below.
                    Item {
                        width: parent.width
                        height: root.metrics.headerHeight
                        Row {
                            x: section.centred ? (parent.width - width) / 2 : parent.width - width
                            Repeater {
                                model: section.columns
                                Item {
                                    required property var modelData
                                    required property int index
                                    readonly property real natural: modelData.natural
                                    width: section.columnWidths[index] || 0
                                    height: root.metrics.headerHeight
                                    clip: true
                                    opacity: natural > 0 ? width / natural : 0
                                    Text {
                                        width: parent.natural
                                        height: parent.height
                                        x: section.centred ? (parent.width - width) / 2 : parent.width - width
                                        leftPadding: root.metrics.cellPadding
                                        rightPadding: root.metrics.cellPadding
                                        text: parent.modelData.label
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: root.metrics.headerFontSize
                                        color: root.colors.muted
                                        maximumLineCount: 1
                                        // A long label shortens within its column instead of running into the next.
                                        elide: Text.ElideRight
                                        horizontalAlignment: section.centred ? Text.AlignHCenter : Text.AlignRight
                                        verticalAlignment: Text.AlignVCenter
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    LazyRows {
        id: lines
        objectName: "funnelLines"
        y: 2 * root.metrics.headerHeight
        width: columns.width
        model: root.table.rows
        rowHeight: root.metrics.rowHeight
        cacheBuffer: 4 * root.metrics.rowHeight
        viewport: root.viewport
        delegate: FunnelLine {}

        // One tooltip for every name: one in each of hundreds of lines would cost more than the lines.
        HoverHandler { id: namesHover }
    }
    PlainToolTip {
        id: nameTip
        readonly property point at: namesHover.point.position
        readonly property Item hovered: namesHover.hovered && at.x < root.table.nameWidth ? lines.itemAt(at.y) : null
        parent: lines
        x: at.x
        y: hovered ? hovered.y + hovered.height : 0
        visible: hovered !== null && text !== ""
        text: hovered && hovered.line ? hovered.line.name || "" : ""
    }
}
