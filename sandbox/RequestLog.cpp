#include "RequestLog.h"

void RequestLog::record(QJsonObject entry)
{
    entry.insert("seq", ++m_sequence);
    m_entries.push_back(std::move(entry));
    while (m_entries.size() > capacity)
        m_entries.pop_front();
}

QJsonArray RequestLog::entries(const QString &pathPrefix) const
{
    QJsonArray list;
    for (const QJsonObject &entry : m_entries)
        if (entry.value("path").toString().startsWith(pathPrefix)) list.append(entry);
    return list;
}
