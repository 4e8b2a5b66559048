/*
 * Converts the list of templates and the optional default template's id to and from JSON.
 */
#include "records/DashboardTemplateList.h"

#include "records/JsonReader.h"
#include "records/JsonWriter.h"

DashboardTemplateList DashboardTemplateList::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Nothing here checks that mobileDefault names one of the templates read beside it, so a user
    // of the id must handle a miss.
    return DashboardTemplateList{
        r.field<QList<DashboardTemplate>>("templates"),
        r.field<std::optional<QString>>("mobileDefault"),
    };
}

DashboardTemplateList DashboardTemplateList::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

QJsonObject DashboardTemplateList::toJson() const
{
    QJsonObject o;
    JsonWriter::put(o, "templates", templates);
    JsonWriter::put(o, "mobileDefault", mobileDefault);
    return o;
}
