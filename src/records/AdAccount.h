/*
 * A plain value of four texts; a new member is picked up by the defaulted ==, but has to be added
 * by hand to fromJson(), toJson() and qHash().
 */
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One connected advertising account of the active workspace.
struct AdAccount {
    QString id;
    QString name;
    QString platform;
    QString platformLabel;

    static AdAccount fromJson(const QJsonValue &value, const QString &path = {});
    static AdAccount fromJson(const QByteArray &json);
    QJsonObject toJson() const;

    bool operator==(const AdAccount &) const = default;
};

size_t qHash(const AdAccount &account, size_t seed = 0) noexcept;
