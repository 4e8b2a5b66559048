/*
 * Carries a status, a body and extra headers from a handler to the code that writes the HTTP
 * response. `error` goes through `json`, so refusals and results share the same compact JSON form.
 */
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>

// One HTTP answer, independent of the server library.
struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;

    void addHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append(qMakePair(name, value));
    }

    static Reply json(int status, const QJsonValue &value)
    {
        Reply reply;
        reply.status = status;
        // A value that is neither an array nor an object comes out as {}.
        reply.body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                     : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        return reply;
    }

    static Reply error(int status, const QString &message)
    {
        return json(status, QJsonObject{{"message", message}});
    }
};
