/*
 * Keeps the tab names and their symbols in two fixed lists matched by position, and maps a stored
 * name to one that exists.
 */
#include "views/SettingsTabs.h"

const QStringList &SettingsTabs::names()
{
    static const QStringList tabs = {QStringLiteral("General"), QStringLiteral("Menu bar"),
                                     QStringLiteral("Data"), QStringLiteral("Alerts"),
                                     QStringLiteral("Account")};
    return tabs;
}

QString SettingsTabs::symbol(const QString &name)
{
    // Must keep the order and length of names(): "Alerts" is at 3 there, so it gets "bell". A tab
    // added only to names() would make at() run past the end.
    static const QStringList symbols = {QStringLiteral("gearshape"), QStringLiteral("menubar.rectangle"),
                                        QStringLiteral("chart.bar"), QStringLiteral("bell"),
                                        QStringLiteral("person.crop.circle")};
    const qsizetype at = names().indexOf(name);
    return at < 0 ? QString() : symbols.at(at);
}

QString SettingsTabs::resolve(const QString &stored)
{
    return names().contains(stored) ? stored : names().first();
}
