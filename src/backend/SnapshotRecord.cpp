/*
 * Turns a cached snapshot into one compact JSON object and back. Reading checks each field's type
 * before a record is built, so a damaged file gives nothing instead of a record padded with
 * defaults.
 */
#include "backend/SnapshotRecord.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// For example, 7 yields 7 from both calls, while 7.5 yields 0 and then 1 and is refused.
bool isInteger(const QJsonValue &value)
{
    // toInteger falls back to the default unless the number is integral and fits in 64 bits.
    return value.isDouble() && value.toInteger(0) == value.toInteger(1);
}

} // namespace

QByteArray SnapshotRecord::toFile() const
{
    // The document travels as Base64 text, so its exact bytes come back whatever they contain.
    const QJsonObject object{
        {QStringLiteral("key"), key},
        {QStringLiteral("version"), version},
        {QStringLiteral("build"), build},
        {QStringLiteral("computedAt"), computedAt},
        {QStringLiteral("data"), QString::fromLatin1(data.toBase64())},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SnapshotRecord> SnapshotRecord::fromFile(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue key = object.value(QStringLiteral("key"));
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue build = object.value(QStringLiteral("build"));
    const QJsonValue computedAt = object.value(QStringLiteral("computedAt"));
    const QJsonValue data = object.value(QStringLiteral("data"));
    // A missing field reads as undefined and fails its type check. Only the version must be
    // integral; computedAt may have a fraction.
    if (!key.isString() || !isInteger(version) || !build.isString() || !computedAt.isDouble() ||
        !data.isString())
        return std::nullopt;
    // Without the abort option, invalid characters would be skipped and damaged text would decode
    // to different bytes.
    auto decoded =
        QByteArray::fromBase64Encoding(data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return SnapshotRecord{key.toString(), version.toInteger(), build.toString(), computedAt.toDouble(),
                          decoded.decoded};
}
