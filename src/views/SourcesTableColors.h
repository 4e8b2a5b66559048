#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

// The funnel table's palette.
struct SourcesTableColors {
    QColor foreground;
    QColor muted;
    QColor border;
    QColor divider;
    QColor secondary;
    QColor stripe;
    QColor success;
    QColor destructive;
    QColor frontEnd;
    QColor backEnd;
    QColor blended;
    QColor badgeText;

    // The popup's table, on the theme's dark background.
    static const SourcesTableColors &menuBar();

    // A section's colour by its funnel stage; any stage other than the two halves is the blend.
    QColor stage(const QString &stage) const;
    // A cell's colour by its tone.
    QColor tone(const QString &tone) const;
    // By field name, for QML.
    QVariantMap toMap() const;

    bool operator==(const SourcesTableColors &) const = default;
};
