#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <deque>

// The requests the service has seen, for tests to inspect: method, path, query, headers and body. The
// newest are kept within a count and a total body size, dropping the oldest.
class RequestLog {
public:
    static constexpr std::size_t capacity = 5000;
    static constexpr qsizetype maxBodyBytes = 8 * 1024 * 1024;

    void record(QJsonObject entry);
    QJsonArray entries(const QString &pathPrefix = {}) const;
    void clear()
    {
        m_entries.clear();
        m_bodyBytes = 0;
    }

private:
    static qsizetype bodySize(const QJsonObject &entry);

    std::deque<QJsonObject> m_entries;
    qsizetype m_bodyBytes = 0;
    qint64 m_sequence = 0;
};
