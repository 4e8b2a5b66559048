/*
 * Presents the store and the updater as values and option lists for the settings view. Nearly
 * everything is read through on demand; only the server address problem is kept here. Setters and
 * picks write to the store, whose signals, like the updater's, are joined into one changed signal
 * that makes the view read again. Each picker rests on three parts that must agree on order: the
 * options, the current index and the pick that turns an index back into a value.
 */
#include "views/SettingsModel.h"

#include "settings/Updater.h"
#include "state/Store.h"
#include "views/AppState.h"
#include "views/DayFormat.h"
#include "views/PeriodPresets.h"
#include "views/SettingsTabs.h"

#include <algorithm>

SettingsModel::SettingsModel(QObject *parent)
    : SettingsModel(AppState::shared().store(), Updater::shared(), QLocale(), parent)
{}

SettingsModel::SettingsModel(Store &store, Updater &updater, const QLocale &locale, QObject *parent)
    : QObject(parent), m_store(store), m_updater(updater), m_locale(locale)
{
    // The list deduces a single type, so its entries must be Store signals with the same
    // signature. A getter that reads new store state needs that state's signal here, or the view
    // keeps the old value.
    for (auto signal : {&Store::userChanged,
                        &Store::workspacesChanged,
                        &Store::activeWorkspaceIdChanged,
                        &Store::payloadChanged,
                        &Store::accountsChanged,
                        &Store::templatesChanged,
                        &Store::templateSyncChanged,
                        &Store::budgetProgressChanged,
                        &Store::launchAtLoginOnChanged,
                        &Store::serverURLChanged,
                        &Store::periodChanged,
                        &Store::lineTemplateChanged,
                        &Store::dashboardTemplateChanged,
                        &Store::showChartChanged,
                        &Store::refreshMinutesChanged,
                        &Store::lineIndexChanged,
                        &Store::maxLengthChanged,
                        &Store::showIconChanged,
                        &Store::settingsTabChanged,
                        &Store::automaticallyUpdateChanged})
        connect(&store, signal, this, &SettingsModel::changed);
    // The updater is a separate object, so its changes would not arrive through the store.
    connect(&updater, &Updater::noteChanged, this, &SettingsModel::changed);
    connect(&updater, &Updater::readyVersionChanged, this, &SettingsModel::changed);
}

bool SettingsModel::connected() const
{
    return m_store.connected();
}

QVariantList SettingsModel::tabs()
{
    QVariantList list;
    for (const QString &name : SettingsTabs::names())
        list.append(QVariantMap{{QStringLiteral("name"), name},
                                {QStringLiteral("symbol"), SettingsTabs::symbol(name)}});
    return list;
}

QString SettingsModel::tab() const
{
    // Names pass through resolve both when read and when written, so the view and the store work
    // with resolved names.
    return SettingsTabs::resolve(m_store.settingsTab());
}
void SettingsModel::setTab(const QString &tab)
{
    m_store.setSettingsTab(SettingsTabs::resolve(tab));
}

QStringList SettingsModel::refreshOptions()
{
    QStringList options;
    // Follows the order of refreshMinutes, which refreshIndex and pickRefresh also index.
    for (int minutes : refreshMinutes)
        options.append(QString::number(minutes) + QStringLiteral(" min"));
    return options;
}

int SettingsModel::refreshIndex() const
{
    // Gives -1 when the stored minutes are not among the choices.
    return int(refreshMinutes.indexOf(m_store.refreshMinutes()));
}
bool SettingsModel::launchAtLogin() const
{
    return m_store.launchAtLoginOn();
}
void SettingsModel::setLaunchAtLogin(bool on)
{
    m_store.launchAtLogin(on);
}
bool SettingsModel::automaticallyUpdate() const
{
    return m_store.automaticallyUpdate();
}
void SettingsModel::setAutomaticallyUpdate(bool on)
{
    m_store.setAutomaticallyUpdate(on);
}
QString SettingsModel::versionText()
{
    return QStringLiteral("Version ") + Updater::version();
}
QString SettingsModel::updateNote() const
{
    return m_updater.note();
}
bool SettingsModel::updateWaitsForUser() const
{
    return m_updater.waitsForUser();
}
bool SettingsModel::selfUpdates() const
{
    return m_updater.selfUpdates();
}

QString SettingsModel::statusLineSource() const
{
    const QString chosen = m_store.dashboardTemplate();
    for (const DashboardTemplate &dashboard : m_store.templates())
        if (dashboard.id == chosen && dashboard.line) return QStringLiteral("From ") + dashboard.name;
    return {};
}

QStringList SettingsModel::lineTemplateOptions() const
{
    QStringList options;
    // One entry per row, in the store's order, so a position here is valid in pickLineTemplate.
    for (const LineTemplate &row : m_store.lineTemplates())
        options.append(row.label + QStringLiteral(" — ") + row.sample);
    return options;
}

int SettingsModel::lineTemplateIndex() const
{
    // Kept in a local so that both iterators and the subtraction below refer to the same list.
    const QList<LineTemplate> rows = m_store.lineTemplates();
    const QString chosen = m_store.lineTemplate();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const LineTemplate &t) { return t.id == chosen; });
    // The distance from the start is the index; -1 means the chosen id is not in the list.
    return found == rows.end() ? -1 : int(found - rows.begin());
}

QStringList SettingsModel::lineOptions() const
{
    return m_store.lines();
}
bool SettingsModel::showLinePicker() const
{
    // With fewer than two lines there is nothing to choose between.
    return m_store.lines().size() >= 2;
}
int SettingsModel::lineIndex() const
{
    return m_store.lineIndex();
}
int SettingsModel::maxLength() const
{
    return m_store.maxLength();
}
void SettingsModel::setMaxLength(int length)
{
    // Values outside the range move to the nearest end, and both ends are allowed.
    m_store.setMaxLength(std::clamp(length, minLength, maxLengthLimit));
}
QString SettingsModel::maxLengthText() const
{
    return QString::number(m_store.maxLength()) + QStringLiteral(" characters");
}
bool SettingsModel::showTemplateSync() const
{
    // Tells whether a sync state exists at all; templateSync tells whether it is on.
    return m_store.templateSync().has_value();
}
bool SettingsModel::templateSync() const
{
    // A missing state reads as off, and testing it first keeps the optional from being
    // dereferenced while empty.
    return m_store.templateSync() && m_store.templateSync()->enabled;
}

QString SettingsModel::templateSyncHelp() const
{
    return templateSync() ? QStringLiteral("Web, iPhone and this computer show the same dashboard template")
                          : QStringLiteral("This computer keeps its own dashboard template");
}

QString SettingsModel::windowTemplateSyncSubtitle() const
{
    return templateSync() ? QStringLiteral("Web, iPhone and this computer show the same template")
                          : QStringLiteral("This computer keeps its own template");
}

bool SettingsModel::showChart() const
{
    return m_store.showChart();
}
void SettingsModel::setShowChart(bool show)
{
    m_store.setShowChart(show);
}
bool SettingsModel::showIcon() const
{
    return m_store.showIcon();
}
void SettingsModel::setShowIcon(bool show)
{
    m_store.setShowIcon(show);
}
bool SettingsModel::budgetProgress() const
{
    return m_store.budgetProgress();
}

QStringList SettingsModel::dateRangeKeys() const
{
    QStringList keys;
    for (const PeriodPresets::Preset &preset : PeriodPresets::all())
        keys.append(preset.key);
    // A custom range is added after the presets, so it has an index of its own. dateRangeOptions
    // must add its label under the same condition, or keys and labels would no longer line up.
    if (Store::customRange(m_store.period())) keys.append(m_store.period());
    return keys;
}

QStringList SettingsModel::dateRangeOptions() const
{
    QStringList options;
    for (const PeriodPresets::Preset &preset : PeriodPresets::all())
        options.append(preset.label);
    // With the seven presets at 0 to 6, the custom range's label lands at 7, like its key.
    if (const auto range = Store::customRange(m_store.period()))
        options.append(DayFormat::rangeLabel(range->first, range->second, m_locale));
    return options;
}

int SettingsModel::dateRangeIndex() const
{
    // "last_30" gives 4 and a custom range gives 7; a period that is neither gives -1.
    return int(dateRangeKeys().indexOf(m_store.period()));
}
bool SettingsModel::showScope() const
{
    return !m_store.accounts().isEmpty();
}

bool SettingsModel::hasUser() const
{
    return m_store.user().has_value();
}
QString SettingsModel::userEmail() const
{
    // Empty while there is no user.
    return m_store.user() ? m_store.user()->email : QString();
}

QStringList SettingsModel::organizationOptions() const
{
    QStringList names;
    for (const Workspace &workspace : m_store.workspaces())
        names.append(workspace.name);
    return names;
}

int SettingsModel::organizationIndex() const
{
    const QList<Workspace> &all = m_store.workspaces();
    // The binding is compared because it is also what pickOrganization writes.
    const QString active = m_store.workspaceBinding();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all.at(i).workspaceId == active) return int(i);
    // Reached when the bound workspace is not in the list, or the list is empty.
    return -1;
}

bool SettingsModel::showOrganizationRow() const
{
    // The row appears only when there is a second organization to switch to.
    return m_store.workspaces().size() >= 2;
}
QString SettingsModel::serverURL() const
{
    return m_store.serverURL();
}
void SettingsModel::setServerURL(const QString &url)
{
    // An address without a problem stores an empty string, which clears the earlier message.
    m_serverProblem = Store::serverURLProblem(url.trimmed()).value_or(QString());
    m_store.setServerURL(url);
    // The problem text lives in this model, so no store signal can be relied on to announce it.
    emit changed();
}

void SettingsModel::pickRefresh(int index)
{
    // An index of -1, meaning no selection, is ignored, as in the other picks.
    if (index >= 0 && index < refreshMinutes.size()) m_store.setRefreshMinutes(refreshMinutes.at(index));
}

void SettingsModel::pickLineTemplate(int index)
{
    const QList<LineTemplate> rows = m_store.lineTemplates();
    // The id is compared as well, so picking the current row again does not select it a second
    // time.
    if (index >= 0 && index < rows.size() && rows.at(index).id != m_store.lineTemplate())
        m_store.selectLineTemplate(rows.at(index).id);
}

void SettingsModel::pickLine(int index)
{
    // Checked against the lines as they are now, since the list may have become shorter since the
    // view read it.
    if (index >= 0 && index < m_store.lines().size()) m_store.setLineIndex(index);
}

void SettingsModel::pickDateRange(int index)
{
    // Built before the selection, because leaving a custom range for a preset removes the last
    // key. Picking the custom entry while it is current does nothing.
    const QStringList keys = dateRangeKeys();
    if (index >= 0 && index < keys.size() && keys.at(index) != m_store.period())
        m_store.selectTimeframe(keys.at(index));
}

void SettingsModel::pickOrganization(int index)
{
    const QList<Workspace> &all = m_store.workspaces();
    // The index counts in the same list that organizationOptions reads its names from.
    if (index >= 0 && index < all.size()) m_store.setWorkspaceBinding(all.at(index).workspaceId);
}

void SettingsModel::setTemplateSync(bool on)
{
    // Compared with the value the view sees, so with no sync state turning it off does nothing,
    // while turning it on still reaches the store.
    if (on != templateSync()) m_store.setTemplateSync(on);
}

void SettingsModel::setBudgetProgress(bool on)
{
    // Setting the value it already has makes no call to the store.
    if (on != budgetProgress()) m_store.setBudgetProgress(on);
}

void SettingsModel::checkForUpdates()
{
    // Nothing is returned here; a new note reaches the view through noteChanged.
    m_updater.checkForUpdates();
}
void SettingsModel::installUpdate()
{
    m_updater.installNow();
}
void SettingsModel::signOut()
{
    m_store.disconnect();
}
