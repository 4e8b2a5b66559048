/*
 * Walks two JSON documents in step and collects the operations that turn the first into the
 * second, with one shared path array tracking the current position.
 */
#include "JsonPatch.h"

#include <QJsonObject>

QJsonArray JsonPatch::diff(const QJsonValue &from, const QJsonValue &to)
{
    QJsonArray ops, path;
    walk(from, to, path, ops);
    return ops;
}

void JsonPatch::walk(const QJsonValue &from, const QJsonValue &to, QJsonArray &path, QJsonArray &ops)
{
    if (from == to) return;
    if (from.isObject() && to.isObject()) {
        QJsonObject a = from.toObject(), b = to.toObject();
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) {
                QJsonArray p = path;
                p.append(it.key());
                ops.append(QJsonObject{{"p", p}, {"d", 1}});
            }
        }
        for (auto it = b.begin(); it != b.end(); ++it) {
            // The key pushed here must be popped before the next one, or later operations would
            // carry a wrong path.
            path.append(it.key());
            if (a.contains(it.key()))
                walk(a.value(it.key()), it.value(), path, ops);
            else
                ops.append(QJsonObject{{"p", path}, {"v", it.value()}});
            path.removeLast();
        }
        return;
    }
    // Growth and in-place edits go element by element: [1,2] to [1,3,4] sets index 1 to 3 and
    // index 2 to 4.
    if (from.isArray() && to.isArray() && to.toArray().size() >= from.toArray().size()) {
        QJsonArray a = from.toArray(), b = to.toArray();
        for (qsizetype i = 0; i < b.size(); ++i) {
            path.append(qint64(i));
            if (i < a.size())
                walk(a.at(i), b.at(i), path, ops);
            else
                ops.append(QJsonObject{{"p", path}, {"v", b.at(i)}});
            path.removeLast();
        }
        return;
    }
    // Reached for scalars, changed types and shortened arrays; at the root the path is empty.
    ops.append(QJsonObject{{"p", path}, {"v", to}});
}
