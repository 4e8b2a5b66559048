#pragma once

#include <QString>
#include <QStringList>

// The settings panel's tabs, by raw text in tab-bar order, and the symbol each shows.
class SettingsTabs {
public:
    static const QStringList &names();
    static QString symbol(const QString &name);
    // A stored tab that is none of the names (an older build's, a typo) opens the first.
    static QString resolve(const QString &stored);
};
