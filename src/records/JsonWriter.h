/*
 * Turns C++ values into QJsonValue by overload: lists become arrays, string-keyed maps become
 * objects, strings and arithmetic values are stored directly, and other types supply their own
 * toJson(). The list and map overloads call write again for each element, so nested containers
 * need no extra code.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// Writing records back with the keys they were read with. Optional fields without a value are left out.
class JsonWriter {
public:
    template <typename T> static QJsonValue write(const T &value)
    {
        if constexpr (std::is_same_v<T, QString> || std::is_arithmetic_v<T>)
            return QJsonValue(value);
        else
            return value.toJson();
    }

    template <typename T> static QJsonValue write(const QList<T> &list)
    {
        QJsonArray array;
        for (const T &item : list)
            array.append(write(item));
        return array;
    }

    template <typename T> static QJsonValue write(const QMap<QString, T> &map)
    {
        QJsonObject object;
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), write(it.value()));
        return object;
    }

    template <typename T> static void put(QJsonObject &object, const char *key, const T &value)
    {
        object.insert(QString::fromLatin1(key), write(value));
    }

    // Preferred over the general put because it is the more specialised template. Without a value
    // it leaves `object` untouched, and JsonReader reads a missing key back as an empty optional.
    template <typename T> static void put(QJsonObject &object, const char *key, const std::optional<T> &value)
    {
        if (value) object.insert(QString::fromLatin1(key), write(*value));
    }
};
