/*
 * Exposes the current chart's display settings to QML and sends changes back to the Store one at a
 * time. The getters derive a fresh ChartSettingsState from the Store's chart, so they agree with
 * each other without cached state. The setters go through save(), and the properties signal a
 * change only when the Store reports chartChanged.
 */
#include "views/ChartSettingsModel.h"

#include "state/Store.h"
#include "views/AppState.h"
#include "views/ChartSettingsState.h"

#include <QTimer>

namespace {

// Without a chart this is the default state: no types or palettes, values off, grid and smooth on.
ChartSettingsState stateOf(const Store &store)
{
    return store.chart() ? ChartSettingsState::of(*store.chart()) : ChartSettingsState{};
}

// QML delegates look these entries up by key, so renaming one here means renaming it there too.
QVariantList choices(const QList<ChartSettingsState::Choice> &list)
{
    QVariantList out;
    for (const ChartSettingsState::Choice &choice : list)
        out.append(QVariantMap{{QStringLiteral("value"), choice.value},
                               {QStringLiteral("label"), choice.label},
                               {QStringLiteral("symbol"), choice.symbol},
                               {QStringLiteral("chosen"), choice.chosen}});
    return out;
}

} // namespace

ChartSettingsModel::ChartSettingsModel(QObject *parent)
    : ChartSettingsModel(AppState::shared().store(), parent)
{}

ChartSettingsModel::ChartSettingsModel(Store &store, QObject *parent) : QObject(parent), m_store(store)
{
    connect(&store, &Store::chartChanged, this, &ChartSettingsModel::changed);
}

bool ChartSettingsModel::available() const
{
    return m_store.chart().has_value();
}
QVariantList ChartSettingsModel::types() const
{
    return choices(stateOf(m_store).types);
}
bool ChartSettingsModel::values() const
{
    return stateOf(m_store).values;
}
bool ChartSettingsModel::grid() const
{
    return stateOf(m_store).grid;
}
bool ChartSettingsModel::smooth() const
{
    return stateOf(m_store).smooth;
}
bool ChartSettingsModel::smoothEnabled() const
{
    return stateOf(m_store).smoothEnabled;
}
QVariantList ChartSettingsModel::palettes() const
{
    return choices(stateOf(m_store).palettes);
}

// An empty optional means "leave this setting alone", which differs from false: setGrid(false)
// passes grid = false and four empties. The last three parameters share a type, so swapping two of
// them still compiles. Arguments are captured by copy because they are gone when the timer fires.
void ChartSettingsModel::save(std::optional<QString> type, std::optional<QString> palette,
                              std::optional<bool> values, std::optional<bool> grid,
                              std::optional<bool> smooth)
{
    // After the press has been handled: the change rebuilds the row that was pressed.
    QTimer::singleShot(0, this, [=, this] { m_store.setChartSetting(type, palette, values, grid, smooth); });
}

void ChartSettingsModel::setType(const QString &type)
{
    save(type, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}
void ChartSettingsModel::setPalette(const QString &palette)
{
    save(std::nullopt, palette, std::nullopt, std::nullopt, std::nullopt);
}
void ChartSettingsModel::setValues(bool on)
{
    save(std::nullopt, std::nullopt, on, std::nullopt, std::nullopt);
}
void ChartSettingsModel::setGrid(bool on)
{
    save(std::nullopt, std::nullopt, std::nullopt, on, std::nullopt);
}
// Does not consult smoothEnabled; the value is passed on for a bar chart too.
void ChartSettingsModel::setSmooth(bool on)
{
    save(std::nullopt, std::nullopt, std::nullopt, std::nullopt, on);
}
