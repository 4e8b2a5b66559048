/*
 * Decodes the topics, the channels and the nested map of switches, and looks single switches up.
 * JSON text is parsed first and then takes the same route as an already parsed value, starting
 * from an empty path.
 */
#include "records/NotificationPreferences.h"

#include "records/JsonReader.h"

NotificationPreferences::Topic NotificationPreferences::Topic::fromJson(const QJsonValue &value,
                                                                        const QString &path)
{
    const JsonReader r(value, path);
    // The initialisers fill the members by position. All three are strings, so a swapped pair
    // would still compile and put the label where the description belongs.
    return Topic{
        r.field<QString>("key"),
        r.field<QString>("label"),
        r.field<QString>("description"),
    };
}

NotificationPreferences::Channel NotificationPreferences::Channel::fromJson(const QJsonValue &value,
                                                                            const QString &path)
{
    const JsonReader r(value, path);
    return Channel{
        r.field<QString>("key"),
        r.field<QString>("label"),
    };
}

bool NotificationPreferences::isOn(const QString &topic, const QString &channel) const
{
    // constFind tells an unknown topic apart without adding a row to `values`, and the end check
    // must come before `row` is dereferenced.
    const auto row = values.constFind(topic);
    return row != values.cend() && row->value(channel, false);
}

NotificationPreferences NotificationPreferences::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return NotificationPreferences{
        r.field<QList<Topic>>("topics"),
        r.field<QList<Channel>>("channels"),
        r.field<QMap<QString, QMap<QString, bool>>>("values"),
    };
}

NotificationPreferences NotificationPreferences::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}
