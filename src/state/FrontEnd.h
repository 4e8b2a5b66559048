#pragma once

#include <QString>
#include <optional>

namespace LocalScope {

// The numbers the local status line and tiles are rendered from: front-end figures of the selected
// accounts.
struct FrontEnd {
    double spend = 0;
    double revenue = 0;
    double sales = 0;
    // ISO 4217 code; absent when the service did not settle on one currency.
    std::optional<QString> currency;

    bool operator==(const FrontEnd &) const = default;
};

} // namespace LocalScope
