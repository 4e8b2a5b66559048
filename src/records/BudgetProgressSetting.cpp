/*
 * Reads the one-flag setting from JSON; the byte overload parses first and then shares the value
 * overload's checks.
 */
#include "records/BudgetProgressSetting.h"

#include "records/JsonReader.h"

BudgetProgressSetting BudgetProgressSetting::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return BudgetProgressSetting{r.field<bool>("enabled")};
}

BudgetProgressSetting BudgetProgressSetting::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}
