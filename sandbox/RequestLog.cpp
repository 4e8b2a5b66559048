/*
 * Appends numbered entries at the back and drops from the front, with a running body total so that
 * trimming needs no rescan.
 */
#include "RequestLog.h"

void RequestLog::record(QJsonObject entry)
{
    entry.insert("seq", ++m_sequence);
    m_bodyBytes += bodySize(entry);
    m_entries.push_back(std::move(entry));
    // An entry whose body alone exceeds the limit is dropped too, leaving the log empty.
    while (!m_entries.empty() && (m_entries.size() > capacity || m_bodyBytes > maxBodyBytes)) {
        m_bodyBytes -= bodySize(m_entries.front());
        m_entries.pop_front();
    }
}

qsizetype RequestLog::bodySize(const QJsonObject &entry)
{
    return entry.value("body").toString().size();
}

QJsonArray RequestLog::entries(const QString &pathPrefix) const
{
    QJsonArray list;
    for (const QJsonObject &entry : m_entries)
        if (entry.value("path").toString().startsWith(pathPrefix)) list.append(entry);
    return list;
}
