#pragma once

#include "backend/ServiceRequest.h"
#include "backend/SnapshotRecord.h"
#include "records/DecodeError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QSettings;

// Serves snapshot documents of the service ("widget.line" is the dashboard) from a memory and disk
// cache scoped to user and organisation, revalidated with version numbers: unchanged costs a 304,
// changed usually a small patch against the held version.
class SnapshotClient : public QObject {
    Q_OBJECT
public:
    using Stored = SnapshotRecord;

    static constexpr int memoryLimit = 80;
    static constexpr int diskLimit = 60;
    static inline const QString scopeKey = QStringLiteral("marlowfin.snapshot.scope");

    // The process-wide client: the shared cookie jar, and the cache folder and settings of the
    // profile named by the application's name.
    static SnapshotClient *shared();

    // `network` and `settings` are not owned. `directory` is the disk cache folder. `limits` bound
    // every request.
    SnapshotClient(QNetworkAccessManager *network, QString directory, QSettings *settings,
                   ServiceRequest::Limits limits = {}, QObject *parent = nullptr);

    // The current document of a snapshot as JSON bytes, from the cache when the service confirms it
    // is current. Throws SnapshotError, APIError (401), CancellationError (scope changed or cleared
    // meanwhile), DecodeError (body not JSON) or TransportError.
    QCoro::Task<QByteArray> revalidate(QUrl base, QString kind, QJsonObject params,
                                       std::optional<QString> workspace = std::nullopt);

    // The cache key, or nothing without a scope.
    std::optional<QString> key(const QString &kind, const QJsonObject &params,
                               const std::optional<QString> &workspace = std::nullopt) const;

    // The stored snapshot for a key from memory or disk, or nothing. A file larger than a whole answer
    // could make is not read.
    std::optional<Stored> load(const QString &key);

    std::optional<QString> scope() const { return m_scope; }
    void setScope(const std::optional<QString> &scope);
    // The scope saved by an earlier run, or nothing.
    std::optional<QString> savedScope() const;
    int generation() const { return m_generation; }
    QString directory() const { return m_directory; }

    // Forgets one cached snapshot, in memory and on disk.
    void forget(const QString &key);
    // Forgets scope and every cached snapshot, in memory and on disk.
    void clear();

    // The params as the service expects them in "p": sorted keys, "/" unescaped.
    static QByteArray serializeParams(const QJsonObject &params);
    // The file name of a key: lowercase hex SHA-256 of its UTF-8 bytes plus ".json".
    static QString fileName(const QString &key);

private:
    struct Response {
        int status = 0;
        QByteArray body;
        std::optional<QString> etag;
        bool sentNoCookie = false;
    };

    QCoro::Task<Response> fetch(QUrl base, QString kind, QJsonObject params, std::optional<QString> workspace,
                                std::optional<qint64> have);
    void remember(const Stored &stored);
    void save(const Stored &stored);
    QString file(const QString &key) const;
    void retainFile(const QString &path);

    QNetworkAccessManager *m_network;
    QSettings *m_settings;
    std::optional<QString> m_scope;
    std::optional<QString> m_knownBuild;
    QHash<QString, Stored> m_memory;
    QStringList m_memoryOrder;
    std::optional<QStringList> m_diskOrder;
    int m_generation = 0;
    QString m_directory;
    ServiceRequest::Limits m_limits;
};
