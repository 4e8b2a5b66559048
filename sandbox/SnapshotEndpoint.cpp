/*
 * Turns a snapshot request into a 304, a delta or a full document. The request is checked first,
 * then the publisher is brought up to date, and only then is the document computed and compared
 * with the version the client says it holds. Each computed document is stored in the publisher
 * under its user, organisation, kind and parameters, which is what makes a later delta possible.
 */
#include "SnapshotEndpoint.h"

#include "Args.h"
#include "JsonPatch.h"
#include "RpcError.h"
#include "RpcHandler.h"

#include <QJsonDocument>

Reply SnapshotEndpoint::handle(const Session &session, const QString &kind,
                               const std::optional<QString> &params, const std::optional<QString> &have,
                               const std::optional<QString> &workspace)
{
    if (kind != "widget.line") return Reply::error(404, "No snapshots of kind \"" + kind + "\"");

    // A missing "p" counts as an empty object, while an array or malformed text yields no object
    // and gets the 400.
    QJsonDocument p = QJsonDocument::fromJson(params.value_or("{}").toUtf8());
    if (!p.isObject()) return Reply::error(400, "\"p\" must be a JSON object");
    std::optional<qint64> held;
    if (have) {
        bool ok = false;
        held = have->toLongLong(&ok);
        if (!ok) return Reply::error(400, "\"have\" must be a version number");
    }
    QString workspaceId = workspace.value_or(session.workspaceId);
    const Organisation *org = m_state.organisationOf(session.userId, workspaceId);
    if (!org)
        return Reply::error(workspace ? 403 : 409, workspace ? "You don't have access to that organisation"
                                                             : "No organisation is open for this login");

    m_state.dataTime(); // publishes a new version first when time has moved on
    const qint64 version = m_state.publisher.version();
    const QString build = m_state.publisher.build();
    Reply reply;
    reply.addHeader("ETag", m_state.publisher.etag().toUtf8());
    reply.addHeader("Cache-Control", "no-cache");
    if (held && *held == version) {
        reply.status = 304;
        reply.body.clear();
        return reply;
    }

    QJsonObject document;
    try {
        RpcHandler rpc(m_state);
        document = rpc.widgetLine(*org, Args(p.object()));
    } catch (const RpcError &error) {
        return Reply::error(error.status(), error.message());
    }
    // QJsonObject keeps its keys sorted, so the same parameters sent in another order still give
    // the same key.
    QString key = session.userId + ":" + org->id + QChar(0) + kind + ":" +
                  QString::fromUtf8(QJsonDocument(p.object()).toJson(QJsonDocument::Compact));
    // Look up the base before remembering, because storing can drop the oldest version: with 3, 4
    // and 5 kept, storing 6 evicts 3, yet a client holding 3 still gets its delta.
    std::optional<QJsonObject> base = held ? m_state.publisher.served(key, *held) : std::nullopt;
    m_state.publisher.remember(key, document);

    QJsonObject body{{"version", version}, {"build", build}, {"computedAt", m_state.publisher.publishedAt()}};
    if (base) {
        body.insert("kind", "delta");
        body.insert("baseVersion", *held);
        body.insert("patch", JsonPatch::diff(*base, document));
    } else {
        body.insert("kind", "full");
        body.insert("data", document);
    }
    // Only the body is taken over, since `reply` already carries the ETag and caching headers.
    Reply full = Reply::json(200, body);
    reply.status = 200;
    reply.body = full.body;
    return reply;
}
