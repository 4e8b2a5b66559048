#pragma once

#include "Args.h"
#include "Period.h"
#include "Reply.h"
#include "Scope.h"
#include "ServiceState.h"
#include "Session.h"

// POST "api/native/rpc": {"op", "args"} in, {"data": result} out, or a 4xx JSON error with a "message".
// The caller holds the state's mutex.
class RpcHandler {
public:
    explicit RpcHandler(ServiceState &state) : m_state(state) {}

    Reply handle(Session &session, const QByteArray &body);
    // The op of a request body, for fault matching; empty when the body has none.
    static QString opOf(const QByteArray &body);

    // The "widget.line" payload, shared with the snapshot endpoint. Throws RpcError on bad arguments.
    QJsonObject widgetLine(const Organisation &org, const Args &args);

private:
    QJsonValue dispatch(Session &session, const QString &op, const Args &args);
    const Organisation &organisation(const Session &session) const;
    Period period(const Args &args, const QString &key) const;
    Scope scope(const Organisation &org, const Args &args);

    QJsonObject workspaces(const Session &session) const;
    QJsonObject accounts(const Organisation &org) const;
    QJsonObject templates(const Organisation &org) const;
    QJsonObject templateSync(const Organisation &org, const Args &args);
    QJsonObject budgetProgress(const Organisation &org, const Args &args);
    QJsonObject setFields(const Organisation &org, const Args &args);

    ServiceState &m_state;
};
