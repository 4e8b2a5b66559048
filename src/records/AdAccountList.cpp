/*
 * Converts the account list, with its optional baselines and stage marks, to and from JSON under
 * the same three keys.
 */
#include "records/AdAccountList.h"

#include "records/JsonReader.h"
#include "records/JsonWriter.h"

AdAccountList AdAccountList::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Braced initialisers run left to right, so when several fields are bad the error comes from
    // the earliest one here.
    return AdAccountList{
        r.field<QList<AdAccount>>("accounts"),
        r.field<std::optional<QMap<QString, double>>>("roasBaselines"),
        r.field<std::optional<QString>>("stageMarks"),
    };
}

AdAccountList AdAccountList::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

QJsonObject AdAccountList::toJson() const
{
    QJsonObject o;
    JsonWriter::put(o, "accounts", accounts);
    JsonWriter::put(o, "roasBaselines", roasBaselines);
    JsonWriter::put(o, "stageMarks", stageMarks);
    return o;
}
