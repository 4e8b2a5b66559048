#pragma once

#include "state/Clock.h"
#include "views/SlowLoading.h"

#include <QLocale>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Store;

// What the dashboard page shows, read from the Store: header, tiles, placeholders and footer.
class DashboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Header
    Q_PROPERTY(bool hasWorkspace READ hasWorkspace NOTIFY changed)
    Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY changed)
    Q_PROPERTY(QUrl workspaceLogo READ workspaceLogo NOTIFY changed)
    Q_PROPERTY(bool canSwitchWorkspace READ canSwitchWorkspace NOTIFY changed)
    Q_PROPERTY(QVariantList workspaces READ workspaces NOTIFY changed)
    Q_PROPERTY(bool switchingWorkspace READ switchingWorkspace NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasTemplates READ hasTemplates NOTIFY changed)
    Q_PROPERTY(bool hasAccounts READ hasAccounts NOTIFY changed)

    // Loading states
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool slowLoading READ slowLoading NOTIFY changed)
    Q_PROPERTY(bool hasPayload READ hasPayload NOTIFY changed)
    Q_PROPERTY(bool switching READ switching NOTIFY changed)
    Q_PROPERTY(bool reloading READ reloading NOTIFY changed)
    Q_PROPERTY(double controlsOpacity READ controlsOpacity NOTIFY changed)
    Q_PROPERTY(double contentOpacity READ contentOpacity NOTIFY changed)

    // Content
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool showsDashboard READ showsDashboard NOTIFY changed)
    Q_PROPERTY(bool partial READ partial NOTIFY changed)
    Q_PROPERTY(QVariantList tileLines READ tileLines NOTIFY changed)
    Q_PROPERTY(bool showsSkeleton READ showsSkeleton NOTIFY changed)
    Q_PROPERTY(int skeletonTiles READ skeletonTiles NOTIFY changed)
    Q_PROPERTY(int skeletonRows READ skeletonRows NOTIFY changed)
    Q_PROPERTY(bool sourcesSkeleton READ sourcesSkeleton NOTIFY changed)

    // Footer
    Q_PROPERTY(bool showsUpdateTime READ showsUpdateTime NOTIFY changed)
    Q_PROPERTY(QString updateText READ updateText NOTIFY updateTextChanged)
    Q_PROPERTY(QString updateToolTip READ updateToolTip NOTIFY changed)
    Q_PROPERTY(bool hideData READ hideData NOTIFY changed)

public:
    static inline const QString partialText =
        QStringLiteral("Some ad accounts haven't synced; totals are unavailable.");

    // The Store of the shared AppState, the system clock and the user's locale.
    explicit DashboardModel(QObject *parent = nullptr);
    DashboardModel(Store &store, const Clock &clock, const QLocale &locale, QObject *parent = nullptr);

    bool hasWorkspace() const;
    QString workspaceName() const;
    QUrl workspaceLogo() const;
    bool canSwitchWorkspace() const;
    QVariantList workspaces() const;
    bool switchingWorkspace() const;
    QString title() const;
    bool hasTemplates() const;
    bool hasAccounts() const;

    bool loading() const;
    bool slowLoading() const { return m_slow.slow(); }
    bool hasPayload() const;
    bool switching() const;
    bool reloading() const;
    double controlsOpacity() const;
    double contentOpacity() const;

    QString error() const;
    bool showsDashboard() const;
    bool partial() const;
    QVariantList tileLines() const;
    bool showsSkeleton() const;
    int skeletonTiles() const;
    int skeletonRows() const;
    bool sourcesSkeleton() const;

    bool showsUpdateTime() const;
    QString updateText() const;
    QString updateToolTip() const;
    bool hideData() const;

    Q_INVOKABLE static double columnWidth(double width, int columns);
    Q_INVOKABLE void selectWorkspace(const QString &workspaceId);
    Q_INVOKABLE void openDashboard();
    Q_INVOKABLE void toggleHideData();
    Q_INVOKABLE void refresh();

signals:
    void changed();
    void updateTextChanged();

private:
    Store &m_store;
    const Clock &m_clock;
    QLocale m_locale;
    SlowLoading m_slow;
    QTimer m_ticker;
};
