/*
 * Describes one organisation as a value that can be decoded, written back to JSON, compared and
 * used as a hash key.
 */
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// One organisation the user can switch to. Identified by `workspaceId`.
struct Workspace {
    QString workspaceId;
    QString name;
    QString role;
    std::optional<QString> logoUrl;

    const QString &id() const { return workspaceId; }

    static Workspace fromJson(const QJsonValue &value, const QString &path = {});
    static Workspace fromJson(const QByteArray &json);
    QJsonObject toJson() const;

    bool operator==(const Workspace &) const = default;
};

// Declared beside the struct so that QHash and QSet find it by argument-dependent lookup.
size_t qHash(const Workspace &workspace, size_t seed = 0) noexcept;
