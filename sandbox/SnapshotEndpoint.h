#pragma once

#include "Reply.h"
#include "ServiceState.h"
#include "Session.h"

#include <optional>

// GET "api/snapshot/<kind>" with "p", "have" and "workspace": 304 when the client holds the current
// version, a delta when it holds an older one this service remembers, else the whole document.
// The caller holds the state's mutex.
class SnapshotEndpoint {
public:
    explicit SnapshotEndpoint(ServiceState &state) : m_state(state) {}

    Reply handle(const Session &session, const QString &kind, const std::optional<QString> &params,
                 const std::optional<QString> &have, const std::optional<QString> &workspace);

private:
    ServiceState &m_state;
};
