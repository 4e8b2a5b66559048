/*
 * Decodes the template sync answer: the byte overload parses the text and hands the value to the
 * other, which reads both fields.
 */
#include "records/TemplateSyncSetting.h"

#include "records/JsonReader.h"

TemplateSyncSetting TemplateSyncSetting::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return TemplateSyncSetting{
        r.field<bool>("enabled"),
        r.field<std::optional<QString>>("templateId"),
    };
}

TemplateSyncSetting TemplateSyncSetting::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}
