/*
 * Decodes the grouped sources table and answers which columns of a group stay visible when it is
 * collapsed. Table::fromJson reads the groups, the row tree and the totals through JsonReader,
 * which calls the nested records' fromJson with a path extended by key or index. Any DecodeError
 * abandons the whole table.
 */
#include "records/SourcesTablePayload.h"

#include "records/JsonReader.h"

using Table = SourcesTablePayload;

Table::Funnel Table::Funnel::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return Funnel{
        r.field<bool>("frontEndAvailable"),
        r.field<bool>("backEndAvailable"),
    };
}

Table::Column Table::Column::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return Column{
        r.field<QString>("key"),
        r.field<QString>("label"),
    };
}

bool Table::Group::isExpandable() const
{
    // Compares sizes only: 2 collapsed keys out of 5 columns is expandable, 3 out of 3 is not, and
    // neither is a group without columns.
    return collapsed.size() < columns.size();
}

bool Table::Group::isKeyColumn(const QString &key) const
{
    // A group that cannot collapse keeps its columns in view, so any key passes there; otherwise
    // only the listed ones do.
    return !isExpandable() || collapsed.contains(key);
}

Table::Group Table::Group::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return Group{
        r.field<QString>("key"),
        r.field<QString>("label"),
        r.field<std::optional<QString>>("short"),
        r.field<std::optional<QString>>("stage"),
        r.field<QList<Column>>("columns"),
        r.field<QList<QString>>("collapsed"),
    };
}

Table::ColumnOption Table::ColumnOption::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return ColumnOption{
        r.field<QString>("key"),
        r.field<QString>("label"),
        r.field<QString>("group"),
    };
}

Table::Cell Table::Cell::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Held in a local so that `tone` can be replaced by its shared copy before the cell is
    // returned.
    Cell cell{
        r.field<QString>("text"),
        r.field<std::optional<QString>>("tone"),
        r.field<std::optional<double>>("value"),
    };
    // A handful of tones recur in every row.
    if (cell.tone) cell.tone = JsonReader::shared(*cell.tone);
    return cell;
}

Table::Row Table::Row::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Recurses through `children` until a row has none. The `cells` map is decoded by the FlatMap
    // decoder, which already shares the column keys.
    return Row{
        r.field<QString>("id"),
        r.field<QString>("name"),
        r.field<QString>("kind"),
        r.field<std::optional<QString>>("logo"),
        r.field<std::optional<QString>>("logoUrl"),
        r.field<std::optional<QString>>("channel"),
        r.field<Cells>("cells"),
        r.field<std::optional<QList<Row>>>("children"),
        r.field<std::optional<SourceMetrics>>("metrics"),
    };
}

bool Table::Row::operator==(const Row &) const = default;

Table Table::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // `totals` is decoded as an ordinary Row, so it must carry its own id, name, kind and cells. A
    // missing `picked` has no value, unlike an empty list.
    return Table{
        r.field<std::optional<bool>>("spendFreshnessUnavailable"),
        r.field<QString>("fromDay"),
        r.field<QString>("toDay"),
        r.field<std::optional<QString>>("currency"),
        r.field<bool>("maturing"),
        r.field<std::optional<Funnel>>("funnel"),
        r.field<QList<Group>>("groups"),
        r.field<QList<Row>>("rows"),
        r.field<Row>("totals"),
        r.field<std::optional<QList<ColumnOption>>>("columnOptions"),
        r.field<std::optional<QList<QString>>>("picked"),
    };
}

Table Table::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}
