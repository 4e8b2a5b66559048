#pragma once

#include "records/User.h"

// Body of the authentication endpoints that return a user; not wrapped in the RPC envelope.
struct MeResponse {
    User user;
    std::optional<QString> analyticsAudience;

    static MeResponse fromJson(const QJsonValue &value, const QString &path = {});
    static MeResponse fromJson(const QByteArray &json);

    // The user, with the nested audience tag or, failing that, the top-level one.
    User resolvedUser() const;

    bool operator==(const MeResponse &) const = default;
};
