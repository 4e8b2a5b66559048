/*
 * Turns loosely typed settings values into the app's types, testing the stored type or the outcome
 * of a conversion first. Failure becomes the fallback, an empty list, nothing or 0, depending on
 * the function, and a map with one bad entry is refused whole.
 */
#include "state/SettingsValues.h"

#include <cmath>

int SettingsValues::integer(const QVariant &value, int fallback)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : fallback;
}

QStringList SettingsValues::accountPicks(const QVariant &value)
{
    if (!value.canConvert<QStringList>()) return {};
    // Cut or padded to exactly two entries, so a lone "a" becomes "a" and an empty string.
    QStringList picks = value.toStringList().mid(0, 2);
    while (picks.size() < 2)
        picks.append(QString());
    return picks;
}

std::optional<User> SettingsValues::user(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    // One entry that is not a string refuses the whole user, even under a key that is not read
    // below.
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.value().typeId() != QMetaType::QString) return std::nullopt;
    const auto field = [&](const char *name) { return map.value(QLatin1String(name)); };
    if (!field("id").isValid() || !field("email").isValid() || !field("role").isValid()) return std::nullopt;
    User user{field("id").toString(), field("email").toString(), field("role").toString(), std::nullopt};
    const QString audience = field("analyticsAudience").toString();
    if (!audience.isEmpty()) user.analyticsAudience = audience;
    return user;
}

std::optional<QMap<QString, double>> SettingsValues::roasBaselines(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    QMap<QString, double> baselines;
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const int type = it.value().typeId();
        if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong &&
            type != QMetaType::Float)
            return std::nullopt;
        const double number = it.value().toDouble();
        if (!std::isfinite(number)) return std::nullopt;
        baselines.insert(it.key(), number);
    }
    return baselines;
}

std::optional<SavedWorkspaces> SettingsValues::workspaces(const QVariant &value)
{
    if (value.typeId() != QMetaType::QByteArray) return std::nullopt;
    return SavedWorkspaces::fromJson(value.toByteArray());
}

std::optional<SavedLists> SettingsValues::lists(const QVariant &value)
{
    if (value.typeId() != QMetaType::QByteArray) return std::nullopt;
    return SavedLists::fromJson(value.toByteArray());
}

qint64 SettingsValues::cursor(const QVariant &value)
{
    bool ok = false;
    const qint64 cursor = value.toLongLong(&ok);
    if (ok) return cursor;
    // Written as a floating-point number elsewhere; anything else reads as no cursor.
    const double number = value.toDouble(&ok);
    // A qint64 ends near 9.22e18 and casting a larger double is undefined, hence the bound. The
    // text "1.5e3" fails the integer conversion above and reads as 1500 here.
    if (!ok || !std::isfinite(number) || std::abs(number) >= 9.0e18) return 0;
    return qint64(number);
}
