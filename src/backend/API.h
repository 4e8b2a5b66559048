#pragma once

#include "backend/ServiceRequest.h"
#include "records/APIError.h"
#include "records/AdAccountList.h"
#include "records/BudgetProgressSetting.h"
#include "records/DashboardChart.h"
#include "records/DashboardTemplateList.h"
#include "records/DesktopNotificationBatch.h"
#include "records/NotificationPreferences.h"
#include "records/Payload.h"
#include "records/SourcesTablePayload.h"
#include "records/TemplateSyncSetting.h"
#include "records/User.h"
#include "records/WorkspaceList.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QNetworkRequest>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

class QNetworkAccessManager;
class SnapshotClient;

// The client of the web service: the RPC operations, the authentication calls and the dashboard
// payload through the snapshot cache. Every call takes the service's base URL. Failures are thrown:
// APIError for an HTTP error status, TransportError without an answer, DecodeError for a body that
// does not match, CancellationError for a payload overtaken by a scope change.
class API : public QObject {
    Q_OBJECT
public:
    struct CachedPayload {
        Payload payload;
        QDateTime computedAt;
    };

    // The process-wide client on the shared cookie jar and snapshot cache.
    static API *shared();

    // `network` and `snapshots` are not owned. `limits` bound every request of the API's own.
    API(QNetworkAccessManager *network, SnapshotClient *snapshots, ServiceRequest::Limits limits = {},
        QObject *parent = nullptr);

    // Authentication.
    QCoro::Task<User> exchange(QUrl base, QString code, QString verifier);
    QCoro::Task<User> me(QUrl base);
    // Never fails: whatever the service says, the login cookies and the snapshot cache are gone. The
    // answer's cookies are not taken: a login made while it was on its way stays.
    QCoro::Task<void> logout(QUrl base);
    // The local half of `logout`: deletes the login cookies of the base's host (also from a saved copy
    // not read yet) and the snapshot cache. Returns what was deleted.
    QList<QNetworkCookie> forgetLogin(const QUrl &base);
    // Completes once the deletion has reached where the login is kept (at once where it is not kept).
    QCoro::Task<void> loginForgotten();

    // The dashboard of a period; `accounts` is the comma-joined account ids, empty for all. Served by
    // the snapshot cache, with the RPC as fallback where the service has no snapshot.
    QCoro::Task<Payload> payload(QUrl base, QString timeframe, QString accounts,
                                 std::optional<QString> template_, std::optional<QString> cards);
    // The payload cached for exactly these arguments, without touching the network.
    std::optional<CachedPayload> cachedPayload(const QString &timeframe, const QString &accounts,
                                               const std::optional<QString> &template_,
                                               const std::optional<QString> &cards);

    QCoro::Task<AdAccountList> accounts(QUrl base);
    QCoro::Task<WorkspaceList> workspaces(QUrl base);
    QCoro::Task<WorkspaceList> selectWorkspace(QUrl base, QString workspaceId);
    QCoro::Task<DashboardTemplateList> templates(QUrl base);
    // Reads the setting when neither argument is given.
    QCoro::Task<TemplateSyncSetting> templateSync(QUrl base, std::optional<bool> enabled = std::nullopt,
                                                  std::optional<QString> templateId = std::nullopt);
    QCoro::Task<BudgetProgressSetting> budgetProgress(QUrl base, std::optional<bool> enabled = std::nullopt);
    // `chart` holds only the chart settings being changed ("type", "palette", "values", "grid", "smooth").
    QCoro::Task<void> setFields(QUrl base, std::optional<QStringList> chartSeries,
                                std::optional<QStringList> sourceColumns, std::optional<QJsonObject> chart);
    // Nothing when the service has no table for the scope.
    QCoro::Task<std::optional<SourcesTablePayload>> sourcesTable(QUrl base, QString period, QString accounts);
    QCoro::Task<DashboardChart> chart(QUrl base, QString period, QString accounts);
    QCoro::Task<DesktopNotificationBatch> desktopNotifications(QUrl base, qint64 after);
    QCoro::Task<NotificationPreferences> notificationPreferences(QUrl base);
    // Answers the whole grid after the change.
    QCoro::Task<NotificationPreferences> setNotificationPreference(QUrl base, QString topic, QString channel,
                                                                   bool enabled);

    // {key: period}, or {key: "custom", "from", "to"} for "custom:FROM:TO".
    static QJsonObject periodArgs(const QString &period, const QString &key);
    // The period under "preset", plus "accounts" when not empty.
    static QJsonObject cardArgs(const QString &period, const QString &accounts);
    // The args of "widget.line", which are also the snapshot's params.
    static QJsonObject lineArgs(const QString &timeframe, const QString &accounts,
                                const std::optional<QString> &template_, const std::optional<QString> &cards);
    // The error for a non-success answer: the body's "message", else its "error", else
    // "Request failed (status)".
    static APIError errorFor(int status, const QByteArray &body);

private:
    // One exchange; the body of a 2xx answer, else APIError.
    QCoro::Task<QByteArray> send(QNetworkRequest request, QByteArray verb, QByteArray body);
    // One RPC operation; the envelope's "data" member.
    QCoro::Task<QJsonValue> rpc(QUrl base, QString op, QJsonObject args);
    template <typename T> QCoro::Task<T> rpcAs(QUrl base, QString op, QJsonObject args);

    QNetworkAccessManager *m_network;
    SnapshotClient *m_snapshots;
    ServiceRequest::Limits m_limits;
};
