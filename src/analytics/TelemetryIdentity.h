#pragma once

#include <QString>

// Who analytics events belong to: the signed-in user and the organisation they are looking at.
struct TelemetryIdentity {
    QString userId;
    QString workspace; // empty when there is none

    bool operator==(const TelemetryIdentity &) const = default;
};
