#pragma once

#include "records/DecodeError.h"
#include "records/FlatMap.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <type_traits>

// Strict, typed reading of the service's JSON. Every failure is a DecodeError naming the path of the
// first bad field ("dashboard.tiles[2].delta.percent"), so the user-facing error says what the service
// sent wrong.
//
// Integers: Qt's parser stores every integral number that fits in 64 bits as an integer, so 3.0 and 1e3
// count as integers while 12.5 does not; integer literals beyond 2^53 stay exact.
class JsonReader {
public:
    // Reads the object at `value`; anything else fails with "expected an object".
    JsonReader(const QJsonValue &value, const QString &path);

    // A required field, or an optional one when T is std::optional (missing or null gives no value).
    template <typename T> T field(const char *key) const;

    // A field that may be missing or null and then takes `fallback`.
    template <typename T> T fieldOr(const char *key, T fallback) const
    {
        auto value = field<std::optional<T>>(key);
        return value ? std::move(*value) : std::move(fallback);
    }

    const QJsonObject &object() const { return m_object; }
    const QString &path() const { return m_path; }

    // Decodes any supported type: QString, double, int, qint64, bool, std::optional, QList,
    // QMap<QString, T>, FlatMap<QString, T>, and records with a static fromJson(const QJsonValue &,
    // const QString &).
    template <typename T> static T read(const QJsonValue &value, const QString &path);

    // Parses JSON text of any kind of value; malformed text fails with an empty path.
    static QJsonValue parse(const QByteArray &json);

    static QString keyPath(const QString &path, const QString &key);
    // One copy of a text that recurs throughout a document, such as a column key or a tone: a table
    // repeats each in every row. Long texts, and any past a few thousand distinct ones, are not shared.
    static QString shared(const QString &text);
    static QString indexPath(const QString &path, qsizetype index);

    static QString readString(const QJsonValue &value, const QString &path);
    static double readDouble(const QJsonValue &value, const QString &path);
    static int readInt(const QJsonValue &value, const QString &path);
    static qint64 readInt64(const QJsonValue &value, const QString &path);
    static bool readBool(const QJsonValue &value, const QString &path);
    static QJsonArray readArray(const QJsonValue &value, const QString &path);
    static QJsonObject readObject(const QJsonValue &value, const QString &path);

private:
    template <typename T> struct Decoder;
    template <typename T> struct IsOptional : std::false_type {};
    template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};

    QJsonObject m_object;
    QString m_path;
};

template <typename T> struct JsonReader::Decoder {
    static T decode(const QJsonValue &value, const QString &path) { return T::fromJson(value, path); }
};

template <> struct JsonReader::Decoder<QString> {
    static QString decode(const QJsonValue &value, const QString &path) { return readString(value, path); }
};

template <> struct JsonReader::Decoder<double> {
    static double decode(const QJsonValue &value, const QString &path) { return readDouble(value, path); }
};

template <> struct JsonReader::Decoder<int> {
    static int decode(const QJsonValue &value, const QString &path) { return readInt(value, path); }
};

template <> struct JsonReader::Decoder<qint64> {
    static qint64 decode(const QJsonValue &value, const QString &path) { return readInt64(value, path); }
};

template <> struct JsonReader::Decoder<bool> {
    static bool decode(const QJsonValue &value, const QString &path) { return readBool(value, path); }
};

template <typename T> struct JsonReader::Decoder<std::optional<T>> {
    static std::optional<T> decode(const QJsonValue &value, const QString &path)
    {
        if (value.isNull() || value.isUndefined()) return std::nullopt;
        return Decoder<T>::decode(value, path);
    }
};

template <typename T> struct JsonReader::Decoder<QList<T>> {
    static QList<T> decode(const QJsonValue &value, const QString &path)
    {
        const QJsonArray array = readArray(value, path);
        QList<T> result;
        result.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i)
            result.append(Decoder<T>::decode(array.at(i), indexPath(path, i)));
        return result;
    }
};

template <typename T> struct JsonReader::Decoder<QMap<QString, T>> {
    static QMap<QString, T> decode(const QJsonValue &value, const QString &path)
    {
        const QJsonObject object = readObject(value, path);
        QMap<QString, T> result;
        for (auto it = object.begin(); it != object.end(); ++it)
            result.insert(it.key(), Decoder<T>::decode(it.value(), keyPath(path, it.key())));
        return result;
    }
};

template <typename T> struct JsonReader::Decoder<FlatMap<QString, T>> {
    static FlatMap<QString, T> decode(const QJsonValue &value, const QString &path)
    {
        const QJsonObject object = readObject(value, path);
        FlatMap<QString, T> result;
        result.reserve(object.size());
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString key = it.key();
            result.insert(shared(key), Decoder<T>::decode(it.value(), keyPath(path, key)));
        }
        return result;
    }
};

template <typename T> T JsonReader::read(const QJsonValue &value, const QString &path)
{
    return Decoder<T>::decode(value, path);
}

template <typename T> T JsonReader::field(const char *key) const
{
    const QString name = QString::fromLatin1(key);
    const QJsonValue value = m_object.value(name);
    if constexpr (!IsOptional<T>::value) {
        if (value.isUndefined()) throw DecodeError(keyPath(m_path, name), QStringLiteral("is missing"));
    }
    return Decoder<T>::decode(value, keyPath(m_path, name));
}
