/*
 * Counts versions, names the build and keeps recently served documents per key as bases for
 * deltas. The version number only rises, even when the clock is set back, so it is not reused
 * within a run.
 */
#include "SnapshotPublisher.h"

#include <QRandomGenerator>

namespace {
constexpr std::size_t versionsKept = 3;
constexpr qsizetype keysKept = 2000;
} // namespace

SnapshotPublisher::SnapshotPublisher(qint64 nowMs)
    : m_runId(QString::number(QRandomGenerator::system()->generate(), 16)), m_publishedAt(nowMs)
{
    m_build = QString("sbx-%1-%2").arg(m_runId).arg(m_buildNumber);
}

void SnapshotPublisher::catchUp(qint64 nowMs)
{
    // A clock set back publishes too; otherwise nothing new would appear until it had passed the
    // old time by a full interval.
    if (nowMs - m_publishedAt >= interval || nowMs < m_publishedAt) publish(nowMs);
}

void SnapshotPublisher::publish(qint64 nowMs)
{
    ++m_version;
    m_publishedAt = nowMs;
}

void SnapshotPublisher::bumpBuild(qint64 nowMs)
{
    m_build = QString("sbx-%1-%2").arg(m_runId).arg(++m_buildNumber);
    m_served.clear(); // documents of another build are never a base for a delta
    publish(nowMs);
}

void SnapshotPublisher::remember(const QString &key, const QJsonObject &document)
{
    // At the limit a new key empties the whole table, so clients get full documents until their
    // keys are stored again.
    if (m_served.size() >= keysKept && !m_served.contains(key)) m_served.clear();
    auto &versions = m_served[key];
    versions[m_version] = document;
    // The map is sorted by version, so the first entry is the oldest.
    while (versions.size() > versionsKept)
        versions.erase(versions.begin());
}

std::optional<QJsonObject> SnapshotPublisher::served(const QString &key, qint64 version) const
{
    auto found = m_served.find(key);
    if (found == m_served.end()) return std::nullopt;
    auto doc = found->find(version);
    if (doc == found->end()) return std::nullopt;
    return doc->second;
}
