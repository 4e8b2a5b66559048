#include "backend/SnapshotAnswer.h"

#include "backend/SnapshotPatch.h"
#include "records/JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool isInteger(const QJsonValue &value)
{
    // toInteger falls back to the default unless the number is integral and fits in 64 bits.
    return value.isDouble() && value.toInteger(0) == value.toInteger(1);
}

// The stored document; nothing when it no longer parses.
std::optional<QJsonValue> parseStored(const QByteArray &bytes)
{
    try {
        return JsonReader::parse(bytes);
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

QByteArray serialize(const QJsonValue &document)
{
    return document.isArray() ? QJsonDocument(document.toArray()).toJson(QJsonDocument::Compact)
                              : QJsonDocument(document.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

SnapshotAnswer SnapshotAnswer::read(const QByteArray &body, const std::optional<SnapshotRecord> &stored,
                                    bool fullOnly, const QString &key, qint64 maxDocumentBytes)
{
    SnapshotAnswer answer;
    QJsonValue parsed;
    try {
        parsed = JsonReader::parse(body);
    } catch (const DecodeError &error) {
        answer.outcome = Outcome::InvalidJson;
        answer.decodeError = error;
        return answer;
    }
    answer.outcome = Outcome::BadBody;
    if (!parsed.isObject()) return answer;
    const QJsonObject object = parsed.toObject();

    QJsonValue document;
    const bool patchedDelta = !fullOnly && object.value(QStringLiteral("kind")) == QLatin1String("delta");
    if (patchedDelta) {
        std::optional<QJsonValue> patched;
        const QJsonValue baseVersion = object.value(QStringLiteral("baseVersion"));
        const QJsonValue build = object.value(QStringLiteral("build"));
        const QJsonValue patch = object.value(QStringLiteral("patch"));
        // A delta as large as a document is no saving; the whole one is fetched instead.
        if (stored && isInteger(baseVersion) && baseVersion.toInteger() == stored->version &&
            build.isString() && build.toString() == stored->build && patch.isArray() &&
            body.size() <= SnapshotPatch::maxBodyBytes) {
            if (auto storedDocument = parseStored(stored->data))
                patched = SnapshotPatch::apply(std::move(*storedDocument), patch.toArray());
        }
        if (!patched) {
            answer.outcome = Outcome::Refetch;
            return answer;
        }
        document = std::move(*patched);
    } else {
        document = object.value(QStringLiteral("data"));
    }

    if (!document.isObject() && !document.isArray()) return answer;
    const QJsonValue version = object.value(QStringLiteral("version"));
    if (!isInteger(version)) return answer;
    const QJsonValue build = object.value(QStringLiteral("build"));
    const QJsonValue computedAt = object.value(QStringLiteral("computedAt"));
    QByteArray data = serialize(document);
    // Each patch is bounded, the document they grow is not: past what a whole answer may be, the
    // whole one is fetched instead.
    if (patchedDelta && data.size() > maxDocumentBytes) {
        answer.outcome = Outcome::Refetch;
        return answer;
    }
    answer.outcome = Outcome::Document;
    answer.stored = SnapshotRecord{key, version.toInteger(), build.isString() ? build.toString() : QString(),
                                   computedAt.isDouble() ? computedAt.toDouble() : 0.0, std::move(data)};
    return answer;
}
