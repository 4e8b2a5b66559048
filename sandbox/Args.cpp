/*
 * Reads single arguments out of a JSON object and checks their type without converting between
 * types. The optional readers treat an absent argument and an explicit null alike, as no value,
 * and throw for a value of another type. The required readers build on them and turn no value into
 * an error.
 */
#include "Args.h"

#include "RpcError.h"

#include <QJsonArray>
#include <cmath>

namespace {
RpcError wrongType(const QString &name, const char *expected)
{
    return RpcError(400, QString("Argument \"%1\" must be %2").arg(name, expected));
}
} // namespace

bool Args::has(const QString &name) const
{
    return m_args.contains(name) && !m_args.value(name).isNull();
}

std::optional<QString> Args::string(const QString &name) const
{
    if (!has(name)) return std::nullopt;
    QJsonValue v = m_args.value(name);
    if (!v.isString()) throw wrongType(name, "a string");
    return v.toString();
}

QString Args::requiredString(const QString &name) const
{
    auto v = string(name);
    if (!v) throw RpcError(400, QString("Missing argument \"%1\"").arg(name));
    return *v;
}

std::optional<bool> Args::boolean(const QString &name) const
{
    if (!has(name)) return std::nullopt;
    QJsonValue v = m_args.value(name);
    if (!v.isBool()) throw wrongType(name, "true or false");
    return v.toBool();
}

bool Args::requiredBoolean(const QString &name) const
{
    auto v = boolean(name);
    if (!v) throw RpcError(400, QString("Missing argument \"%1\"").arg(name));
    return *v;
}

std::optional<qint64> Args::integer(const QString &name) const
{
    if (!has(name)) return std::nullopt;
    QJsonValue v = m_args.value(name);
    double d = v.toDouble();
    // Whole numbers such as 3.0 pass and 3.5 does not. The bound lies just under 2^53 (about
    // 9.007e15), up to which a double holds every integer exactly, so the conversion below loses
    // nothing. Text reads as 0 above and is refused by the type check.
    if (!v.isDouble() || d != std::floor(d) || std::fabs(d) > 9.0e15) throw wrongType(name, "an integer");
    return qint64(d);
}

std::optional<QStringList> Args::strings(const QString &name) const
{
    if (!has(name)) return std::nullopt;
    QJsonValue v = m_args.value(name);
    if (!v.isArray()) throw wrongType(name, "an array of strings");
    QStringList list;
    for (const QJsonValue &item : v.toArray()) {
        // One wrong item refuses the whole list; nothing is skipped. An empty array gives an empty
        // list, which differs from no value.
        if (!item.isString()) throw wrongType(name, "an array of strings");
        list.append(item.toString());
    }
    return list;
}

std::optional<QJsonObject> Args::object(const QString &name) const
{
    if (!has(name)) return std::nullopt;
    QJsonValue v = m_args.value(name);
    if (!v.isObject()) throw wrongType(name, "an object");
    return v.toObject();
}
