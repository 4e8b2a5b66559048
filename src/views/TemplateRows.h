#pragma once

#include "records/DashboardTemplate.h"

#include <QList>
#include <QLocale>
#include <QString>

// The rows of the dashboard-template popover: search matches split into the user's and the built-in
// templates, and the service's own "Web" layout.
class TemplateRows {
public:
    struct Row {
        enum Kind { Section, Template };
        Kind kind = Template;
        QString title; // upper case for a section
        QString detail;
        QString id;
        bool current = false;

        bool operator==(const Row &) const = default;
    };

    static inline const QString webId = QStringLiteral("web");
    static constexpr int searchFrom = 6;

    static bool showsSearch(const QList<DashboardTemplate> &templates)
    {
        return templates.size() >= searchFrom;
    }
    // Case-insensitive in the user's locale, in list order; all templates for an empty query.
    static QList<DashboardTemplate> matches(const QList<DashboardTemplate> &templates, const QString &query,
                                            const QLocale &locale);
    // "web" when the chosen id names no template.
    static QString currentId(const QList<DashboardTemplate> &templates, const QString &dashboardTemplate);
    static QString currentName(const QList<DashboardTemplate> &templates, const QString &dashboardTemplate);
    static QString toolTip(const QList<DashboardTemplate> &templates, const QString &dashboardTemplate)
    {
        return QStringLiteral("Dashboard template: ") + currentName(templates, dashboardTemplate);
    }
    // The status line it sets, else how many cards it shows.
    static QString detail(const DashboardTemplate &dashboardTemplate);
    static QList<Row> rows(const QList<DashboardTemplate> &templates, const QString &query,
                           const QString &dashboardTemplate, const QLocale &locale);
    static QString syncDetail(bool enabled);
};
