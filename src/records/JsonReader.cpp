/*
 * Checks and unpacks JSON for the records. Text goes through parse() to become a single value, the
 * constructor insists on an object, and the read functions each accept one JSON type without
 * converting from another. A mismatch throws DecodeError with the path built by keyPath() and
 * indexPath(), so decoding stops at the first bad value.
 */
#include "records/JsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <QVariant>
#include <cmath>
#include <limits>

JsonReader::JsonReader(const QJsonValue &value, const QString &path)
    : m_object(readObject(value, path)), m_path(path)
{}

QJsonValue JsonReader::parse(const QByteArray &json)
{
    // QJsonDocument only takes objects and arrays at the top; wrapping lets "null" or "3" parse too.
    QByteArray wrapped;
    // Two extra bytes for the brackets.
    wrapped.reserve(json.size() + 2);
    wrapped.append('[').append(json).append(']');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodeError(QString(), QStringLiteral("invalid JSON: ") + error.errorString());
    const QJsonArray array = document.array();
    // The wrapping lets other counts through the parser: empty input becomes "[]" with no value,
    // and "1,2" becomes an array of two.
    if (array.size() != 1)
        throw DecodeError(QString(), QStringLiteral("invalid JSON: expected exactly one value"));
    return array.first();
}

QString JsonReader::keyPath(const QString &path, const QString &key)
{
    // At the top level there is no leading dot: "id" stays "id", while "accounts[2]" and "id" give
    // "accounts[2].id".
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

QString JsonReader::shared(const QString &text)
{
    // Per thread, so decoding on the pool takes no lock; QString's sharing itself is thread-safe.
    // Keys and tones are short; whatever the service sends, the pool stays under about a megabyte.
    thread_local QSet<QString> texts;
    constexpr qsizetype limit = 4096;
    constexpr qsizetype longest = 64;
    if (text.size() > longest) return text;
    if (const auto found = texts.constFind(text); found != texts.constEnd()) return *found;
    // Once full, the pool keeps serving the texts it has and evicts none; new ones are returned
    // unshared.
    if (texts.size() < limit) texts.insert(text);
    return text;
}

QString JsonReader::indexPath(const QString &path, qsizetype index)
{
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QString JsonReader::readString(const QJsonValue &value, const QString &path)
{
    // Without the check, toString() would turn a number or null into an empty string and hide the
    // mismatch.
    if (!value.isString()) throw DecodeError(path, QStringLiteral("expected a string"));
    return value.toString();
}

double JsonReader::readDouble(const QJsonValue &value, const QString &path)
{
    // isDouble() is true for integer literals as well, so 3 and 3.5 both pass.
    if (!value.isDouble()) throw DecodeError(path, QStringLiteral("expected a number"));
    return value.toDouble();
}

qint64 JsonReader::readInt64(const QJsonValue &value, const QString &path)
{
    if (!value.isDouble()) throw DecodeError(path, QStringLiteral("expected an integer"));
    // toVariant() keeps integer literals as qlonglong, exact beyond 2^53; a double here has a fraction
    // or does not fit in 64 bits.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong) return variant.toLongLong();
    const double number = value.toDouble();
    // Picks the message: 1e30 is whole, so it is out of range, while 2.5 has a fraction and is not
    // an integer.
    if (std::isfinite(number) && std::trunc(number) == number)
        throw DecodeError(path, QStringLiteral("is out of range"));
    throw DecodeError(path, QStringLiteral("expected an integer"));
}

int JsonReader::readInt(const QJsonValue &value, const QString &path)
{
    const qint64 number = readInt64(value, path);
    // Compared while still 64 bits wide, because 3000000000 would change its value if narrowed
    // first.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw DecodeError(path, QStringLiteral("is out of range"));
    return int(number);
}

bool JsonReader::readBool(const QJsonValue &value, const QString &path)
{
    // 0, 1 and "true" are refused.
    if (!value.isBool()) throw DecodeError(path, QStringLiteral("expected true or false"));
    return value.toBool();
}

QJsonArray JsonReader::readArray(const QJsonValue &value, const QString &path)
{
    if (!value.isArray()) throw DecodeError(path, QStringLiteral("expected an array"));
    return value.toArray();
}

QJsonObject JsonReader::readObject(const QJsonValue &value, const QString &path)
{
    // toObject() would give an empty object for a wrong type, and the error would then blame a
    // field instead of this value.
    if (!value.isObject()) throw DecodeError(path, QStringLiteral("expected an object"));
    return value.toObject();
}
