#pragma once

#include "records/AdAccount.h"
#include "records/AdAccountList.h"
#include "records/DashboardChart.h"
#include "records/DashboardTemplate.h"
#include "records/DashboardTemplateList.h"
#include "records/Payload.h"
#include "records/SourcesTablePayload.h"
#include "records/TemplateSyncSetting.h"
#include "records/User.h"
#include "records/Workspace.h"
#include "state/LineTemplate.h"
#include "state/PlatformGroup.h"
#include "state/SavedLists.h"
#include "state/SavedWorkspaces.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <functional>
#include <optional>

class QSettings;
class QTimer;
class Keychain;
class API;
class SnapshotClient;
class BrowserOpener;
class PowerEvents;
class AlertPoller;
class Telemetry;
class Clock;
class LoginItem;

// The one observable state of the app: what is shown, what the user picked, and the settings behind it.
// Lives on the main thread; views and the tray item only read it and call its operations.
class Store : public QObject {
    Q_OBJECT

    // Published state
    Q_PROPERTY(std::optional<User> user READ user NOTIFY userChanged)
    Q_PROPERTY(QList<Workspace> workspaces READ workspaces NOTIFY workspacesChanged)
    Q_PROPERTY(std::optional<QString> activeWorkspaceId READ activeWorkspaceId NOTIFY activeWorkspaceIdChanged)
    Q_PROPERTY(std::optional<Payload> payload READ payload NOTIFY payloadChanged)
    Q_PROPERTY(std::optional<QString> error READ error NOTIFY errorChanged)
    // The sign-in page, while no browser could be opened for it: the user copies it into one.
    Q_PROPERTY(QUrl signInLink READ signInLink NOTIFY signInLinkChanged)
    Q_PROPERTY(std::optional<QDateTime> updatedAt READ updatedAt NOTIFY updatedAtChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool budgetProgress READ budgetProgress NOTIFY budgetProgressChanged)
    Q_PROPERTY(QString stageMarks READ stageMarks NOTIFY stageMarksChanged)
    Q_PROPERTY(std::optional<SourcesTablePayload> sourcesTable READ sourcesTable NOTIFY sourcesTableChanged)
    Q_PROPERTY(bool sourcesLoading READ sourcesLoading NOTIFY sourcesLoadingChanged)
    Q_PROPERTY(std::optional<QString> timeframe READ timeframe NOTIFY timeframeChanged)
    Q_PROPERTY(bool switchingWorkspace READ switchingWorkspace NOTIFY switchingWorkspaceChanged)
    Q_PROPERTY(bool scopeChanging READ scopeChanging NOTIFY scopeChangingChanged)
    Q_PROPERTY(QList<AdAccount> accounts READ accounts NOTIFY accountsChanged)
    Q_PROPERTY(bool restoring READ restoring NOTIFY restoringChanged)
    Q_PROPERTY(QList<DashboardTemplate> templates READ templates NOTIFY templatesChanged)
    Q_PROPERTY(std::optional<DashboardChart> chart READ chart NOTIFY chartChanged)
    Q_PROPERTY(std::optional<TemplateSyncSetting> templateSync READ templateSync NOTIFY templateSyncChanged)
    Q_PROPERTY(bool launchAtLoginOn READ launchAtLoginOn NOTIFY launchAtLoginOnChanged)

    // Persisted settings
    Q_PROPERTY(QString serverURL READ serverURL WRITE setServerURL NOTIFY serverURLChanged)
    Q_PROPERTY(QString embedLink READ embedLink WRITE setEmbedLink NOTIFY embedLinkChanged)
    Q_PROPERTY(QString legacyWorkspaceId READ legacyWorkspaceId WRITE setLegacyWorkspaceId NOTIFY legacyWorkspaceIdChanged)
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(QString accountIds READ accountIds WRITE setAccountIds NOTIFY accountIdsChanged)
    Q_PROPERTY(QString platformIds READ platformIds WRITE setPlatformIds NOTIFY platformIdsChanged)
    Q_PROPERTY(QString lineTemplate READ lineTemplate WRITE setLineTemplate NOTIFY lineTemplateChanged)
    Q_PROPERTY(QString dashboardTemplate READ dashboardTemplate WRITE setDashboardTemplate NOTIFY dashboardTemplateChanged)
    Q_PROPERTY(bool showChart READ showChart WRITE setShowChart NOTIFY showChartChanged)
    Q_PROPERTY(int refreshMinutes READ refreshMinutes WRITE setRefreshMinutes NOTIFY refreshMinutesChanged)
    Q_PROPERTY(int lineIndex READ lineIndex WRITE setLineIndex NOTIFY lineIndexChanged)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength NOTIFY maxLengthChanged)
    Q_PROPERTY(bool showIcon READ showIcon WRITE setShowIcon NOTIFY showIconChanged)
    Q_PROPERTY(bool hideData READ hideData WRITE setHideData NOTIFY hideDataChanged)
    Q_PROPERTY(QString settingsTab READ settingsTab WRITE setSettingsTab NOTIFY settingsTabChanged)
    Q_PROPERTY(bool automaticallyUpdate READ automaticallyUpdate WRITE setAutomaticallyUpdate NOTIFY
                   automaticallyUpdateChanged)
    Q_PROPERTY(QString sourcesCollapsedGroups READ sourcesCollapsedGroups WRITE setSourcesCollapsedGroups NOTIFY
                   sourcesCollapsedGroupsChanged)

    // Derived
    Q_PROPERTY(bool connected READ connected NOTIFY userChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // Two-way binding for an organisation picker: writing starts a switch.
    Q_PROPERTY(QString workspaceBinding READ workspaceBinding WRITE setWorkspaceBinding NOTIFY activeWorkspaceIdChanged)

public:
    // What the Store needs from the outside world; tests hand in their own.
    struct Services {
        QSettings *settings = nullptr;    // required
        Keychain *keychain = nullptr;     // without one the legacy item is left alone
        API *api = nullptr;               // without one nothing is fetched
        SnapshotClient *snapshots = nullptr;
        BrowserOpener *browser = nullptr; // without one sign-in and the web dashboard cannot open
        PowerEvents *power = nullptr;
        AlertPoller *alerts = nullptr;    // defaults to one that does nothing
        Telemetry *telemetry = nullptr;   // defaults to one that does nothing
        Clock *clock = nullptr;           // defaults to the system clock
        LoginItem *loginItem = nullptr;   // without one launch at login reads off and cannot be set
    };

    struct CacheEntry {
        Payload payload;
        std::optional<SourcesTablePayload> table;
        QDateTime at;
    };

    struct Pick {
        Payload payload;
        std::optional<SourcesTablePayload> table;
    };

    struct ChartEntry {
        std::optional<DashboardChart> chart;
        QDateTime at;
    };

    struct Pending {
        QString verifier;
        QString state;
        QDateTime started;
        QUrl server; // where the code and verifier may go
    };

    // What the service says about the login: a user, definitely nobody, or undecided (offline, 5xx).
    struct UserCheck {
        enum Outcome { SignedIn, Nobody, Undecided } outcome = Undecided;
        std::optional<User> user;
    };

    struct OrgLists {
        std::optional<AdAccountList> accounts;
        std::optional<DashboardTemplateList> templates;
    };

    // Creation schedules `restore` on the event loop, as at launch.
    explicit Store(Services services, QObject *parent = nullptr);
    ~Store() override;

    // The app hands in its platform pieces before the first use of `shared()`.
    static void setSharedServices(const Services &services);
    static Store &shared();
    // The app's one clock: the views' timings follow it too.
    const Clock &clock() const;

    static inline const QString productName = QStringLiteral("Marlowfin");
    static inline const QString defaultLineTemplate = QStringLiteral("{spend} ({cac}/{sales}) {roas.2}x");
    static inline const QString callbackURL = QStringLiteral("marlowfin-menubar://auth");
    static inline const QString sessionExpired = QStringLiteral("Session expired. Sign in again.");
    static inline const QStringList prefetchPeriods = {
        QStringLiteral("yesterday"), QStringLiteral("last_7"),     QStringLiteral("today"),
        QStringLiteral("last_30"),   QStringLiteral("last_14"),    QStringLiteral("this_month"),
        QStringLiteral("last_month"),
    };
    static inline const QString signInExpired =
        QStringLiteral("That sign-in link has expired. Sign in again from this computer.");
    static inline const QString signInServerChanged =
        QStringLiteral("The server address changed during sign-in. Sign in again.");
    // A sign-in left open longer than this is not finished by a link that arrives later.
    static constexpr qint64 signInLifetimeSeconds = 10 * 60;
    static constexpr qint64 cacheLifetimeSeconds = 3600;
    static constexpr qint64 staleAfterSeconds = 30;
    static constexpr qint64 listsLifetimeSeconds = 1800;
    static constexpr int maxRefreshMinutes = 24 * 60;

    // Published state
    const std::optional<User> &user() const { return m_user; }
    void setUser(const std::optional<User> &user);
    const QList<Workspace> &workspaces() const { return m_workspaces; }
    void setWorkspaces(const QList<Workspace> &workspaces);
    const std::optional<QString> &activeWorkspaceId() const { return m_activeWorkspaceId; }
    void setActiveWorkspaceId(const std::optional<QString> &id);
    const std::optional<Payload> &payload() const { return m_payload; }
    void setPayload(const std::optional<Payload> &payload);
    const std::optional<QString> &error() const { return m_error; }
    void setError(const std::optional<QString> &error);
    void setSignInLink(const QUrl &link);
    const std::optional<QDateTime> &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const std::optional<QDateTime> &at);
    bool loading() const { return m_loading; }
    void setLoading(bool loading);
    bool budgetProgress() const { return m_budgetProgress; }
    
    QString stageMarks() const { return m_stageMarks; }
    void setStageMarks(const QString &marks);
    const std::optional<SourcesTablePayload> &sourcesTable() const { return m_sourcesTable; }
    void setSourcesTable(const std::optional<SourcesTablePayload> &table);
    bool sourcesLoading() const { return m_sourcesLoading; }
    void setSourcesLoading(bool loading);
    const std::optional<QString> &timeframe() const { return m_timeframe; }
    void setTimeframe(const std::optional<QString> &timeframe);
    bool switchingWorkspace() const { return m_switchingWorkspace; }
    void setSwitchingWorkspace(bool switching);
    bool scopeChanging() const { return m_scopeChanging; }
    void setScopeChanging(bool changing);
    const QList<AdAccount> &accounts() const { return m_accounts; }
    void setAccounts(const QList<AdAccount> &accounts);
    bool restoring() const { return m_restoring; }
    void setRestoring(bool restoring);
    const QList<DashboardTemplate> &templates() const { return m_templates; }
    void setTemplates(const QList<DashboardTemplate> &templates);
    const std::optional<DashboardChart> &chart() const { return m_chart; }
    void setChart(const std::optional<DashboardChart> &chart);
    const std::optional<TemplateSyncSetting> &templateSync() const { return m_templateSync; }
    
    bool launchAtLoginOn() const { return m_launchAtLoginOn; }
    void setLaunchAtLoginOn(bool on);
    // Registers or unregisters the login item; a failure goes to `error` and the switch settles on
    // what the login item really is.
    void launchAtLogin(bool on);
    void readLaunchAtLogin();

    // Persisted settings
    QString serverURL() const;
    // Takes an https address, or plain http to this computer (the loopback); refuses any other, with
    // `error` saying why, and keeps the address it had. Empty goes back to the built-in address.
    void setServerURL(const QString &url);
    // Why the Store would refuse `url` as the service's address; nothing when it takes it.
    static std::optional<QString> serverURLProblem(const QString &url);
    QString embedLink() const;
    void setEmbedLink(const QString &link);
    QString legacyWorkspaceId() const;
    void setLegacyWorkspaceId(const QString &id);
    QString period() const;
    void setPeriod(const QString &period);
    QString accountIds() const;
    void setAccountIds(const QString &ids);
    QString platformIds() const;
    void setPlatformIds(const QString &ids);
    QString lineTemplate() const;
    void setLineTemplate(const QString &id);
    QString dashboardTemplate() const;
    void setDashboardTemplate(const QString &id);
    bool hasChosenDashboardTemplate() const;
    bool showChart() const;
    void setShowChart(bool show);
    int refreshMinutes() const;
    void setRefreshMinutes(int minutes);
    int lineIndex() const;
    void setLineIndex(int index);
    int maxLength() const;
    void setMaxLength(int length);
    bool showIcon() const;
    void setShowIcon(bool show);
    bool hideData() const;
    void setHideData(bool hide);
    // The settings panel's tab, as its raw text; the panel reads an unknown one as "General".
    QString settingsTab() const;
    void setSettingsTab(const QString &tab);
    // The updater's own setting, shown by the settings switches.
    bool automaticallyUpdate() const;
    void setAutomaticallyUpdate(bool on);
    // The funnel table's collapsed sections, comma-joined; every section collapsed until the user opens one.
    QString sourcesCollapsedGroups() const;
    void setSourcesCollapsedGroups(const QString &keys);

    // Working state kept on disk
    const std::optional<QMap<QString, double>> &roasBaselines() const { return m_roasBaselines; }
    void setRoasBaselines(const std::optional<QMap<QString, double>> &baselines);

    // Derived values
    bool connected() const { return m_user.has_value(); }
    QString title() const;
    QStringList lines() const;
    std::optional<Workspace> currentWorkspace() const;
    QSet<QString> selectedAccounts() const;
    QSet<QString> selectedPlatforms() const;
    QList<PlatformGroup> platformGroups() const;
    QString effectiveAccounts() const;
    QSet<QString> accountSet() const;
    QString key(const QString &accounts, const std::optional<QString> &period = std::nullopt) const;
    std::optional<QString> lineTemplateValue() const;
    std::optional<QString> templateCards() const;
    std::optional<QUrl> logoURL(const QString &path) const;
    QUrl baseURL() const;
    QList<LineTemplate> lineTemplates() const;

    // Saved lists
    void saveWorkspaces();
    std::optional<SavedWorkspaces> savedWorkspaces() const;
    void saveLists(const QString &workspaceId);
    std::optional<SavedLists> savedLists(const QString &workspaceId) const;

    // Remembered user
    void rememberUser();
    std::optional<User> lastUser() const;

    // Organisation lists
    QCoro::Task<void> loadLists(int started);
    QCoro::Task<void> loadOrgLists(bool reconcile);
    void adoptWorkspace(const std::optional<QString> &workspaceId);
    bool applyOrgLists(const QString &workspaceId);
    void keepAccounts(const AdAccountList &list);
    void applyTemplateSync(const TemplateSyncSetting &setting);
    QCoro::Task<void> selectWorkspace(QString workspaceId);
    QString workspaceBinding() const { return m_activeWorkspaceId.value_or(QString()); }
    void setWorkspaceBinding(const QString &workspaceId);
    void openDashboard();

    // Scope and selection
    QCoro::Task<void> selectTimeframe(QString period);
    static std::optional<std::pair<QString, QString>> customRange(const QString &period);
    QCoro::Task<void> toggleAccount(std::optional<QString> accountId);
    QCoro::Task<void> togglePlatform(QString platformId);
    QString accountsLabel() const;
    QCoro::Task<void> selectTemplate(QString templateId);
    QCoro::Task<void> selectLineTemplate(QString lineTemplateId);
    QCoro::Task<void> setTemplateSync(bool enabled);
    QCoro::Task<void> setBudgetProgress(bool enabled);
    static inline const QHash<QString, QString> shortPeriods = {
        {QStringLiteral("last_7"), QStringLiteral("7D")},
        {QStringLiteral("last_14"), QStringLiteral("14D")},
        {QStringLiteral("last_30"), QStringLiteral("30D")},
    };

    // Sign-in and session
    void signIn();
    QCoro::Task<void> handleCallback(QUrl url);
    QCoro::Task<void> disconnect();
    QCoro::Task<UserCheck> checkUser();
    void startAlerts();
    const std::optional<Pending> &pending() const { return m_pending; }
    const QUrl &signInLink() const { return m_signInLink; }

    // Refresh engine
    QCoro::Task<void> restore();
    QCoro::Task<void> refresh(bool lists);
    QCoro::Task<void> refreshIfStale();
    QCoro::Task<Pick> fetchPick(QString period, int started);
    std::optional<QDateTime> showCached(const std::function<void()> &onMiss = {});
    QCoro::Task<void> pickChanged(bool workspace, std::function<void()> onMiss = {});
    void schedule();
    QCoro::Task<void> tick();
    void prefetch();
    static Payload withTable(Payload payload, const std::optional<SourcesTablePayload> &table);
    int switches() const { return m_switches; }
    // A sign-out whose deletion of the saved login has not been confirmed yet: until it is, the next
    // launch restores no login.
    bool signOutPending() const;
    qint64 refreshIntervalSeconds() const;

    // Trend chart
    bool chartVisible() const;
    QString chartKey(const QString &period) const;
    QCoro::Task<void> loadChart(bool force);
    QCoro::Task<void> fetchChart(QString period);
    void showChart(const std::optional<DashboardChart> &chart);
    static constexpr int maxChartFields = 16;
    QCoro::Task<void> toggleChartField(QString fieldKey);
    QCoro::Task<void> setChartSetting(std::optional<QString> type, std::optional<QString> palette,
                                      std::optional<bool> values, std::optional<bool> grid, std::optional<bool> smooth);
    QCoro::Task<void> toggleSourceColumn(QString columnKey);

signals:
    void userChanged();
    void workspacesChanged();
    void activeWorkspaceIdChanged();
    void payloadChanged();
    void errorChanged();
    void signInLinkChanged();
    void updatedAtChanged();
    void loadingChanged();
    void budgetProgressChanged();
    void stageMarksChanged();
    void sourcesTableChanged();
    void sourcesLoadingChanged();
    void timeframeChanged();
    void switchingWorkspaceChanged();
    void scopeChangingChanged();
    void accountsChanged();
    void restoringChanged();
    void templatesChanged();
    void chartChanged();
    void templateSyncChanged();
    void launchAtLoginOnChanged();

    void serverURLChanged();
    void embedLinkChanged();
    void legacyWorkspaceIdChanged();
    void periodChanged();
    void accountIdsChanged();
    void platformIdsChanged();
    void lineTemplateChanged();
    void dashboardTemplateChanged();
    void showChartChanged();
    void refreshMinutesChanged();
    void lineIndexChanged();
    void maxLengthChanged();
    void showIconChanged();
    void hideDataChanged();
    void sourcesCollapsedGroupsChanged();
    void settingsTabChanged();
    void automaticallyUpdateChanged();

    void titleChanged();
    // A refresh and any prefetching are over: what the fetches left behind can be given back.
    void fetchesSettled();

private:
    void updateBudgetProgress(bool on);
    void updateTemplateSync(const std::optional<TemplateSyncSetting> &setting);
    void syncTelemetry();
    void followSnapshotScope();
    void expireSession();
    void beginSession();
    void endSession();
    void forgetOrganisations();
    void forgetSavedOrganisations();
    void forgetDashboardTemplate();
    void adoptUser(const User &user);
    QCoro::Task<void> confirmSignOut(QUrl base);
    QCoro::Task<void> signOutOf(QUrl base);
    void resumeSignOut();
    bool ownsSavedLists(const User &user);
    QCoro::Task<void> loadBudgetProgress();
    void showFailure(std::exception_ptr failure);
    void forgetOld();
    std::optional<SourcesTablePayload> embeddedTable(const Payload &payload) const;
    QCoro::Task<void> prefetchPass();
    QCoro::Task<void> saveChart(QJsonObject changes, std::optional<QStringList> series, DashboardChart previous,
                                QString failurePrefix);
    QCoro::Task<void> scopeChanged();
    QDateTime now() const;
    AlertPoller &alerts() const;
    Telemetry &telemetry() const;

    template <typename T> void assign(T &field, const T &value, void (Store::*changed)());
    QVariant setting(const QString &key, const QVariant &fallback) const;
    void writeSetting(const QString &key, const QVariant &value, void (Store::*changed)());
    void updateTitle();
    std::optional<QMap<QString, double>> storedRoasBaselines() const;

    Services m_services;

    std::optional<User> m_user;
    QList<Workspace> m_workspaces;
    std::optional<QString> m_activeWorkspaceId;
    std::optional<Payload> m_payload;
    std::optional<QString> m_error;
    QString m_serverURLRefusal; // the error a refused address left, cleared with it
    std::optional<QDateTime> m_updatedAt;
    bool m_loading = false;
    bool m_budgetProgress = true;
    QString m_stageMarks;
    std::optional<SourcesTablePayload> m_sourcesTable;
    bool m_sourcesLoading = false;
    std::optional<QString> m_timeframe;
    bool m_switchingWorkspace = false;
    bool m_scopeChanging = false;
    QList<AdAccount> m_accounts;
    bool m_restoring = true;
    QList<DashboardTemplate> m_templates;
    std::optional<DashboardChart> m_chart;
    std::optional<TemplateSyncSetting> m_templateSync;
    bool m_launchAtLoginOn = false;

    std::optional<QMap<QString, double>> m_roasBaselines;
    QHash<QString, OrgLists> m_orgLists;
    QHash<QString, CacheEntry> m_cache;
    QHash<QString, ChartEntry> m_chartCache;
    QSet<QString> m_chartsLoading;
    QSet<QString> m_listsLoaded;
    std::optional<QDateTime> m_listsAt;
    std::optional<Pending> m_pending;
    QUrl m_signInLink;
    QTimer *m_timer = nullptr;
    int m_switches = 0;
    // Advanced whenever the signed-in user or the server changes: what was asked under an older
    // session changes nothing when it answers.
    int m_session = 0;
    int m_chartSaving = 0; // chart saves waiting for the service
    int m_chartSaves = 0;
    int m_columnSaves = 0;
    bool m_refreshAgain = false;
    bool m_refreshAgainLists = false;
    bool m_screensAsleep = false;
    bool m_selecting = false;
    bool m_prefetching = false;
    QString m_title;
};
