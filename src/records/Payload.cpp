/*
 * Builds a Payload from JSON, given as text or as a parsed value. Each record wraps its value in a
 * JsonReader, which rejects non-objects, and then reads its fields by key. Nested records and
 * lists are reached through JsonReader, which calls their fromJson with a longer path, so a
 * failure deep inside throws a DecodeError and no partial Payload is returned. The braced lists
 * fill members by position, so the reads must keep the order of the declarations in the header.
 */
#include "records/Payload.h"

#include "records/JsonReader.h"

Payload::Period Payload::Period::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return Period{
        r.field<QString>("key"),
        r.field<QString>("label"),
    };
}

Payload::BudgetProgress Payload::BudgetProgress::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return BudgetProgress{
        r.field<int>("percent"),
        r.field<QString>("spent"),
        r.field<QString>("left"),
    };
}

Payload::Tile Payload::Tile::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // `accent` is required although the member has a default: the default serves only a Tile built
    // in code. A missing `delta` or `budget` is accepted, but one that is present must decode
    // completely.
    return Tile{
        r.field<QString>("key"),
        r.field<QString>("label"),
        r.field<QString>("value"),
        r.field<std::optional<QString>>("caption"),
        r.field<bool>("accent"),
        r.field<std::optional<CardDelta>>("delta"),
        r.field<std::optional<BudgetProgress>>("budget"),
    };
}

Payload::Row Payload::Row::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return Row{
        r.field<QString>("id"),    r.field<QString>("name"),    r.field<bool>("active"),
        r.field<QString>("spend"), r.field<QString>("revenue"), r.field<QString>("roas"),
    };
}

Payload::Column Payload::Column::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return Column{
        r.field<QString>("key"),
        r.field<QString>("label"),
    };
}

Payload::SourceRow Payload::SourceRow::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Recurses through `children`: the list decoder calls this function for each child, and the
    // descent ends where the key is missing, null or an empty array. Missing or null gives no
    // value, while an empty array gives a present, empty list, and operator== tells the two apart.
    return SourceRow{
        r.field<QString>("id"),
        r.field<QString>("name"),
        r.field<std::optional<QString>>("kind"),
        r.field<std::optional<QString>>("channel"),
        r.field<bool>("rest"),
        r.field<QList<QString>>("values"),
        r.field<std::optional<QList<SourceRow>>>("children"),
    };
}

bool Payload::SourceRow::operator==(const SourceRow &) const = default;

Payload::Sources Payload::Sources::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return Sources{
        r.field<QList<Column>>("columns"),
        r.field<QList<SourceRow>>("rows"),
        r.field<QList<QString>>("totals"),
    };
}

Payload::AccountCounts Payload::AccountCounts::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // A count the service leaves out stays without a value instead of becoming 0, so "not
    // reported" and "none" remain distinct for whoever adds them up.
    return AccountCounts{
        r.field<QString>("id"),
        r.field<std::optional<double>>("activeCampaigns"),
        r.field<std::optional<double>>("leads"),
        r.field<std::optional<double>>("appts"),
        r.field<std::optional<double>>("shows"),
    };
}

Payload::Dashboard Payload::Dashboard::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // `sources` and `sourcesTable` are read independently, so either, both or neither may be
    // present.
    return Dashboard{
        r.field<QString>("workspaceName"),
        r.field<QString>("timeframe"),
        r.field<std::optional<QString>>("timeframeKey"),
        r.field<std::optional<QList<Period>>>("timeframes"),
        r.field<QString>("asset"),
        r.field<bool>("partial"),
        r.field<QList<Tile>>("tiles"),
        r.field<QList<Row>>("rows"),
        r.field<std::optional<Sources>>("sources"),
        r.field<std::optional<SourcesTablePayload>>("sourcesTable"),
        r.field<std::optional<bool>>("compact"),
        r.field<std::optional<QList<AccountCounts>>>("byAccount"),
        r.field<std::optional<QString>>("comparedTo"),
    };
}

Payload Payload::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Only `lines` is required here; a body holding just an empty `lines` array decodes, with the
    // other members left without a value.
    return Payload{
        r.field<std::optional<QString>>("text"),        r.field<QList<QString>>("lines"),
        r.field<std::optional<QString>>("template"),    r.field<std::optional<QString>>("timeframe"),
        r.field<std::optional<Dashboard>>("dashboard"),
    };
}

Payload Payload::fromJson(const QByteArray &json)
{
    return fromJson(JsonReader::parse(json));
}
