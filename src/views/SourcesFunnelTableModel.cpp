/*
 * Turns the store's sources table into the lists and maps a QML view binds to, and carries clicks
 * on sections and rows back. The two kinds of click take separate paths. A section click writes
 * the collapsed set to the store and starts the section morph, whose fractions drive the widths
 * and the positions kept by placeCells(). A row click changes the expanded set held here and hands
 * the new lines to the row morph, which reports back to rebuildLines(). That step joins each drawn
 * line with its cached map and growth fraction for the line model. A new table goes through both
 * paths.
 */
#include "views/SourcesFunnelTableModel.h"

#include "state/Store.h"
#include "views/AppState.h"
#include "views/FunnelSourcesTable.h"
#include "views/SectionMorph.h"

namespace {
using Group = SourcesTablePayload::Group;

const QString kText = QStringLiteral("text");

// Scales the colour's own alpha instead of replacing it, so a translucent colour gets fainter
// still: alpha 0.5 at opacity 0.1 gives 0.05.
QColor faded(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}
} // namespace

SourcesFunnelTableModel::SourcesFunnelTableModel(QObject *parent)
    : SourcesFunnelTableModel(AppState::shared().store(), SectionMorph::shared(),
                              &SourcesTableMorph::monotonicNow, parent)
{}

// The store is held by reference and has to outlive the model. The morph sits in a QPointer and
// may go first, so its uses here test for null.
SourcesFunnelTableModel::SourcesFunnelTableModel(Store &store, SectionMorph &morph, RowMorph::Now now,
                                                 QObject *parent)
    : QObject(parent), m_store(store), m_colors(SourcesTableColors::menuBar()),
      m_metrics(SourcesTableMetrics::mac()), m_rows(std::move(now)), m_lines(this)
{
    // Connected ahead of setMorph(), whose widthsChanged then fills m_places and m_centred for the
    // first time. Code that emits either signal needs no placeCells() call of its own.
    connect(this, &SourcesFunnelTableModel::widthsChanged, this, &SourcesFunnelTableModel::placeCells);
    connect(this, &SourcesFunnelTableModel::sectionsChanged, this, &SourcesFunnelTableModel::placeCells);
    setMorph(&morph);
    connect(&store, &Store::sourcesTableChanged, this, &SourcesFunnelTableModel::tableArrived);
    connect(&store, &Store::stageMarksChanged, this, &SourcesFunnelTableModel::sectionsChanged);
    // The widths follow the morph's fractions, which move from the next frame on.
    connect(&store, &Store::sourcesCollapsedGroupsChanged, this, [this] {
        // This runs placeCells() with the new collapsed set but the old fractions, so centring
        // switches at once while the positions wait for the morph.
        emit sectionsChanged();
        if (m_morph) m_morph->animate(collapsed());
    });
    // Logos resolve against the service's address.
    connect(&store, &Store::serverURLChanged, this, [this] {
        // The cached content holds the resolved logo address as a string; a rebuild that kept the
        // cache would hand out the old one.
        m_lineCache.clear();
        rebuildLines();
    });
    // Wired before the first show() below, so that a change it reports builds the initial lines. A
    // change in which lines are shown needs a full rebuild, while a frame that moves only the
    // fractions takes the shorter way through setFractions().
    connect(&m_rows, &RowMorph::shownChanged, this, &SourcesFunnelTableModel::rebuildLines);
    connect(&m_rows, &RowMorph::fractionsChanged, this, [this] { m_lines.setFractions(m_rows.fractions()); });
    m_hadTable = hasTable();
    m_rows.show(allLines(), false);
}

bool SourcesFunnelTableModel::hasTable() const
{
    return m_store.sourcesTable().has_value();
}

bool SourcesFunnelTableModel::hasColumnOptions() const
{
    const auto &table = m_store.sourcesTable();
    // An absent list and an empty one both count as nothing to offer.
    return table && table->columnOptions && !table->columnOptions->isEmpty();
}

QString SourcesFunnelTableModel::marks() const
{
    return m_store.stageMarks();
}

QVariantMap SourcesFunnelTableModel::metrics() const
{
    const SourcesTableMetrics &m = m_metrics;
    return {{QStringLiteral("rowHeight"), m.rowHeight},
            {QStringLiteral("headerHeight"), m.headerHeight},
            {QStringLiteral("buttonHeight"), m.buttonHeight},
            {QStringLiteral("spendWidth"), m.spendWidth},
            {QStringLiteral("fontSize"), m.fontSize},
            {QStringLiteral("headerFontSize"), m.headerFontSize},
            {QStringLiteral("buttonFontSize"), m.buttonFontSize},
            {QStringLiteral("markSize"), m.markSize},
            {QStringLiteral("logoSize"), m.logoSize},
            {QStringLiteral("cellPadding"), m.cellPadding}};
}

void SourcesFunnelTableModel::setMinWidth(qreal width)
{
    if (m_minWidth == width) return;
    m_minWidth = width;
    emit widthsChanged();
}

void SourcesFunnelTableModel::setMorph(SectionMorph *morph)
{
    if (m_morph == morph) return;
    // Cuts the old morph's connections to this model, so that its later frames no longer move the
    // widths.
    if (m_morph) disconnect(m_morph, nullptr, this, nullptr);
    m_morph = morph;
    if (m_morph)
        connect(m_morph, &SectionMorph::fractionsChanged, this, &SourcesFunnelTableModel::widthsChanged);
    // Emitted for a null morph too: fractions() is then empty, and a key without a fraction reads
    // as fully open, so the widths can jump.
    emit widthsChanged();
}

QSet<QString> SourcesFunnelTableModel::collapsed() const
{
    return FunnelSourcesTable::parse(m_store.sourcesCollapsedGroups());
}

SourcesFunnelTable::Fractions SourcesFunnelTableModel::fractions() const
{
    return m_morph ? m_morph->fractions() : SourcesFunnelTable::Fractions();
}

bool SourcesFunnelTableModel::showsToggleAll() const
{
    const auto &table = m_store.sourcesTable();
    return table && !SourcesFunnelTable::expandableKeys(table->groups).isEmpty();
}

namespace {
// With no table this is true, so the button's word, symbol and tooltip fall back to their expand
// form. All three ask here, which keeps them in agreement.
bool everyCollapsed(const std::optional<SourcesTablePayload> &table, const QSet<QString> &collapsed)
{
    return !table ||
           SourcesFunnelTable::allCollapsed(collapsed, SourcesFunnelTable::expandableKeys(table->groups));
}
} // namespace

QString SourcesFunnelTableModel::toggleAllWord() const
{
    return everyCollapsed(m_store.sourcesTable(), collapsed()) ? QStringLiteral("Expand")
                                                               : QStringLiteral("Collapse");
}

QString SourcesFunnelTableModel::toggleAllSymbol() const
{
    return everyCollapsed(m_store.sourcesTable(), collapsed())
               ? QStringLiteral("arrow.left.and.right")
               : QStringLiteral("arrow.right.and.line.vertical.and.arrow.left");
}

QString SourcesFunnelTableModel::toggleAllToolTip() const
{
    return everyCollapsed(m_store.sourcesTable(), collapsed())
               ? QStringLiteral("Show every column")
               : QStringLiteral("Keep only each section's key columns");
}

QVariantList SourcesFunnelTableModel::groups() const
{
    QVariantList out;
    const auto &table = m_store.sourcesTable();
    if (!table) return out;
    const QSet<QString> shutKeys = collapsed();
    const bool textMarks = marks() == kText;
    for (const Group &group : table->groups) {
        const bool expandable = group.isExpandable();
        // A section that cannot expand counts as shut whatever the stored set says. The chevron,
        // tooltip and accessible name therefore test `expandable` first, or such a section would
        // offer to open.
        const bool shut = !expandable || shutKeys.contains(group.key);
        // Sections without a stage, and all sections when marks are text, get no tint and the
        // neutral fill.
        const bool plain = !group.stage || textMarks;
        const QColor stage = m_colors.stage(group.stage.value_or(QString()));
        // The short title is for narrow sections: a collapsed expandable one, or a fixed one with
        // at most one column. A fixed section of three columns keeps its full label. Testing
        // `short_` first is also what makes the dereference in the map below valid.
        const bool shortTitle =
            group.short_ && ((expandable && shut) || (!expandable && group.columns.size() <= 1));
        QString toolTip;
        QString accessibleName = group.label;
        if (expandable) {
            toolTip = shut ? QStringLiteral("Show all %1 columns").arg(group.label)
                           : QStringLiteral("Collapse %1").arg(group.label);
            accessibleName = (shut ? QStringLiteral("Expand ") : QStringLiteral("Collapse ")) + group.label;
        }
        out.append(QVariantMap{
            {QStringLiteral("key"), group.key},
            {QStringLiteral("label"), group.label},
            {QStringLiteral("title"), shortTitle ? *group.short_ : group.label},
            {QStringLiteral("expandable"), expandable},
            {QStringLiteral("shut"), shut},
            {QStringLiteral("centred"), SourcesFunnelTable::centred(group, shutKeys)},
            {QStringLiteral("stage"), group.stage.value_or(QString())},
            {QStringLiteral("stageColor"), stage},
            {QStringLiteral("tint"), plain ? QColor(Qt::transparent) : faded(stage, 0.04)},
            {QStringLiteral("fill"), plain ? m_colors.secondary : faded(stage, 0.1)},
            {QStringLiteral("chevron"),
             expandable ? (shut ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down"))
                        : QString()},
            {QStringLiteral("toolTip"), toolTip},
            {QStringLiteral("accessibleName"), accessibleName},
            {QStringLiteral("columns"), columns(group)},
        });
    }
    return out;
}

QVariantList SourcesFunnelTableModel::columns(const Group &group) const
{
    QVariantList out;
    for (const SourcesTablePayload::Column &column : group.columns)
        out.append(QVariantMap{{QStringLiteral("key"), column.key},
                               {QStringLiteral("label"), column.label},
                               {QStringLiteral("natural"), m_metrics.width(column.key)}});
    return out;
}

QVariantList SourcesFunnelTableModel::groupColumns() const
{
    QVariantList out;
    if (const auto &table = m_store.sourcesTable()) {
        // The QVariant wrapper keeps one entry per section. Appending the bare list would pick
        // QList's joining overload, so sections of 3 and 2 columns would give 5 entries instead of
        // 2.
        for (const Group &group : table->groups)
            out.append(QVariant(columns(group)));
    }
    return out;
}

QStringList SourcesFunnelTableModel::groupKeys() const
{
    QStringList out;
    if (const auto &table = m_store.sourcesTable()) {
        for (const Group &group : table->groups)
            out.append(group.key);
    }
    return out;
}

// Flattens the sections in payload order. Index i here has to mean the same column as index i in
// the naturals, positions, widths and centring lists, so this order must stay in step with
// SourcesFunnelTable::places().
QStringList SourcesFunnelTableModel::cellKeys() const
{
    QStringList out;
    if (const auto &table = m_store.sourcesTable()) {
        for (const Group &group : table->groups) {
            for (const SourcesTablePayload::Column &column : group.columns)
                out.append(column.key);
        }
    }
    return out;
}

QList<qreal> SourcesFunnelTableModel::cellNaturals() const
{
    QList<qreal> out;
    // Built from cellKeys() so that the two lists cannot differ in order or length.
    for (const QString &key : cellKeys())
        out.append(m_metrics.width(key));
    return out;
}

// Recomputes positions and centring from the current table, fractions and collapsed set, and
// signals only what differs from the kept lists. When a new table triggers it twice in a row, the
// second run finds equal values and stays silent. Without a table the lists come out empty, which
// clears the old ones.
void SourcesFunnelTableModel::placeCells()
{
    Places places;
    QList<bool> centred;
    if (const auto &table = m_store.sourcesTable()) {
        const SourcesFunnelTable::Fractions open = fractions();
        const double names = nameWidth();
        for (const SourcesFunnelTable::Place &place :
             SourcesFunnelTable::places(*table, open, m_metrics, names, collapsed())) {
            centred.append(place.centred);
            places.xs.append(place.span.x);
            places.widths.append(place.span.width);
        }
        for (const SourcesFunnelTable::Span &span :
             SourcesFunnelTable::spans(*table, open, m_metrics, names)) {
            places.spanXs.append(span.x);
            places.spanWidths.append(span.width);
        }
    }
    // Compared apart from the positions, because centring depends on the collapsed set and not on
    // the frame; an animation frame then leaves the centring bindings alone. The member is set
    // before the signal so that readers see the new value.
    if (centred != m_centred) {
        m_centred = centred;
        emit centringChanged();
    }
    if (places != m_places) {
        m_places = places;
        emit placesChanged();
    }
}

qreal SourcesFunnelTableModel::nameWidth() const
{
    const auto &table = m_store.sourcesTable();
    if (!table) return m_metrics.nameWidth;
    return SourcesFunnelTable::nameColumnWidth(
        SourcesFunnelTable::naturalWidth(*table, fractions(), m_metrics), m_minWidth, m_metrics);
}

qreal SourcesFunnelTableModel::width() const
{
    const auto &table = m_store.sourcesTable();
    if (!table) return 0;
    const double natural = SourcesFunnelTable::naturalWidth(*table, fractions(), m_metrics);
    // Swaps the name column's base width inside the natural total for its stretched one. With a
    // natural width of 500, a base of 150 and a stretched name of 192, the table is 500 - 150 +
    // 192 = 542 wide.
    return natural - m_metrics.nameWidth +
           SourcesFunnelTable::nameColumnWidth(natural, m_minWidth, m_metrics);
}

QVariantList SourcesFunnelTableModel::groupWidths() const
{
    QVariantList out;
    const auto &table = m_store.sourcesTable();
    if (!table) return out;
    const SourcesFunnelTable::Fractions open = fractions();
    for (const Group &group : table->groups)
        out.append(SourcesFunnelTable::groupWidth(group, open, m_metrics));
    return out;
}

QVariantList SourcesFunnelTableModel::columnWidths() const
{
    QVariantList out;
    const auto &table = m_store.sourcesTable();
    if (!table) return out;
    const SourcesFunnelTable::Fractions open = fractions();
    for (const Group &group : table->groups) {
        QVariantList widths;
        for (const SourcesTablePayload::Column &column : group.columns)
            widths.append(SourcesFunnelTable::columnWidth(group, column.key, open, m_metrics));
        // Wrapped for the same reason as in groupColumns(): the widths stay nested by section.
        out.append(QVariant(widths));
    }
    return out;
}

QList<SourcesFunnelTableModel::Line> SourcesFunnelTableModel::allLines() const
{
    const auto &table = m_store.sourcesTable();
    return table ? SourcesFunnelTable::allLines(*table, m_expanded) : QList<Line>();
}

QList<SourcesFunnelTableModel::Line> SourcesFunnelTableModel::drawn() const
{
    // Falls back to the settled lines while the row morph has nothing to show.
    return m_rows.shown().isEmpty() ? allLines() : m_rows.shown();
}

void SourcesFunnelTableModel::toggle(const QString &key)
{
    collapse(SourcesFunnelTable::toggled(collapsed(), key));
}

void SourcesFunnelTableModel::toggleAll()
{
    const auto &table = m_store.sourcesTable();
    if (!table) return;
    collapse(SourcesFunnelTable::toggledAll(collapsed(), SourcesFunnelTable::expandableKeys(table->groups)));
}

// Stores first, then animates to the same set. The handler for the store's change signal also
// starts the morph, which covers changes that do not come through here.
void SourcesFunnelTableModel::collapse(const QSet<QString> &keys)
{
    m_store.setSourcesCollapsedGroups(FunnelSourcesTable::format(keys));
    if (m_morph) m_morph->animate(keys);
}

void SourcesFunnelTableModel::toggleRow(const QString &id)
{
    const QList<Line> lines = drawn();
    const auto line = std::find_if(lines.cbegin(), lines.cend(), [&](const Line &l) { return l.id() == id; });
    // Unknown ids, the totals line and rows without children leave the expanded set untouched.
    if (line == lines.cend() || line->total || !line->row.isExpandable()) return;
    // remove() returns false when the id was not there, which makes this a toggle. Ids of open
    // descendants stay in the set, so reopening a parent brings its subtree back as it was.
    if (!m_expanded.remove(id)) m_expanded.insert(id);
    m_rows.show(allLines(), true);
}

void SourcesFunnelTableModel::tableArrived()
{
    // Entries are keyed by row id, and a new table may reuse an id with other cells, so the cache
    // has to go before show() can lead to a rebuild.
    m_lineCache.clear();
    // Read before m_hadTable is overwritten. Only a table replacing another animates; the first
    // one to arrive and the loss of one take effect without it.
    const bool animated = m_hadTable && hasTable();
    m_hadTable = hasTable();
    emit tableChanged();
    emit sectionsChanged();
    emit widthsChanged();
    m_rows.show(allLines(), animated);
}

QVariantMap SourcesFunnelTableModel::lineContent(const Line &line) const
{
    const SourcesTablePayload::Row &row = line.row;
    QVariantMap cells;
    for (auto it = row.cells.cbegin(); it != row.cells.cend(); ++it)
        cells.insert(it.key(),
                     QVariantMap{{QStringLiteral("text"), it->text},
                                 {QStringLiteral("color"), m_colors.tone(it->tone.value_or(QString()))}});
    QString logoUrl;
    // The totals line never gets a logo address, and one that the store cannot resolve leaves the
    // string empty.
    if (!line.total && row.logoUrl) {
        if (const std::optional<QUrl> url = m_store.logoURL(*row.logoUrl)) logoUrl = url->toString();
    }
    return {{QStringLiteral("id"), row.id},
            {QStringLiteral("name"), row.name},
            {QStringLiteral("depth"), line.depth},
            {QStringLiteral("indent"), m_metrics.cellPadding + line.depth * 10},
            {QStringLiteral("total"), line.total},
            {QStringLiteral("expandable"), !line.total && row.isExpandable()},
            {QStringLiteral("nameColor"),
             row.kind == QLatin1String("rest") ? m_colors.muted : m_colors.foreground},
            {QStringLiteral("channel"), row.channel.value_or(QString())},
            {QStringLiteral("logo"), row.logo.value_or(QString())},
            {QStringLiteral("logoUrl"), logoUrl},
            {QStringLiteral("cells"), cells}};
}

// Builds a line's map in two stages: content that depends on the row alone, then a copy with its
// stripe and open state. Both are kept by id, so ids must be unique within a table.
QVariantMap SourcesFunnelTableModel::lineMap(const Line &line, bool striped) const
{
    // The totals row shares no id with the rows, but keep it apart all the same.
    const QString key = line.total ? QStringLiteral("\n") + line.id() : line.id();
    auto cached = m_lineCache.find(key);
    if (cached == m_lineCache.end()) cached = m_lineCache.insert(key, {lineContent(line), {}});
    const bool expanded = m_expanded.contains(line.id());
    // Bit 0 is the stripe and bit 1 the open state: striped and closed is slot 1, plain and open
    // slot 2, both slot 3. An empty map marks a slot not yet filled, which works because the
    // content always has keys.
    QVariantMap &out = cached->shown[(striped ? 1 : 0) | (expanded ? 2 : 0)];
    if (out.isEmpty()) {
        out = cached->content;
        const bool expandable = out.value(QStringLiteral("expandable")).toBool();
        out.insert(QStringLiteral("striped"), striped);
        out.insert(QStringLiteral("expanded"), expanded);
        out.insert(QStringLiteral("accessibleName"),
                   expandable
                       ? (expanded ? QStringLiteral("Collapse ") : QStringLiteral("Expand ")) + line.row.name
                       : line.row.name);
    }
    return out;
}

void SourcesFunnelTableModel::rebuildLines()
{
    const QList<Line> lines = drawn();
    // Stripes follow the drawn positions, leaving rows included. With a, b, c drawn, b is striped;
    // opening a to show a1 gives a, a1, b, c, and the stripes move to a1 and c.
    const QSet<QString> striped = SourcesFunnelTable::striped(lines);
    QList<SourcesFunnelLines::Line> rows;
    rows.reserve(lines.size());
    for (const Line &line : lines)
        rows.append({line.id(), lineMap(line, striped.contains(line.id())), m_rows.fraction(line.id())});
    m_lines.update(rows);
}

QVariantList SourcesFunnelTableModel::lines() const
{
    QVariantList out;
    out.reserve(m_lines.lines().size());
    // Reads what the line model holds, so it reflects the last rebuild and does not compute lines
    // afresh.
    for (const SourcesFunnelLines::Line &line : m_lines.lines())
        out.append(line.line);
    return out;
}
