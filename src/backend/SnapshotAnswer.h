#pragma once

#include "backend/SnapshotRecord.h"
#include "records/DecodeError.h"

#include <optional>

// What a 200 answer of the snapshot service holds for a client that keeps `stored`: pure work on copies,
// done off the main thread.
struct SnapshotAnswer {
    enum class Outcome { Document, Refetch, BadBody, InvalidJson };
    Outcome outcome = Outcome::BadBody;
    SnapshotRecord stored;                         // Document
    DecodeError decodeError{QString(), QString()}; // InvalidJson

    // A whole document, or a delta patched onto `stored` unless `fullOnly`. A delta that does not fit
    // what is stored, is over a patch limit, or would make a document larger than `maxDocumentBytes`
    // asks for the whole document (Refetch).
    static SnapshotAnswer read(const QByteArray &body, const std::optional<SnapshotRecord> &stored,
                               bool fullOnly, const QString &key, qint64 maxDocumentBytes);
};
