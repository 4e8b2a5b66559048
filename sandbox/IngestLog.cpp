/*
 * Parses posted bodies into a queue, oldest at the front, and hands them back as one JSON array.
 */
#include "IngestLog.h"

#include <QJsonDocument>

void IngestLog::record(const QString &path, const QByteArray &body)
{
    QJsonDocument doc = QJsonDocument::fromJson(body);
    QJsonValue batch = doc.isObject()  ? QJsonValue(doc.object())
                       : doc.isArray() ? QJsonValue(doc.array())
                                       : QJsonValue(QString::fromUtf8(body));
    m_entries.push_back(Entry{QJsonObject{{"path", path}, {"batch", batch}}, body.size()});
    m_bytes += body.size();
    // Runs after the insert, so a body larger than maxBytes on its own evicts all entries, itself
    // included, and m_bytes returns to 0.
    while (!m_entries.empty() && (qsizetype(m_entries.size()) > maxBatches || m_bytes > maxBytes)) {
        m_bytes -= m_entries.front().bytes;
        m_entries.pop_front();
    }
}

QJsonArray IngestLog::batches() const
{
    QJsonArray list;
    for (const Entry &entry : m_entries)
        list.append(entry.batch);
    return list;
}
