#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The date ranges offered as one click, in island order.
class PeriodPresets {
public:
    struct Preset {
        QString key;
        QString label;
        bool operator==(const Preset &) const = default;
    };

    static const QList<Preset> &all();
    // The island shows the short label where there is one.
    static QString buttonText(const Preset &preset, const QHash<QString, QString> &shortPeriods);
};
