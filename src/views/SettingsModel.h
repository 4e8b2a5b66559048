/*
 * Gives QML one object to bind the settings controls to. Values are read through properties;
 * switches, the length, the tab and the address are mostly written by assigning to them, while a
 * choice from an option list comes back as an index through a pick method, because the index
 * properties have no setter. The properties that can change share one signal, changed(), so a
 * single emission makes the bindings on all of them read again. Those marked CONSTANT stay outside
 * that and must keep their value for the object's whole life.
 */
#pragma once

#include <QLocale>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Forward declarations are enough here because the class holds only references; code that calls
// into either type needs its full header.
class Store;
class Updater;

// What both settings views show and change: the rows each shows, their option lists and texts, all
// bound to the Store (and the updater for its switch and button).
class SettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)

    // General
    Q_PROPERTY(QStringList refreshOptions READ refreshOptions CONSTANT)
    Q_PROPERTY(int refreshIndex READ refreshIndex NOTIFY changed)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY changed)
    Q_PROPERTY(bool automaticallyUpdate READ automaticallyUpdate WRITE setAutomaticallyUpdate NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString updateNote READ updateNote NOTIFY changed)
    // A downloaded update that installs only when the user says so.
    Q_PROPERTY(bool updateWaitsForUser READ updateWaitsForUser NOTIFY changed)
    // The update switch and button show only where the app updates itself.
    Q_PROPERTY(bool selfUpdates READ selfUpdates CONSTANT)

    // Menu bar
    Q_PROPERTY(QString statusLineSource READ statusLineSource NOTIFY changed)
    Q_PROPERTY(QStringList lineTemplateOptions READ lineTemplateOptions CONSTANT)
    Q_PROPERTY(int lineTemplateIndex READ lineTemplateIndex NOTIFY changed)
    Q_PROPERTY(QStringList lineOptions READ lineOptions NOTIFY changed)
    Q_PROPERTY(bool showLinePicker READ showLinePicker NOTIFY changed)
    Q_PROPERTY(int lineIndex READ lineIndex NOTIFY changed)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength NOTIFY changed)
    Q_PROPERTY(QString maxLengthText READ maxLengthText NOTIFY changed)
    Q_PROPERTY(bool showTemplateSync READ showTemplateSync NOTIFY changed)
    Q_PROPERTY(bool templateSync READ templateSync NOTIFY changed)
    Q_PROPERTY(QString templateSyncHelp READ templateSyncHelp NOTIFY changed)
    Q_PROPERTY(QString windowTemplateSyncSubtitle READ windowTemplateSyncSubtitle NOTIFY changed)
    Q_PROPERTY(bool showChart READ showChart WRITE setShowChart NOTIFY changed)
    Q_PROPERTY(bool showIcon READ showIcon WRITE setShowIcon NOTIFY changed)
    Q_PROPERTY(bool budgetProgress READ budgetProgress NOTIFY changed)

    // Data
    Q_PROPERTY(QStringList dateRangeOptions READ dateRangeOptions NOTIFY changed)
    Q_PROPERTY(int dateRangeIndex READ dateRangeIndex NOTIFY changed)
    Q_PROPERTY(bool showScope READ showScope NOTIFY changed)

    // Account
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY changed)
    Q_PROPERTY(QStringList organizationOptions READ organizationOptions NOTIFY changed)
    Q_PROPERTY(int organizationIndex READ organizationIndex NOTIFY changed)
    Q_PROPERTY(bool showOrganizationRow READ showOrganizationRow NOTIFY changed)
    Q_PROPERTY(QString serverURL READ serverURL WRITE setServerURL NOTIFY changed)
    // Why the last address typed was not taken; empty once one is.
    Q_PROPERTY(QString serverProblem READ serverProblem NOTIFY changed)

public:
    // Inline, so the header can define the list itself without a separate definition in a source
    // file.
    static inline const QList<int> refreshMinutes = {1, 5, 15, 30, 60};
    // Both ends lie on the same grid: (120 - 10) / 5 = 22 steps, so stepping up from 10 lands
    // exactly on 120. The upper bound is called maxLengthLimit because maxLength is already the
    // getter's name.
    static constexpr int minLength = 10;
    static constexpr int maxLengthLimit = 120;
    static constexpr int lengthStep = 5;

    // QML needs a constructor without required arguments to create the element. The reference
    // members cannot stay unbound, so this one too has to find a Store and an Updater.
    explicit SettingsModel(QObject *parent = nullptr);
    // Takes both by reference without owning them, so they must outlive the model.
    SettingsModel(Store &store, Updater &updater, const QLocale &locale, QObject *parent = nullptr);

    bool connected() const;
    // Static, so it cannot depend on the Store or on m_locale, which fits its CONSTANT property.
    static QVariantList tabs();
    QString tab() const;
    void setTab(const QString &tab);

    static QStringList refreshOptions();
    int refreshIndex() const;
    bool launchAtLogin() const;
    void setLaunchAtLogin(bool on);
    bool automaticallyUpdate() const;
    void setAutomaticallyUpdate(bool on);
    static QString versionText();
    QString updateNote() const;
    bool updateWaitsForUser() const;
    bool selfUpdates() const;

    QString statusLineSource() const;
    // Not static, yet its property is CONSTANT: whatever it reads must not change the list later,
    // or bindings keep the old one.
    QStringList lineTemplateOptions() const;
    int lineTemplateIndex() const;
    QStringList lineOptions() const;
    bool showLinePicker() const;
    int lineIndex() const;
    int maxLength() const;
    void setMaxLength(int length);
    QString maxLengthText() const;
    bool showTemplateSync() const;
    bool templateSync() const;
    QString templateSyncHelp() const;
    QString windowTemplateSyncSubtitle() const;
    bool showChart() const;
    void setShowChart(bool show);
    bool showIcon() const;
    void setShowIcon(bool show);
    bool budgetProgress() const;

    // The seven presets, then the custom range when one is picked.
    QStringList dateRangeKeys() const;
    // Unlike the refresh options this list can change while the view is open: the presets take 0
    // to 6, and a picked custom range adds an entry at 7.
    QStringList dateRangeOptions() const;
    int dateRangeIndex() const;
    bool showScope() const;

    bool hasUser() const;
    QString userEmail() const;
    QStringList organizationOptions() const;
    int organizationIndex() const;
    bool showOrganizationRow() const;
    QString serverURL() const;
    void setServerURL(const QString &url);
    QString serverProblem() const { return m_serverProblem; }

    Q_INVOKABLE void pickRefresh(int index);
    Q_INVOKABLE void pickLineTemplate(int index);
    Q_INVOKABLE void pickLine(int index);
    Q_INVOKABLE void pickDateRange(int index);
    Q_INVOKABLE void pickOrganization(int index);
    // The templateSync and budgetProgress properties have no WRITE, so QML cannot assign to them
    // and has to call these two methods.
    Q_INVOKABLE void setTemplateSync(bool on);
    Q_INVOKABLE void setBudgetProgress(bool on);
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void installUpdate();
    Q_INVOKABLE void signOut();

signals:
    // Carries no argument saying what changed. A change made without emitting it leaves the views
    // showing old values.
    void changed();

private:
    Store &m_store;
    Updater &m_updater;
    QLocale m_locale;
    // Held by this object and not by the Store, so another SettingsModel does not see it; a change
    // to it needs changed() as well.
    QString m_serverProblem;
};
