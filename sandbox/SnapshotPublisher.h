#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>

// Versions of the service's snapshots. All documents share one version number and build: a new version is
// published when time moves on (at most once a minute of service time, or at once when the clock is moved)
// and when a setting that shapes the documents changes. Each served document is remembered for a few
// versions, so a client holding an older one can get a delta.
class SnapshotPublisher {
public:
    static constexpr qint64 interval = 60000;

    explicit SnapshotPublisher(qint64 nowMs);

    qint64 version() const { return m_version; }
    QString build() const { return m_build; }
    // The service time the current version's figures are read at.
    qint64 publishedAt() const { return m_publishedAt; }

    // Publishes a new version when the clock has moved far enough since the last one.
    void catchUp(qint64 nowMs);
    void publish(qint64 nowMs);
    void bumpBuild(qint64 nowMs);

    QString etag() const { return QString("\"%1.%2\"").arg(m_build).arg(m_version); }
    void remember(const QString &key, const QJsonObject &document);
    std::optional<QJsonObject> served(const QString &key, qint64 version) const;

private:
    qint64 m_version = 1;
    // Part of every build name, so a client's disk cache from an earlier sandbox run, whose version numbers
    // may repeat, is never taken for current.
    QString m_runId;
    int m_buildNumber = 1;
    QString m_build;
    qint64 m_publishedAt;
    QHash<QString, std::map<qint64, QJsonObject>> m_served;
};
