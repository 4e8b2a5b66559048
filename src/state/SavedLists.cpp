/*
 * Turns one organisation's optional account and template lists into compact JSON and back; a list
 * that is not set is left out of the object, and a decode error in either one discards both rather
 * than returning half.
 */
#include "state/SavedLists.h"

#include "records/JsonReader.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray SavedLists::toJson() const
{
    QJsonObject object;
    if (accounts)
        object.insert(QStringLiteral("accounts"), accounts->toJson());
    if (templates)
        object.insert(QStringLiteral("templates"), templates->toJson());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SavedLists> SavedLists::fromJson(const QByteArray &json)
{
    try {
        const JsonReader reader(JsonReader::parse(json), {});
        return SavedLists{reader.field<std::optional<AdAccountList>>("accounts"),
                          reader.field<std::optional<DashboardTemplateList>>("templates")};
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}
