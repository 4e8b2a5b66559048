/*
 * Holds the state behind the bar's line and the dashboard and announces each change by signal.
 * Session values live in members and change through assign, while preferences are read from the
 * settings on demand and change through writeSetting; both stay silent when nothing differs. The
 * bar's title is derived: signals of its inputs lead to updateTitle, which recomputes it, saves it
 * for the next launch and announces a new text. The settings service is required, whereas the
 * clock, poller, telemetry, power, snapshot and login services may be null. Restoring is queued by
 * the constructor and starts from the event loop.
 */
#include "state/Store.h"

#include "BuildConfig.h"
#include "backend/API.h"
#include "backend/LoopbackHost.h"
#include "backend/PrivateFiles.h"
#include "backend/SnapshotClient.h"
#include "state/AlertPoller.h"
#include "state/Clock.h"
#include "state/LoginItem.h"
#include "state/PowerEvents.h"
#include "state/SettingsValues.h"
#include "state/Telemetry.h"

#include <QSettings>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>

namespace {

// These are the names in the settings file. Renaming one orphans the value saved under the old
// name, and its getter goes back to the default.
const QString kServerURL = QStringLiteral("serverURL");
const QString kEmbedLink = QStringLiteral("embedLink");
const QString kLegacyWorkspaceId = QStringLiteral("workspaceId");
const QString kPeriod = QStringLiteral("period");
const QString kAccountIds = QStringLiteral("accountIds");
const QString kPlatformIds = QStringLiteral("platformIds");
const QString kLineTemplate = QStringLiteral("lineTemplate");
const QString kDashboardTemplate = QStringLiteral("dashboardTemplate");
const QString kShowChart = QStringLiteral("showChart");
const QString kRefreshMinutes = QStringLiteral("refreshMinutes");
const QString kLineIndex = QStringLiteral("lineIndex");
const QString kMaxLength = QStringLiteral("maxLength");
const QString kShowIcon = QStringLiteral("showIcon");
const QString kHideData = QStringLiteral("hideData");
const QString kSourcesCollapsedGroups = QStringLiteral("sourcesCollapsedGroups");
const QString kSettingsTab = QStringLiteral("settingsTab");
const QString kAutomaticallyUpdate = QStringLiteral("SUAutomaticallyUpdate");
const QString kStageMarks = QStringLiteral("stageMarks");
const QString kRoasBaselines = QStringLiteral("roasBaselines");
const QString kWorkspaceList = QStringLiteral("workspaceList");
// The organisation's id is appended, which gives each organisation its own entry.
const QString kOrgListsPrefix = QStringLiteral("orgLists:");
const QString kLastUser = QStringLiteral("lastUser");
// The last line shown, so that the next launch shows it before the cached dashboard is read.
const QString kLastStatusLine = QStringLiteral("lastStatusLine");

// Empty parts are skipped, so no selection gives an empty set instead of a set holding one empty
// id. Repeats collapse: "a,,b,a" gives a and b.
QSet<QString> splitIds(const QString &joined)
{
    const QStringList parts = joined.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return {parts.begin(), parts.end()};
}

// Boundaries of user-perceived characters, so a cut never splits an emoji or an accent.
QList<qsizetype> graphemeEnds(const QString &text)
{
    // Each entry is the offset just past a character, in UTF-16 units, so it can be handed to
    // QString::left. An "e" with a combining accent followed by "x" gives 2 and 3; empty text
    // gives no entries.
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        ends.append(finder.position());
    return ends;
}

} // namespace

Store::Store(Services services, QObject *parent) : QObject(parent), m_services(services)
{
    Q_ASSERT(m_services.settings);
    m_stageMarks = setting(kStageMarks, QStringLiteral("bars")).toString();
    m_roasBaselines = storedRoasBaselines();

    // Each signal stands for something title() depends on. A new input of title() needs its signal
    // here, or the bar keeps the old text until another input changes.
    for (auto signal :
         {&Store::restoringChanged, &Store::userChanged, &Store::hideDataChanged, &Store::payloadChanged,
          &Store::lineIndexChanged, &Store::maxLengthChanged, &Store::errorChanged, &Store::loadingChanged})
        connect(this, signal, this, &Store::updateTitle);
    // Set directly instead of through updateTitle, so the first value is neither announced nor
    // saved as the last line.
    m_title = title();

    // Without a power service the store just gets no sleep and wake events. Passing `this` as the
    // context ends the connections when the store is destroyed.
    if (PowerEvents *power = m_services.power) {
        connect(power, &PowerEvents::computerWoke, this, [this] {
            refresh(true);
            alerts().pollOnce();
        });
        connect(power, &PowerEvents::displaysSlept, this, [this] { m_screensAsleep = true; });
        connect(power, &PowerEvents::displaysWoke, this, [this] {
            m_screensAsleep = false;
            refreshIfStale();
            alerts().pollOnce();
        });
    }

    readLaunchAtLogin();
    // Queued for the event loop, so whoever creates the store can connect to its signals before
    // restoring begins. The context object cancels the call if the store is gone by then.
    QTimer::singleShot(0, this, [this] { restore(); });
}

Store::~Store() = default;

namespace {
std::optional<Store::Services> sharedServices;
}

// Call this before the first shared(): the instance takes its services when it is built, and a
// later call does not reach it.
void Store::setSharedServices(const Services &services)
{
    sharedServices = services;
}

Store &Store::shared()
{
    // Lives until the process ends, like every shared instance.
    static Store *instance = [] {
        // Only the gaps are filled, so a service handed in is kept. Settings, snapshots and the
        // API get defaults here; the others may stay null and are dealt with where they are used.
        Services services = sharedServices.value_or(Services{});
        if (!services.settings)
            services.settings =
                PrivateFiles::settings(QStringLiteral("marlowfin"), QStringLiteral("marlowfin-menubar"));
        if (!services.snapshots) services.snapshots = SnapshotClient::shared();
        if (!services.api) services.api = API::shared();
        return new Store(services);
    }();
    return *instance;
}

const Clock &Store::clock() const
{
    // A clock that was handed in replaces the system one for everything that asks through now().
    return m_services.clock ? *m_services.clock : Clock::system();
}

QDateTime Store::now() const
{
    return clock().now();
}

// Falls back to one default-built poller, created on first use and shared by all stores without
// their own, so callers need no null check.
AlertPoller &Store::alerts() const
{
    static AlertPoller none;
    return m_services.alerts ? *m_services.alerts : none;
}

Telemetry &Store::telemetry() const
{
    static Telemetry none;
    return m_services.telemetry ? *m_services.telemetry : none;
}

void Store::syncTelemetry()
{
    // Without a user all three values are cleared, including an organisation id that
    // m_activeWorkspaceId may still hold.
    if (!m_user) {
        telemetry().identify(std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    telemetry().identify(m_user->id, m_activeWorkspaceId, m_user->analyticsAudience);
}

// The field is set before the signal goes out, so a slot that reads the store sees the new value.
// The comparison also stops loops in which a slot sets the same value again: a second
// setLoading(false) emits nothing.
template <typename T> void Store::assign(T &field, const T &value, void (Store::*changed)())
{
    if (field == value) return;
    field = value;
    emit(this->*changed)();
}

// Published state

void Store::setUser(const std::optional<User> &user)
{
    // Slots connected directly to userChanged run inside assign, before the snapshot scope has
    // moved to the new user.
    assign(m_user, user, &Store::userChanged);
    followSnapshotScope();
}
void Store::setWorkspaces(const QList<Workspace> &workspaces)
{
    assign(m_workspaces, workspaces, &Store::workspacesChanged);
}
void Store::setActiveWorkspaceId(const std::optional<QString> &id)
{
    assign(m_activeWorkspaceId, id, &Store::activeWorkspaceIdChanged);
    followSnapshotScope();
}

// The snapshot cache belongs to one user in one organisation. It follows every change of either, so that
// signing in again (after a sign-out cleared it, or as someone else after an expired login) never
// fetches without a scope or under the previous user's.
void Store::followSnapshotScope()
{
    if (!m_services.snapshots) return;
    // User 7 in organisation 3 gets the scope "7:3", and "7:-" while no organisation is active.
    // Without a user there is no scope, whatever the organisation id says.
    m_services.snapshots->setScope(m_user ? std::optional(m_user->id + QLatin1Char(':') +
                                                          m_activeWorkspaceId.value_or(QStringLiteral("-")))
                                          : std::nullopt);
}
void Store::setPayload(const std::optional<Payload> &payload)
{
    assign(m_payload, payload, &Store::payloadChanged);
}
void Store::setError(const std::optional<QString> &error)
{
    assign(m_error, error, &Store::errorChanged);
}
void Store::setSignInLink(const QUrl &link)
{
    assign(m_signInLink, link, &Store::signInLinkChanged);
}
void Store::setUpdatedAt(const std::optional<QDateTime> &at)
{
    assign(m_updatedAt, at, &Store::updatedAtChanged);
}
void Store::setLoading(bool loading)
{
    assign(m_loading, loading, &Store::loadingChanged);
}
void Store::updateBudgetProgress(bool on)
{
    assign(m_budgetProgress, on, &Store::budgetProgressChanged);
}
void Store::setStageMarks(const QString &marks)
{
    // Compared with the member rather than the file, so picking the default "bars" before any
    // choice was saved writes nothing.
    if (m_stageMarks == marks) return;
    m_stageMarks = marks;
    m_services.settings->setValue(kStageMarks, marks);
    emit stageMarksChanged();
}
void Store::setSourcesTable(const std::optional<SourcesTablePayload> &table)
{
    assign(m_sourcesTable, table, &Store::sourcesTableChanged);
}
void Store::setSourcesLoading(bool loading)
{
    assign(m_sourcesLoading, loading, &Store::sourcesLoadingChanged);
}
void Store::setTimeframe(const std::optional<QString> &timeframe)
{
    assign(m_timeframe, timeframe, &Store::timeframeChanged);
}
void Store::setSwitchingWorkspace(bool switching)
{
    assign(m_switchingWorkspace, switching, &Store::switchingWorkspaceChanged);
}
void Store::setScopeChanging(bool changing)
{
    assign(m_scopeChanging, changing, &Store::scopeChangingChanged);
}
void Store::setAccounts(const QList<AdAccount> &accounts)
{
    assign(m_accounts, accounts, &Store::accountsChanged);
}
void Store::setRestoring(bool restoring)
{
    assign(m_restoring, restoring, &Store::restoringChanged);
}
void Store::setTemplates(const QList<DashboardTemplate> &templates)
{
    assign(m_templates, templates, &Store::templatesChanged);
}
void Store::setChart(const std::optional<DashboardChart> &chart)
{
    assign(m_chart, chart, &Store::chartChanged);
}
void Store::updateTemplateSync(const std::optional<TemplateSyncSetting> &setting)
{
    assign(m_templateSync, setting, &Store::templateSyncChanged);
}
void Store::setLaunchAtLoginOn(bool on)
{
    assign(m_launchAtLoginOn, on, &Store::launchAtLoginOnChanged);
}

// Asks the login item for the change, reports a failure, then shows what is really registered. The
// item's own message takes precedence; the general one covers a refusal that came without text.
void Store::launchAtLogin(bool on)
{
    QString failure;
    if (!m_services.loginItem)
        failure = QStringLiteral("Launch at login is not available on this computer.");
    else if (!m_services.loginItem->setRegistered(on, &failure) && failure.isEmpty())
        failure = QStringLiteral("Couldn't change launch at login.");
    if (!failure.isEmpty()) setError(failure);
    // The requested value is published first and the real one straight after. If switching on is
    // refused, the property goes off, on, off, so launchAtLoginOnChanged fires and a switch the
    // user has already flipped is set back. Publishing only the real value would emit nothing,
    // because it equals the old one.
    setLaunchAtLoginOn(on);
    // A local file read: done at once, so the switch never lingers on a state that is not real.
    readLaunchAtLogin();
}

void Store::readLaunchAtLogin()
{
    setLaunchAtLoginOn(m_services.loginItem && m_services.loginItem->registered());
}

// Persisted settings

QVariant Store::setting(const QString &key, const QVariant &fallback) const
{
    return m_services.settings->value(key, fallback);
}

// Stores the value in any case, but emits only when the key was missing or held something else.
// Saving a default for the first time therefore counts as a change: setPeriod("today") emits once
// on a fresh file and not again. The key must be written even then, since
// hasChosenDashboardTemplate asks whether one exists.
void Store::writeSetting(const QString &key, const QVariant &value, void (Store::*changed)())
{
    const bool same = m_services.settings->contains(key) && m_services.settings->value(key) == value;
    m_services.settings->setValue(key, value);
    if (!same) emit(this->*changed)();
}

QString Store::serverURL() const
{
    return setting(kServerURL, QString::fromLatin1(BuildConfig::webOrigin)).toString();
}
void Store::setServerURL(const QString &url)
{
    const QString address = url.trimmed();
    // A refused address is not stored. Its message is kept, so that the next accepted address can
    // tell whether the error on show is this one.
    if (const std::optional<QString> problem = serverURLProblem(address)) {
        m_serverURLRefusal = *problem;
        setError(problem);
        return;
    }
    // Clears only the refusal shown earlier; an error that came from elsewhere in the meantime
    // stays.
    if (!m_serverURLRefusal.isEmpty() && m_error == m_serverURLRefusal) setError(std::nullopt);
    m_serverURLRefusal.clear();
    // Servers are compared by the address in effect, not by the text of the setting. Going from an
    // empty setting to the built-in origin changes the text but not the server, so the login is
    // kept.
    const QUrl before = baseURL();
    writeSetting(kServerURL, address, &Store::serverURLChanged);
    if (baseURL() == before) return;
    // The login and a sign-in on their way belong to the server before: neither carries over.
    m_pending.reset();
    setSignInLink(QUrl());
    // By now baseURL() gives the new server, so the sign-out has to be told the old address. With
    // nobody signed in there is only a new session to begin.
    if (m_user)
        signOutOf(before);
    else
        beginSession();
}

// Returns the message to show, or nothing when the address is acceptable. Both setServerURL and
// baseURL rely on it, so a changed rule also applies to addresses saved earlier.
std::optional<QString> Store::serverURLProblem(const QString &url)
{
    // Empty is allowed and stands for the built-in origin, which baseURL() puts in its place.
    if (url.isEmpty()) return std::nullopt;
    const QUrl parsed(url, QUrl::StrictMode);
    // A bare host name typed without a scheme ends here too: it parses as a relative path, with
    // neither scheme nor host.
    if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty())
        return QStringLiteral("\"%1\" is not a server address. Enter one like %2.")
            .arg(url, QString::fromLatin1(BuildConfig::webOrigin));
    // The login cookie and the sign-in code travel to this address.
    const QString scheme = parsed.scheme().toLower();
    // With https every host passes; with http only a host that LoopbackHost takes for a literal
    // loopback address does.
    if (scheme == QLatin1String("https")) return std::nullopt;
    const QString host = parsed.host();
    if (scheme == QLatin1String("http") && LoopbackHost::isLiteral(host)) return std::nullopt;
    return QStringLiteral("Refused the server address %1: it must start with https:// (plain http:// only "
                          "for a server on this computer). The previous address is kept.")
        .arg(url);
}
QString Store::embedLink() const
{
    return setting(kEmbedLink, QString()).toString();
}
void Store::setEmbedLink(const QString &link)
{
    writeSetting(kEmbedLink, link, &Store::embedLinkChanged);
}
QString Store::legacyWorkspaceId() const
{
    return setting(kLegacyWorkspaceId, QString()).toString();
}
void Store::setLegacyWorkspaceId(const QString &id)
{
    writeSetting(kLegacyWorkspaceId, id, &Store::legacyWorkspaceIdChanged);
}
QString Store::period() const
{
    return setting(kPeriod, QStringLiteral("today")).toString();
}
void Store::setPeriod(const QString &period)
{
    writeSetting(kPeriod, period, &Store::periodChanged);
}
QString Store::accountIds() const
{
    return setting(kAccountIds, QString()).toString();
}
void Store::setAccountIds(const QString &ids)
{
    writeSetting(kAccountIds, ids, &Store::accountIdsChanged);
}
QString Store::platformIds() const
{
    return setting(kPlatformIds, QString()).toString();
}
void Store::setPlatformIds(const QString &ids)
{
    writeSetting(kPlatformIds, ids, &Store::platformIdsChanged);
}
QString Store::lineTemplate() const
{
    return setting(kLineTemplate, QStringLiteral("sales")).toString();
}
void Store::setLineTemplate(const QString &id)
{
    writeSetting(kLineTemplate, id, &Store::lineTemplateChanged);
}
QString Store::dashboardTemplate() const
{
    return setting(kDashboardTemplate, QStringLiteral("web")).toString();
}
void Store::setDashboardTemplate(const QString &id)
{
    writeSetting(kDashboardTemplate, id, &Store::dashboardTemplateChanged);
}
bool Store::hasChosenDashboardTemplate() const
{
    // The getter returns "web" both by default and by choice, so only the presence of the key
    // tells the two apart.
    return m_services.settings->contains(kDashboardTemplate);
}
void Store::forgetDashboardTemplate()
{
    // After the removal dashboardTemplate() gives "web" again. The signal goes out even if "web"
    // was the value removed, because hasChosenDashboardTemplate() changes as well.
    if (!hasChosenDashboardTemplate()) return;
    m_services.settings->remove(kDashboardTemplate);
    emit dashboardTemplateChanged();
}
bool Store::showChart() const
{
    return setting(kShowChart, true).toBool();
}
void Store::setShowChart(bool show)
{
    writeSetting(kShowChart, show, &Store::showChartChanged);
    // Fetches only when no chart is held; hiding the chart does not drop the one in m_chart, so
    // showing it again can use that.
    if (show && !m_chart) loadChart(false);
}
int Store::refreshMinutes() const
{
    return SettingsValues::integer(setting(kRefreshMinutes, 5), 5);
}
void Store::setRefreshMinutes(int minutes)
{
    writeSetting(kRefreshMinutes, minutes, &Store::refreshMinutesChanged);
    schedule();
}
// At most a day: the timer's interval is an int of milliseconds, which larger values overflow.
qint64 Store::refreshIntervalSeconds() const
{
    // The setting keeps whatever was stored; only the interval is limited. A value of 0 gives 60
    // seconds, 5 gives 300. Widening to qint64 comes before the multiplication.
    return qint64(std::clamp(refreshMinutes(), 1, maxRefreshMinutes)) * 60;
}
int Store::lineIndex() const
{
    // The range is not checked here: title() handles an index that has no line.
    return SettingsValues::integer(setting(kLineIndex, 0), 0);
}
void Store::setLineIndex(int index)
{
    writeSetting(kLineIndex, index, &Store::lineIndexChanged);
}
int Store::maxLength() const
{
    return SettingsValues::integer(setting(kMaxLength, 40), 40);
}
void Store::setMaxLength(int length)
{
    writeSetting(kMaxLength, length, &Store::maxLengthChanged);
}
bool Store::showIcon() const
{
    return setting(kShowIcon, true).toBool();
}
void Store::setShowIcon(bool show)
{
    writeSetting(kShowIcon, show, &Store::showIconChanged);
}
QString Store::settingsTab() const
{
    return setting(kSettingsTab, QStringLiteral("General")).toString();
}
void Store::setSettingsTab(const QString &tab)
{
    writeSetting(kSettingsTab, tab, &Store::settingsTabChanged);
}
bool Store::automaticallyUpdate() const
{
    return setting(kAutomaticallyUpdate, true).toBool();
}
void Store::setAutomaticallyUpdate(bool on)
{
    writeSetting(kAutomaticallyUpdate, on, &Store::automaticallyUpdateChanged);
}
bool Store::hideData() const
{
    return setting(kHideData, false).toBool();
}
void Store::setHideData(bool hide)
{
    writeSetting(kHideData, hide, &Store::hideDataChanged);
}
QString Store::sourcesCollapsedGroups() const
{
    return setting(kSourcesCollapsedGroups, QStringLiteral("ads,be,fe,leads,ov")).toString();
}
void Store::setSourcesCollapsedGroups(const QString &keys)
{
    writeSetting(kSourcesCollapsedGroups, keys, &Store::sourcesCollapsedGroupsChanged);
}

std::optional<QMap<QString, double>> Store::storedRoasBaselines() const
{
    return SettingsValues::roasBaselines(m_services.settings->value(kRoasBaselines));
}

// Replaces the baselines in memory and in the settings without emitting a signal. Nothing removes
// the key, while an empty map is still saved as a map.
void Store::setRoasBaselines(const std::optional<QMap<QString, double>> &baselines)
{
    m_roasBaselines = baselines;
    if (!baselines) {
        m_services.settings->remove(kRoasBaselines);
        return;
    }
    // Saved in the form SettingsValues::roasBaselines accepts, a map of numbers. Values must be
    // finite, since a single one that is not makes the whole map read as absent at the next
    // launch.
    QVariantMap map;
    for (auto it = baselines->begin(); it != baselines->end(); ++it)
        map.insert(it.key(), it.value());
    m_services.settings->setValue(kRoasBaselines, map);
}

// Derived values

void Store::updateTitle()
{
    // While data is hidden this is the product name, and that is also what gets saved, so the next
    // launch does not show a figure before the hidden state is applied.
    const QString next = title();
    // Only a changed line is written: this runs on every loading and error change.
    if (connected() && m_payload && !m_restoring &&
        m_services.settings->value(kLastStatusLine).toString() != next)
        m_services.settings->setValue(kLastStatusLine, next);
    // Many of the connected signals leave the text as it was; only a different text is announced.
    if (next == m_title) return;
    m_title = next;
    emit titleChanged();
}

// Chooses the bar's text in order: the signed-out or restoring text, the product name when data is
// hidden, the chosen line, and finally a symbol for error, loading or no data.
QString Store::title() const
{
    if (!connected()) {
        if (!m_restoring) return productName;
        // During a restore the saved line is used only if a user was remembered. Otherwise the
        // title stays empty until it is known whether anyone is signed in.
        return m_services.settings->contains(kLastUser)
                   ? m_services.settings->value(kLastStatusLine).toString()
                   : QString();
    }
    if (hideData()) return productName;
    const QStringList all = lines();
    const int index = lineIndex();
    QString line;
    if (index >= 0 && index < all.size())
        line = all.at(index);
    else if (!all.isEmpty())
        line = all.first();
    else if (m_error)
        return QStringLiteral("\u26A0\uFE0E");
    else if (m_loading)
        return QStringLiteral("\u2026");
    else
        return QStringLiteral("\u2013");

    // The limit counts user-perceived characters and includes the ellipsis. With a limit of 5,
    // "abcdefgh" has the ends 1 to 8; ends.at(3) is 4, which gives "abcd" and the ellipsis. The
    // test for a limit above 1 keeps the index from going negative, and a longer line is then
    // reduced to the ellipsis alone.
    const int limit = maxLength();
    const QList<qsizetype> ends = graphemeEnds(line);
    if (ends.size() <= limit) return line;
    const qsizetype keep = limit > 1 ? ends.at(limit - 2) : 0;
    return line.left(keep) + QStringLiteral("\u2026");
}

QStringList Store::lines() const
{
    if (!m_payload) return {};
    // The list takes precedence; the single text serves as a list of one when there are no lines.
    if (!m_payload->lines.isEmpty()) return m_payload->lines;
    if (m_payload->text) return {*m_payload->text};
    return {};
}

std::optional<Workspace> Store::currentWorkspace() const
{
    // Nothing is returned either when the active id is missing from the list, so callers must
    // handle that even with an organisation active.
    if (!m_activeWorkspaceId) return std::nullopt;
    for (const auto &workspace : m_workspaces)
        if (workspace.workspaceId == *m_activeWorkspaceId) return workspace;
    return std::nullopt;
}

QSet<QString> Store::selectedAccounts() const
{
    return splitIds(accountIds());
}
QSet<QString> Store::selectedPlatforms() const
{
    return splitIds(platformIds());
}

// Groups come in the order their platforms first appear: accounts on b, a, b give b with two
// accounts, then a with one. A group's label is that of its first account.
QList<PlatformGroup> Store::platformGroups() const
{
    QList<PlatformGroup> groups;
    QHash<QString, qsizetype> indexOf;
    for (const auto &account : m_accounts) {
        auto found = indexOf.constFind(account.platform);
        if (found == indexOf.constEnd()) {
            // The size before the append is the index of the group about to be added. The hash
            // holds indexes because growing the list can move its elements.
            found = indexOf.insert(account.platform, groups.size());
            groups.append({account.platform, account.platformLabel, {}});
        }
        groups[*found].accounts.append(account);
    }
    return groups;
}

// A selected platform stands for all its accounts, unless some of them are selected themselves;
// then only those count. With accounts 1 and 2 on platform A and 3 on B, selecting A, B and
// account 1 gives "1,3". Accounts selected on platforms that are not selected stay in.
QString Store::effectiveAccounts() const
{
    QSet<QString> ids = selectedAccounts();
    const QSet<QString> platforms = selectedPlatforms();
    for (const auto &group : platformGroups()) {
        if (!platforms.contains(group.id)) continue;
        const bool picked = std::any_of(group.accounts.begin(), group.accounts.end(),
                                        [&](const AdAccount &account) { return ids.contains(account.id); });
        if (!picked)
            for (const auto &account : group.accounts)
                ids.insert(account.id);
    }
    // The order of a QSet is arbitrary, so without sorting the same selection could give different
    // strings and, through key(), different keys. The order is that of text: "10" comes before
    // "9".
    QStringList sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted.join(QLatin1Char(','));
}

QSet<QString> Store::accountSet() const
{
    return splitIds(effectiveAccounts());
}

// Names a combination of organisation, period, accounts, line template and cards. Without a period
// argument the chosen one is used. Unset parts become empty but keep their place: organisation 3,
// today, accounts 1 and 2, with neither line nor cards, give "3|today|1,2||".
QString Store::key(const QString &accounts, const std::optional<QString> &period) const
{
    return QStringList{m_activeWorkspaceId.value_or(QString()), period.value_or(this->period()), accounts,
                       lineTemplateValue().value_or(QString()), templateCards().value_or(QString())}
        .join(QLatin1Char('|'));
}

// The chosen dashboard template's own line comes first, then the built-in row picked by
// lineTemplate(), then the default for an unknown id. The "web" row has no text, so picking it
// returns nothing instead of going on to the default.
std::optional<QString> Store::lineTemplateValue() const
{
    const QString chosen = dashboardTemplate();
    for (const auto &dashboard : m_templates)
        if (dashboard.id == chosen && dashboard.line) return dashboard.line;
    const QString lineId = lineTemplate();
    for (const auto &row : lineTemplates())
        if (row.id == lineId) return row.templateText;
    return defaultLineTemplate;
}

// Gives the chosen template's card keys joined by commas. Nothing means the template is not in the
// loaded list; one without cards gives an empty string.
std::optional<QString> Store::templateCards() const
{
    const QString chosen = dashboardTemplate();
    const auto found = std::find_if(m_templates.begin(), m_templates.end(),
                                    [&](const DashboardTemplate &t) { return t.id == chosen; });
    if (found == m_templates.end()) return std::nullopt;
    constexpr qsizetype maxCards = 12;
    QStringList keys;
    // Keys are taken row by row, and a repeat does not use up one of the twelve places: the rows
    // a, b and b, c give "a,b,c".
    for (const auto &row : found->rows)
        for (const auto &key : row)
            if (keys.size() < maxCards && !keys.contains(key)) keys.append(key);
    return keys.join(QLatin1Char(','));
}

QUrl Store::baseURL() const
{
    // An address from an older version, or edited into the file, is held to the same rule.
    const QString address = serverURL();
    const QUrl url(address, QUrl::StrictMode);
    // Empty needs its own test because serverURLProblem accepts it. A refused address stays in the
    // settings but is not used.
    if (!address.isEmpty() && !serverURLProblem(address)) return url;
    return QUrl(QString::fromLatin1(BuildConfig::webOrigin));
}

std::optional<QUrl> Store::logoURL(const QString &path) const
{
    // An empty path would resolve to the server's own address, so it is turned away first.
    // Relative paths are resolved against the current server, while an absolute address keeps its
    // own host.
    const QUrl relative(path, QUrl::StrictMode);
    if (path.isEmpty() || !relative.isValid()) return std::nullopt;
    const QUrl resolved = baseURL().resolved(relative);
    if (!resolved.isValid() || resolved.host().isEmpty()) return std::nullopt;
    return resolved;
}

// The list is built on each call because the last name contains the current server's host. The ids
// are what setLineTemplate saves, so a renamed id makes an earlier choice fall back to the default
// line.
QList<LineTemplate> Store::lineTemplates() const
{
    return {
        {QStringLiteral("sales"), QStringLiteral("Sales"), QStringLiteral("$2.4k ($310/8) 3.21x"),
         QStringLiteral("{spend} ({cac}/{sales}) {roas.2}x")},
        {QStringLiteral("leads_sales"), QStringLiteral("Leads & sales"),
         QStringLiteral("$2.4k ($41/58•$310/8) 3.21x"),
         QStringLiteral("{spend} ({cpl.0}/{leads}•{cac}/{sales}) {roas.2}x")},
        {QStringLiteral("fe_sales"), QStringLiteral("Sales · FE ROAS"),
         QStringLiteral("$2.4k ($310/8) 2.14x"), QStringLiteral("{spend} ({cac}/{sales}) {roas@fe.2}x")},
        {QStringLiteral("leads_appts"), QStringLiteral("Leads & appointments"),
         QStringLiteral("$2.4k ($41/58•$175/14) 3.21x"),
         QStringLiteral("{spend} ({cpl.0}/{leads}•{cpa}/{appts}) {roas.2}x")},
        {QStringLiteral("lead_gen"), QStringLiteral("Lead gen"), QStringLiteral("$2.4k → 58 @ $41"),
         QStringLiteral("{spend} → {leads} @ {cpl.0}")},
        {QStringLiteral("varnos_widgets"), QStringLiteral("Varno's Dashboard"),
         QStringLiteral("$23k - 1.35x - 1.41x"), QStringLiteral("{spend} - {roas@paid.2}x - {roas.2}x")},
        {QStringLiteral("profit"), QStringLiteral("Profit"), QStringLiteral("$7.7k rev · $5.3k profit"),
         QStringLiteral("{revenue} rev · {profit} profit")},
        {QStringLiteral("web"), QStringLiteral("From ") + baseURL().host(),
         QStringLiteral("Settings → Embed phone widget"), std::nullopt},
    };
}

// Saved lists

void Store::saveWorkspaces()
{
    // The JSON is stored as a QByteArray, the one type SettingsValues::workspaces accepts when
    // reading it back.
    m_services.settings->setValue(kWorkspaceList,
                                  SavedWorkspaces{m_workspaces, m_activeWorkspaceId}.toJson());
}

std::optional<SavedWorkspaces> Store::savedWorkspaces() const
{
    return SettingsValues::workspaces(m_services.settings->value(kWorkspaceList));
}

void Store::saveLists(const QString &workspaceId)
{
    const auto held = m_orgLists.constFind(workspaceId);
    // With no lists held for this organisation nothing is written, so an entry saved earlier
    // survives.
    if (held == m_orgLists.constEnd()) return;
    m_services.settings->setValue(kOrgListsPrefix + workspaceId,
                                  SavedLists{held->accounts, held->templates}.toJson());
}

std::optional<SavedLists> Store::savedLists(const QString &workspaceId) const
{
    return SettingsValues::lists(m_services.settings->value(kOrgListsPrefix + workspaceId));
}

// Remembered user

void Store::rememberUser()
{
    // The user and the last line are removed together: title() shows a saved line whenever a user
    // is remembered, so one left behind could appear under the next user.
    if (!m_user) {
        m_services.settings->remove(kLastUser);
        m_services.settings->remove(kLastStatusLine);
        return;
    }
    // Every value must be a string, or SettingsValues::user refuses the map. A missing audience is
    // therefore saved as empty text, which reads back as absent.
    m_services.settings->setValue(
        kLastUser, QVariantMap{
                       {QStringLiteral("id"), m_user->id},
                       {QStringLiteral("email"), m_user->email},
                       {QStringLiteral("role"), m_user->role},
                       {QStringLiteral("analyticsAudience"), m_user->analyticsAudience.value_or(QString())},
                   });
}

std::optional<User> Store::lastUser() const
{
    // Nothing for a missing entry and for one without an id, email or role alike.
    return SettingsValues::user(m_services.settings->value(kLastUser));
}
