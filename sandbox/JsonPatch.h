#pragma once

#include <QJsonArray>
#include <QJsonValue>

// Computes the delta between two snapshot documents as the client applies it: operations {"p": path,
// "v": value} that set, and {"p": path, "d": 1} that delete an object key. Arrays never shrink through a
// patch, so a shorter array is sent whole at its own path.
class JsonPatch {
public:
    static QJsonArray diff(const QJsonValue &from, const QJsonValue &to);

private:
    static void walk(const QJsonValue &from, const QJsonValue &to, QJsonArray &path, QJsonArray &ops);
};
