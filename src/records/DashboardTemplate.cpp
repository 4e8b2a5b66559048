/*
 * Converts dashboard templates and their layout rows to and from JSON. Reading and writing use the
 * same keys, so a key renamed on one side has to be renamed on the other.
 */
#include "records/DashboardTemplate.h"

#include "records/JsonReader.h"
#include "records/JsonWriter.h"

DashboardTemplate::LayoutRow DashboardTemplate::LayoutRow::fromJson(const QJsonValue &value,
                                                                    const QString &path)
{
    const JsonReader r(value, path);
    // The column count is taken as sent and is not compared with the number of items.
    return LayoutRow{
        r.field<int>("columns"),
        r.field<QList<QString>>("items"),
    };
}

QJsonObject DashboardTemplate::LayoutRow::toJson() const
{
    QJsonObject o;
    JsonWriter::put(o, "columns", columns);
    JsonWriter::put(o, "items", items);
    return o;
}

DashboardTemplate DashboardTemplate::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Filled by member position: id and name are both QString, so swapping them would compile. The
    // rows and the optional layout are read independently; hiddenSections is kept even when a
    // layout overrides it.
    return DashboardTemplate{
        r.field<QString>("id"),
        r.field<QString>("name"),
        r.field<QList<QList<QString>>>("rows"),
        r.field<std::optional<QString>>("line"),
        r.field<std::optional<bool>>("builtIn"),
        r.field<std::optional<QList<QString>>>("hiddenSections"),
        r.field<std::optional<QList<LayoutRow>>>("layout"),
    };
}

DashboardTemplate DashboardTemplate::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}

QJsonObject DashboardTemplate::toJson() const
{
    QJsonObject o;
    JsonWriter::put(o, "id", id);
    JsonWriter::put(o, "name", name);
    JsonWriter::put(o, "rows", rows);
    JsonWriter::put(o, "line", line);
    JsonWriter::put(o, "builtIn", builtIn);
    JsonWriter::put(o, "hiddenSections", hiddenSections);
    JsonWriter::put(o, "layout", layout);
    return o;
}
