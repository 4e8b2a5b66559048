#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <deque>

// The requests the service has seen, for tests to inspect: method, path, query, headers and body.
class RequestLog {
public:
    static constexpr std::size_t capacity = 5000;

    void record(QJsonObject entry);
    QJsonArray entries(const QString &pathPrefix = {}) const;
    void clear() { m_entries.clear(); }

private:
    std::deque<QJsonObject> m_entries;
    qint64 m_sequence = 0;
};
