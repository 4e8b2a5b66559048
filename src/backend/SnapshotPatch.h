#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <optional>

// The delta patches of the snapshot service: operations {"p": path, "v": value, "d": 1 to delete}
// applied in order to the document the client holds. A patch that is over any limit is refused, and
// the caller fetches the whole document instead.
class SnapshotPatch {
public:
    // A delta answer larger than this is not worth patching with.
    static constexpr qsizetype maxBodyBytes = 2 * 1024 * 1024;
    static constexpr qsizetype maxOperations = 20'000;
    // What one patch may add beyond its own text, over all its operations together: null padding of
    // arrays written past their end, and the members created on the way to a path.
    static constexpr qsizetype maxGrowth = 100'000;
    static constexpr qsizetype maxPathLength = 512;

    // The patched document. Nothing when an operation is not an object or the patch is over a limit.
    // Operations without an array path are skipped; an empty path replaces the document; a missing or
    // non-object node on the way becomes an object; arrays never lose elements.
    static std::optional<QJsonValue> apply(QJsonValue document, const QJsonArray &operations);
};
