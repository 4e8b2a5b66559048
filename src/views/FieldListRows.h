#pragma once

#include "views/FieldSections.h"

#include <QLocale>
#include <QStringList>
#include <optional>

// What a field picker's list shows for a search: the matching sections as a header row followed by their
// check rows.
class FieldListRows {
public:
    struct Row {
        enum Kind { Section, Field };
        Kind kind = Field;
        QString key; // empty for a section
        QString label;
        bool checked = false;
        // Past the limit only checked rows can be pressed: unchecking must stay possible.
        bool enabled = true;

        bool operator==(const Row &) const = default;
    };

    static inline const QString nothingMatches = QStringLiteral("No fields match");

    static QString placeholder(const QString &title, const QLocale &locale)
    {
        return QStringLiteral("Search ") + locale.toLower(title);
    }

    // The sections with only their items whose label contains the query in any case; sections left
    // without items drop out. An empty query keeps everything.
    static QList<FieldSections::Section> matching(const QList<FieldSections::Section> &sections,
                                                  const QString &query, const QLocale &locale);

    // `selected` counts towards `limit` in full, as the Store counts it, keys without an item included.
    static QList<Row> rows(const QList<FieldSections::Section> &sections, const QString &query,
                           const QStringList &selected, std::optional<int> limit, const QLocale &locale);
};
