/*
 * Turns one event into its JSON form, writing the time in UTC with milliseconds whatever zone it
 * was captured in.
 */
#include "analytics/AnalyticsEvent.h"

QJsonObject AnalyticsEvent::toJson() const
{
    return QJsonObject{
        {QStringLiteral("event"), name},
        {QStringLiteral("distinct_id"), distinctId},
        {QStringLiteral("properties"), QJsonObject::fromVariantMap(properties)},
        {QStringLiteral("timestamp"), timestamp.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("uuid"), uuid},
    };
}
