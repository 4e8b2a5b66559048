#pragma once

#include "Period.h"

#include <QStringList>
#include <optional>

// What one "widget.line" request asks for, after its arguments were read.
struct WidgetRequest {
    Period period;
    std::optional<QString> lineTemplate; // nothing or empty: the workspace's own lines
    std::optional<QStringList> cards;    // nothing: the tiles of the web dashboard
    bool includeTable = false;
};
