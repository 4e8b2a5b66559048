#pragma once

#include <QJsonObject>
#include <QStringList>
#include <optional>

// Typed access to the "args" of an operation; a wrong type or a missing required argument throws an
// RpcError with status 400 naming the argument.
class Args {
public:
    explicit Args(QJsonObject args) : m_args(std::move(args)) {}

    const QJsonObject &json() const { return m_args; }
    bool has(const QString &name) const;
    std::optional<QString> string(const QString &name) const;
    QString requiredString(const QString &name) const;
    std::optional<bool> boolean(const QString &name) const;
    bool requiredBoolean(const QString &name) const;
    std::optional<qint64> integer(const QString &name) const;
    std::optional<QStringList> strings(const QString &name) const;
    std::optional<QJsonObject> object(const QString &name) const;

private:
    QJsonObject m_args;
};
