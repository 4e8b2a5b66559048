#pragma once

#include <QString>
#include <optional>

// A built-in status-line template the user can pick; no template means the service's own line.
struct LineTemplate {
    QString id;
    QString label;
    QString sample;
    std::optional<QString> templateText;

    bool operator==(const LineTemplate &) const = default;
};
