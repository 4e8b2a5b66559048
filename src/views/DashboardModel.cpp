/*
 * Derives what the dashboard view shows from the Store: header, tiles, placeholders, dimming and
 * update text. Values are computed when read, and a set of Store signals is funnelled into one
 * changed signal that makes QML read them again. A ticker raises only updateTextChanged, so the
 * age of the data moves on without rebuilding the tiles. switching() is the central decision: it
 * separates a load that replaces the content from one that refreshes it, and so picks between
 * tiles, skeleton and the reloading state.
 */
#include "views/DashboardModel.h"

#include "state/Store.h"
#include "views/AppState.h"
#include "views/BudgetNote.h"
#include "views/ComparisonLine.h"
#include "views/Theme.h"
#include "views/TileLayout.h"
#include "views/TileTone.h"
#include "views/UpdateStatus.h"

namespace {

// Flattens a tile and its derived note, tone and comparison into one map for a QML delegate. Each
// key is set even when the tile has no note or delta, so a delegate never meets an undefined
// value.
QVariantMap tileMap(const Payload::Tile &tile, const Payload::Dashboard &dashboard,
                    const std::optional<SourcesTablePayload> &table, bool budgetProgress,
                    const QLocale &locale)
{
    const TileTone::Tone tone = TileTone::of(tile, table);
    const QColor toneColor = TileTone::color(tone);
    const BudgetNote note = BudgetNote::of(tile, budgetProgress);

    QVariantMap map;
    map[QStringLiteral("key")] = tile.key;
    map[QStringLiteral("label")] = tile.label;
    map[QStringLiteral("value")] = tile.value;
    map[QStringLiteral("hasTone")] = tone != TileTone::None;
    // A default QColor is invalid, not see-through, so the delegate is given an explicit
    // transparent instead.
    map[QStringLiteral("toneColor")] = toneColor.isValid() ? toneColor : QColor(Qt::transparent);
    // A tone wins over the tile's accent, and the accent over the plain foreground.
    map[QStringLiteral("valueColor")] = tone != TileTone::None ? toneColor
                                        : tile.accent          ? Theme::accent
                                                               : Theme::foreground;
    // QML receives the enum as a number (Nothing 0, Bar 1, Caption 2), so reordering the enum
    // changes what delegates see.
    map[QStringLiteral("note")] = int(note.kind);
    map[QStringLiteral("budgetFill")] = note.fill;
    map[QStringLiteral("budgetSpent")] = note.spent;
    map[QStringLiteral("budgetPercent")] = note.percent;
    map[QStringLiteral("budgetLeft")] = note.left;
    map[QStringLiteral("caption")] = note.caption;

    // Without a delta the default line is used, whose kind is Hidden.
    const ComparisonLine line =
        tile.delta ? ComparisonLine::of(*tile.delta, dashboard.comparedTo, locale) : ComparisonLine{};
    map[QStringLiteral("comparison")] = int(line.kind);
    map[QStringLiteral("comparisonSymbol")] = line.symbol;
    map[QStringLiteral("comparisonPercent")] = line.percent;
    map[QStringLiteral("comparisonText")] = line.text;
    map[QStringLiteral("comparisonColor")] = line.color.isValid() ? line.color : QColor(Qt::transparent);
    return map;
}

} // namespace

DashboardModel::DashboardModel(QObject *parent)
    : DashboardModel(AppState::shared().store(), Clock::system(), QLocale(), parent)
{}

DashboardModel::DashboardModel(Store &store, const Clock &clock, const QLocale &locale, QObject *parent)
    : QObject(parent), m_store(store), m_clock(clock), m_locale(locale), m_slow(clock)
{
    for (auto signal :
         {&Store::workspacesChanged, &Store::activeWorkspaceIdChanged, &Store::payloadChanged,
          &Store::errorChanged, &Store::updatedAtChanged, &Store::loadingChanged,
          &Store::budgetProgressChanged, &Store::sourcesTableChanged, &Store::sourcesLoadingChanged,
          &Store::timeframeChanged, &Store::switchingWorkspaceChanged, &Store::scopeChangingChanged,
          &Store::accountsChanged, &Store::templatesChanged, &Store::dashboardTemplateChanged,
          &Store::hideDataChanged, &Store::serverURLChanged})
        connect(&store, signal, this, &DashboardModel::changed);
    // The loading flag is also fed to m_slow, whose slowChanged raises changed just as the Store's
    // signals do.
    connect(&store, &Store::loadingChanged, this, [this] { m_slow.setLoading(m_store.loading()); });
    connect(&m_slow, &SlowLoading::slowChanged, this, &DashboardModel::changed);
    connect(this, &DashboardModel::changed, this, &DashboardModel::updateTextChanged);
    // A load may already be running when the model is built, and its loadingChanged would have
    // been missed.
    m_slow.setLoading(store.loading());

    // The interval is in milliseconds, the constant in seconds.
    m_ticker.setInterval(UpdateStatus::refreshSeconds * 1000);
    connect(&m_ticker, &QTimer::timeout, this, &DashboardModel::updateTextChanged);
    m_ticker.start();
}

bool DashboardModel::hasWorkspace() const
{
    return m_store.currentWorkspace().has_value();
}

QString DashboardModel::workspaceName() const
{
    const auto workspace = m_store.currentWorkspace();
    return workspace ? workspace->name : QString();
}

QUrl DashboardModel::workspaceLogo() const
{
    const auto workspace = m_store.currentWorkspace();
    // Empty when there is no workspace or logo, or when the Store can't make a URL of it.
    if (!workspace || !workspace->logoUrl) return {};
    return m_store.logoURL(*workspace->logoUrl).value_or(QUrl());
}

// One switch at a time: the menu waits for the switch on its way.
bool DashboardModel::canSwitchWorkspace() const
{
    return m_store.workspaces().size() >= 2 && !m_store.switchingWorkspace();
}

QVariantList DashboardModel::workspaces() const
{
    QVariantList list;
    for (const Workspace &workspace : m_store.workspaces()) {
        list.append(
            QVariantMap{{QStringLiteral("id"), workspace.workspaceId},
                        {QStringLiteral("name"), workspace.name},
                        {QStringLiteral("active"), workspace.workspaceId == m_store.activeWorkspaceId()}});
    }
    return list;
}

bool DashboardModel::switchingWorkspace() const
{
    return m_store.switchingWorkspace();
}

QString DashboardModel::title() const
{
    // Taken from the loaded payload and not from the current workspace, so the title matches the
    // data held; the product name stands in until there is a dashboard.
    const auto &payload = m_store.payload();
    if (payload && payload->dashboard) return payload->dashboard->workspaceName;
    return Store::productName;
}

bool DashboardModel::hasTemplates() const
{
    return !m_store.templates().isEmpty();
}

bool DashboardModel::hasAccounts() const
{
    return !m_store.accounts().isEmpty();
}

bool DashboardModel::loading() const
{
    return m_store.loading();
}

bool DashboardModel::hasPayload() const
{
    return m_store.payload().has_value();
}

// True while the running load will replace the dashboard with a different one. A changing scope
// decides at once; otherwise the requested timeframe is compared with the loaded one. With "7d"
// loaded and "30d" requested this is true, while a load for "7d" again is an ordinary refresh.
// When loading ends it turns false, even if the old dashboard is still the one held.
bool DashboardModel::switching() const
{
    if (!m_store.loading()) return false;
    if (m_store.scopeChanging()) return true;
    const auto &timeframe = m_store.timeframe();
    if (!timeframe) return false;
    const auto &payload = m_store.payload();
    if (!payload || !payload->dashboard) return true;
    return payload->dashboard->timeframeKey != *timeframe;
}

bool DashboardModel::reloading() const
{
    // A refresh of the same content that has become slow; timeframe, scope and workspace changes
    // have their own display.
    return m_store.loading() && slowLoading() && hasPayload() && !switching() &&
           !m_store.switchingWorkspace();
}

double DashboardModel::controlsOpacity() const
{
    // Dims only once the load counts as slow, so a quick refresh causes no flicker.
    return m_store.loading() && slowLoading() ? 0.6 : 1;
}

double DashboardModel::contentOpacity() const
{
    return m_store.switchingWorkspace() && hasPayload() ? 0.5 : 1;
}

QString DashboardModel::error() const
{
    return m_store.error().value_or(QString());
}

bool DashboardModel::showsDashboard() const
{
    const auto &payload = m_store.payload();
    // While switching, the old dashboard is held back because its figures belong to another
    // timeframe or scope.
    return payload && payload->dashboard && !switching();
}

bool DashboardModel::partial() const
{
    // showsDashboard() has to be tested first, as it guarantees that both the payload and its
    // dashboard exist.
    return showsDashboard() && m_store.payload()->dashboard->partial;
}

QVariantList DashboardModel::tileLines() const
{
    QVariantList lines;
    // Guards the two dereferences on the next line.
    if (!showsDashboard()) return lines;
    const Payload::Dashboard &dashboard = *m_store.payload()->dashboard;
    const auto selected = TileLayout::selected(m_store.templates(), m_store.dashboardTemplate());
    for (const TileLayout::Line &line : TileLayout::lines(dashboard.tiles, selected)) {
        QVariantList tiles;
        // The layout gives positions in dashboard.tiles, so they are valid only for the list
        // passed to TileLayout::lines().
        for (int index : line.tiles)
            tiles.append(tileMap(dashboard.tiles[index], dashboard, m_store.sourcesTable(),
                                 m_store.budgetProgress(), m_locale));
        lines.append(
            QVariantMap{{QStringLiteral("columns"), line.columns}, {QStringLiteral("tiles"), tiles}});
    }
    return lines;
}

bool DashboardModel::showsSkeleton() const
{
    // After a failed first load neither the dashboard nor the skeleton shows, since loading is
    // over.
    return !showsDashboard() && m_store.loading();
}

int DashboardModel::skeletonTiles() const
{
    const auto &payload = m_store.payload();
    // The old dashboard's tile count keeps the placeholder the same size: six tiles give six
    // placeholders, and a first load gives four.
    return payload && payload->dashboard ? int(payload->dashboard->tiles.size()) : 4;
}

int DashboardModel::skeletonRows() const
{
    const auto &payload = m_store.payload();
    return payload && payload->dashboard ? int(payload->dashboard->rows.size()) : 4;
}

bool DashboardModel::sourcesSkeleton() const
{
    // Only for a table that has not arrived yet; a table already held stays up while it is fetched
    // again.
    return showsDashboard() && !m_store.sourcesTable() && m_store.sourcesLoading();
}

bool DashboardModel::showsUpdateTime() const
{
    return m_store.updatedAt().has_value();
}

QString DashboardModel::updateText() const
{
    const auto &at = m_store.updatedAt();
    // The clock is read on each call, so the ticker's signal alone is enough to move the text on.
    return at ? UpdateStatus::text(m_store.loading(), *at, m_clock.now()) : QString();
}

QString DashboardModel::updateToolTip() const
{
    const auto &at = m_store.updatedAt();
    return at ? UpdateStatus::toolTip(*at, m_locale) : QString();
}

bool DashboardModel::hideData() const
{
    return m_store.hideData();
}

double DashboardModel::columnWidth(double width, int columns)
{
    return TileLayout::columnWidth(width, columns);
}

void DashboardModel::selectWorkspace(const QString &workspaceId)
{
    m_store.selectWorkspace(workspaceId);
}

void DashboardModel::openDashboard()
{
    m_store.openDashboard();
}

void DashboardModel::toggleHideData()
{
    m_store.setHideData(!m_store.hideData());
}

void DashboardModel::refresh()
{
    // A request during a running load is dropped, not queued.
    if (!m_store.loading()) m_store.refresh(true);
}
