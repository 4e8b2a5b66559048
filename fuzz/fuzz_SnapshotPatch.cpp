// Feeds a stored document and a delta patch, split at the first NUL byte, to the patch the snapshot
// client applies, and checks that whatever the service sends, the result stays within the patch's
// limits: a bounded document, written out as JSON.
#include "backend/SnapshotPatch.h"
#include "records/DecodeError.h"
#include "records/JsonReader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, qsizetype size)
{
    std::fprintf(stderr, "patch result %s (%lld bytes)\n", what, static_cast<long long>(size));
    std::abort();
}

std::optional<QJsonValue> parse(const QByteArray &bytes)
{
    try {
        return JsonReader::parse(bytes);
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    if (split < 0) return 0;
    const QByteArray documentText = input.left(split);
    const QByteArray patchText = input.mid(split + 1);

    // As the client has them: a stored object or array, and the "patch" array of a delta answer.
    const std::optional<QJsonValue> document = parse(documentText);
    if (!document || (!document->isObject() && !document->isArray())) return 0;
    const std::optional<QJsonValue> patch = parse(patchText);
    if (!patch || !patch->isArray()) return 0;

    const std::optional<QJsonValue> result = SnapshotPatch::apply(*document, patch->toArray());
    if (!result) return 0;
    const QByteArray written =
        result->isArray()    ? QJsonDocument(result->toArray()).toJson(QJsonDocument::Compact)
        : result->isObject() ? QJsonDocument(result->toObject()).toJson(QJsonDocument::Compact)
                             : QByteArray();
    // Every byte of the result comes from the two texts, apart from what the growth budget allows:
    // a few bytes per padding null or created member. Writing out may spell a number or a key longer
    // than its source did, hence the factor.
    const qsizetype bound = 4 * input.size() + 8 * SnapshotPatch::maxGrowth + 64;
    if (written.size() > bound) fail("grew past the budget", written.size());
    return 0;
}
