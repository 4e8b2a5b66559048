#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <deque>

// The analytics batches received on "ingest", for tests to read back through the control API. It keeps
// the newest within a count and a size, so a client (or a web page) posting in a loop cannot grow it
// without end.
class IngestLog {
public:
    static constexpr qsizetype maxBatches = 500;
    static constexpr qsizetype maxBytes = 4 * 1024 * 1024;

    // Keeps the body as JSON when it parses, as text otherwise.
    void record(const QString &path, const QByteArray &body);
    QJsonArray batches() const;

private:
    struct Entry {
        QJsonObject batch;
        qsizetype bytes = 0;
    };
    std::deque<Entry> m_entries;
    qsizetype m_bytes = 0;
};
