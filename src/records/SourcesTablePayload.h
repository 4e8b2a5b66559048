#pragma once

#include "records/FlatMap.h"
#include "records/SourceMetrics.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The sources/funnel table: rows per traffic source (nested down to ad accounts), grouped column
// sections, a totals row and the column catalogue for the picker. Read-only on the client.
struct SourcesTablePayload {
    // Which funnel halves the workspace has data for.
    struct Funnel {
        bool frontEndAvailable = false;
        bool backEndAvailable = false;

        static Funnel fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Funnel &) const = default;
    };

    struct Column {
        QString key; // also the key into a row's cells
        QString label;

        static Column fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Column &) const = default;
    };

    // One column section. `short_` is the JSON key "short" (a C++ keyword).
    struct Group {
        QString key;
        QString label;
        std::optional<QString> short_;
        std::optional<QString> stage; // "frontEnd", "backEnd", "blended"; others render plainly
        QList<Column> columns;
        QList<QString> collapsed; // keys of the columns still shown while collapsed

        // Collapsing changes the section only when it hides some column.
        bool isExpandable() const;
        bool isKeyColumn(const QString &key) const;

        static Group fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Group &) const = default;
    };

    struct ColumnOption {
        QString key;
        QString label;
        QString group; // key of the section the column belongs to

        static ColumnOption fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const ColumnOption &) const = default;
    };

    struct Cell {
        QString text;
        std::optional<QString> tone; // "success", "destructive"; others use the foreground colour
        std::optional<double> value; // the number behind the text

        static Cell fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Cell &) const = default;
    };
    using Cells = FlatMap<QString, Cell>;

    struct Row {
        QString id; // unique within the whole tree
        QString name;
        QString kind; // "account" and "rest" are special; others are ordinary rows
        std::optional<QString> logo;
        std::optional<QString> logoUrl;
        std::optional<QString> channel;
        Cells cells; // by column key; a missing entry is an empty cell
        std::optional<QList<Row>> children;
        std::optional<SourceMetrics> metrics;

        bool isExpandable() const { return children && !children->isEmpty(); }

        static Row fromJson(const QJsonValue &value, const QString &path = {});
        // Defaulted in the .cpp: in the class, Qt's container traits would recurse through `children`.
        bool operator==(const Row &) const;
    };

    std::optional<bool> spendFreshnessUnavailable;
    QString fromDay;
    QString toDay;
    std::optional<QString> currency;
    bool maturing = false;
    std::optional<Funnel> funnel;
    QList<Group> groups;
    QList<Row> rows;
    Row totals;
    std::optional<QList<ColumnOption>> columnOptions;
    std::optional<QList<QString>> picked;

    // A JSON null (no table) is the caller's to handle; here it fails like any non-object.
    static SourcesTablePayload fromJson(const QJsonValue &value, const QString &path = {});
    static SourcesTablePayload fromJson(const QByteArray &json);

    bool operator==(const SourcesTablePayload &) const = default;
};
