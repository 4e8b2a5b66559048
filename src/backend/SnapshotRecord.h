#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// One cached snapshot, as the snapshot client holds it in memory and writes it to disk.
struct SnapshotRecord {
    QString key;
    qint64 version = 0;
    QString build;
    double computedAt = 0; // milliseconds since 1970, 0 when the service sent none
    QByteArray data;       // the document, serialized JSON

    bool operator==(const SnapshotRecord &) const = default;
    QByteArray toFile() const;
    // Nothing when the bytes are not a complete stored record.
    static std::optional<SnapshotRecord> fromFile(const QByteArray &bytes);
};
