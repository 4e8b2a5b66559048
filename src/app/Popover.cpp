/*
 * Works out the size the popup should take from measured page heights, the reach of open popovers
 * and the sources table's columns. Setters, Store signals and the section animation all end in
 * targetChanged, and target() and mainWidth() compute afresh from current state when read. The
 * opening path, willShow(), restarts the frame before it starts a data refresh.
 */
#include "app/Popover.h"

#include "state/Store.h"
#include "views/AppState.h"
#include "views/SectionMorph.h"

#include <QTimer>
#include <algorithm>

namespace {
// QCoro tasks start at once and run on after the returned Task is dropped, as willShow() does. The
// state is held as a bare pointer, so it must outlive the refresh.
QCoro::Task<void> refreshThenPrefetch(AppState *state)
{
    co_await state->refreshIfStale();
    state->prefetch();
}
} // namespace

Popover::Popover(QObject *parent) : Popover(AppState::shared(), parent) {}

Popover::Popover(AppState &state, QObject *parent) : Popover(state, SectionMorph::shared(), parent) {}

Popover::Popover(AppState &state, SectionMorph &morph, QObject *parent) : QObject(parent), m_state(state)
{
    setMorph(&morph);
    connect(&state.store(), &Store::userChanged, this, &Popover::targetChanged);
    connect(&state.store(), &Store::sourcesTableChanged, this, &Popover::targetChanged);
    // The settings page is built shortly after the first show, so that the first switch to it is quick.
    QTimer::singleShot(settingsBuildDelayMs, this, &Popover::setSettingsBuilt);
}

qreal Popover::columnWidth(const QString &key)
{
    if (key.endsWith(QLatin1String("_revenue"))) return 76;
    if (key == QLatin1String("ascension")) return 66;
    if (key.endsWith(QLatin1String("_roas")) || key.endsWith(QLatin1String("_sales"))) return 44;
    return 54;
}

qreal Popover::mainWidth(bool connected, const std::optional<SourcesTablePayload> &table,
                         const QHash<QString, qreal> &open)
{
    if (!connected) return 360;
    if (!table) return 600;
    qreal width = 294;
    for (const SourcesTablePayload::Group &group : table->groups) {
        // A section whose columns are all collapsed counts them at full width, whatever its
        // progress. Otherwise collapsed columns stay full and the others scale: at progress 0.5, a
        // collapsed 44 and an open 66 give 44 + 33 = 77, plus 2.
        const bool shut = group.collapsed.size() >= group.columns.size();
        qreal columns = 0;
        for (const SourcesTablePayload::Column &column : group.columns) {
            if (shut || group.collapsed.contains(column.key))
                columns += columnWidth(column.key);
            else
                columns += columnWidth(column.key) * open.value(group.key, 1);
        }
        width += 2 + std::max<qreal>(48, columns);
    }
    return std::max<qreal>(width, 600);
}

qreal Popover::mainWidth() const
{
    return mainWidth(m_state.store().connected(), m_state.store().sourcesTable(),
                     m_morph ? m_morph->fractions() : QHash<QString, qreal>());
}

void Popover::setMorph(SectionMorph *morph)
{
    if (m_morph == morph) return;
    // Without this the previous animation would go on triggering width changes here.
    if (m_morph) disconnect(m_morph, nullptr, this, nullptr);
    m_morph = morph;
    // Every frame of a section animation widens or narrows the popup with the table.
    if (m_morph) connect(m_morph, &SectionMorph::fractionsChanged, this, &Popover::targetChanged);
    emit targetChanged();
}

QSizeF Popover::target() const
{
    const std::optional<qreal> height = m_showingSettings ? m_settingsHeight : m_dashboardHeight;
    if (!height) return {};
    // Popovers count without the inset: a page of 400 asks for 432, but an open popover reaching
    // 500 makes it 500.
    return {m_showingSettings ? settingsWidth : mainWidth(), std::max(*height + 2 * inset, m_popoverBottom)};
}

void Popover::setDashboardHeight(qreal height)
{
    // Negative means unmeasured, as the getter's -1 does, and is never stored. A first height of 0
    // still counts, since an empty optional differs from it.
    if (height < 0 || m_dashboardHeight == height) return;
    m_dashboardHeight = height;
    emit targetChanged();
}

void Popover::setSettingsHeight(qreal height)
{
    if (height < 0 || m_settingsHeight == height) return;
    m_settingsHeight = height;
    emit targetChanged();
}

void Popover::setPopoverBottom(qreal bottom)
{
    if (m_popoverBottom == bottom) return;
    m_popoverBottom = bottom;
    emit targetChanged();
}

void Popover::toggleSettings()
{
    // The switch may come before the delayed build, so the page is requested first.
    setSettingsBuilt();
    m_showingSettings = !m_showingSettings;
    emit showingSettingsChanged();
    emit targetChanged();
}

void Popover::willShow()
{
    emit resetFrame();
    // The login item may have been switched in the desktop's settings since the last look.
    m_state.store().readLaunchAtLogin();
    refreshThenPrefetch(&m_state);
}

void Popover::setSettingsBuilt()
{
    if (m_settingsBuilt) return;
    m_settingsBuilt = true;
    emit settingsBuiltChanged();
}
