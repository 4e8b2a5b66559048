#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// A named dashboard layout of the active workspace.
struct DashboardTemplate {
    struct LayoutRow {
        int columns = 0;
        QList<QString> items; // section names, left to right

        static LayoutRow fromJson(const QJsonValue &value, const QString &path = {});
        QJsonObject toJson() const;

        bool operator==(const LayoutRow &) const = default;
    };

    QString id;
    QString name;
    QList<QList<QString>> rows; // tile keys per row
    std::optional<QString> line;
    std::optional<bool> builtIn;
    std::optional<QList<QString>> hiddenSections;
    std::optional<QList<LayoutRow>> layout; // when present, it overrides hiddenSections

    static DashboardTemplate fromJson(const QJsonValue &value, const QString &path = {});
    static DashboardTemplate fromJson(const QByteArray &json);
    QJsonObject toJson() const;

    bool operator==(const DashboardTemplate &) const = default;
};
