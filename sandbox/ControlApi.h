#pragma once

#include "Reply.h"
#include "ServiceState.h"

#include <QUrlQuery>

// The test-only control surface under "/_control/", answered only to callers that present the token the
// sandbox printed at start. The caller holds the state's mutex.
class ControlApi {
public:
    static constexpr const char *prefix = "/_control/";
    static constexpr const char *tokenHeader = "x-control-token";

    explicit ControlApi(ServiceState &state) : m_state(state) {}

    // Whether the caller presented the control token (compared in constant time).
    bool authorised(const QString &token) const;
    Reply handle(const QString &method, const QString &action, const QByteArray &body,
                 const QUrlQuery &query);

private:
    QJsonObject status() const;
    Reply clock(const QJsonObject &request);
    Reply session(const QJsonObject &request);

    ServiceState &m_state;
};
