/*
 * Reads one poll's alerts together with the cursor for the next poll.
 */
#include "records/DesktopNotificationBatch.h"

#include "records/JsonReader.h"

DesktopNotificationBatch DesktopNotificationBatch::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // The cursor and now are both qint64; swapping them would compile and make the next poll start
    // from the wrong place.
    return DesktopNotificationBatch{
        r.field<QList<DesktopNotification>>("notifications"),
        r.field<qint64>("cursor"),
        r.field<qint64>("now"),
    };
}

DesktopNotificationBatch DesktopNotificationBatch::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}
