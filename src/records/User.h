/*
 * Holds the signed-in user's identity and role as decoded from JSON, with equality taken member by
 * member.
 */
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

// The signed-in person.
struct User {
    QString id;
    QString email;
    QString role;
    std::optional<QString> analyticsAudience;

    static User fromJson(const QJsonValue &value, const QString &path = {});
    static User fromJson(const QByteArray &json);

    bool operator==(const User &) const = default;
};
