#pragma once

#include "records/CardDelta.h"
#include "records/SourcesTablePayload.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// Answer of "widget.line": the status lines and, for the popup, the whole dashboard. The service formats
// the numbers it shows; values arrive as ready-to-show text except the few typed as numbers.
// `template_` is the JSON key "template" (a C++ keyword).
struct Payload {
    struct Period {
        QString key;
        QString label;

        const QString &id() const { return key; }

        static Period fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Period &) const = default;
    };

    struct BudgetProgress {
        int percent = 0;
        QString spent;
        QString left;

        static BudgetProgress fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const BudgetProgress &) const = default;
    };

    struct Tile {
        QString key;
        QString label;
        QString value;
        std::optional<QString> caption;
        bool accent = false;
        std::optional<CardDelta> delta;
        std::optional<BudgetProgress> budget;

        const QString &id() const { return key; }

        static Tile fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Tile &) const = default;
    };

    // One campaign.
    struct Row {
        QString id;
        QString name;
        bool active = false;
        QString spend;
        QString revenue;
        QString roas;

        static Row fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Row &) const = default;
    };

    struct Column {
        QString key;
        QString label;

        const QString &id() const { return key; }

        static Column fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Column &) const = default;
    };

    struct SourceRow {
        QString id;
        QString name;
        std::optional<QString> kind;
        std::optional<QString> channel;
        bool rest = false;
        QList<QString> values; // one per column
        std::optional<QList<SourceRow>> children;

        static SourceRow fromJson(const QJsonValue &value, const QString &path = {});
        // Defaulted in the .cpp: in the class, Qt's container traits would recurse through `children`.
        bool operator==(const SourceRow &) const;
    };

    // The simple sources table.
    struct Sources {
        QList<Column> columns;
        QList<SourceRow> rows;
        QList<QString> totals; // one per column

        static Sources fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Sources &) const = default;
    };

    // Per-account counts for re-aggregating a subset of accounts locally.
    struct AccountCounts {
        QString id;
        std::optional<double> activeCampaigns;
        std::optional<double> leads;
        std::optional<double> appts;
        std::optional<double> shows;

        static AccountCounts fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const AccountCounts &) const = default;
    };

    struct Dashboard {
        QString workspaceName;
        QString timeframe; // display label of the period
        std::optional<QString> timeframeKey;
        std::optional<QList<Period>> timeframes;
        QString asset;
        bool partial = false; // some ad accounts have not synced
        QList<Tile> tiles;
        QList<Row> rows;
        std::optional<Sources> sources;
        std::optional<SourcesTablePayload> sourcesTable;
        std::optional<bool> compact;
        std::optional<QList<AccountCounts>> byAccount;
        std::optional<QString> comparedTo;

        static Dashboard fromJson(const QJsonValue &value, const QString &path = {});
        bool operator==(const Dashboard &) const = default;
    };

    std::optional<QString> text;
    QList<QString> lines;
    std::optional<QString> template_;
    std::optional<QString> timeframe;
    std::optional<Dashboard> dashboard;

    static Payload fromJson(const QJsonValue &value, const QString &path = {});
    static Payload fromJson(const QByteArray &json);

    bool operator==(const Payload &) const = default;
};
