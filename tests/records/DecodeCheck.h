/*
 * Turns decoding into text that a table row can check: a record's fromJson runs, and the result is
 * its error description, or empty text on success. Fixtures load from disk, and editJson derives
 * variants of them by splitting each edit into path steps that a recursive helper applies.
 */
#pragma once

#include "../support/TestPaths.h"
#include "records/DecodeError.h"
#include "records/JsonReader.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The description of the DecodeError that decoding `json` as T throws, or an empty text when it decodes.
template <typename T> QString decodeFailure(const QByteArray &json)
{
    try {
        T::fromJson(json);
        return {};
    } catch (const DecodeError &error) {
        return error.description();
    }
}

// Takes a document that is already parsed, such as the result of editJson.
template <typename T> QString decodeFailure(const QJsonValue &json)
{
    try {
        T::fromJson(json);
        return {};
    } catch (const DecodeError &error) {
        return error.description();
    }
}

// Ends the run when the file can't be opened, so no test mistakes a missing fixture for empty
// input.
inline QByteArray readFixture(const QString &name)
{
    QFile file(fixturePath(QStringLiteral("records/") + name));
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

namespace detail {
struct PathStep {
    QString key;
    // A value of zero or more makes this an array step; -1 means the step goes by key.
    qsizetype index = -1;
};

// toArray and toObject return copies, so each level changes its own copy and hands it back for the
// caller to store. An empty replacement means removal.
inline QJsonValue edited(const QJsonValue &node, const QList<PathStep> &steps, qsizetype at,
                         const std::optional<QJsonValue> &replacement)
{
    const PathStep &step = steps.at(at);
    const bool last = at == steps.size() - 1;
    if (step.index >= 0) {
        QJsonArray array = node.toArray();
        if (step.index >= array.size()) qFatal("no index %lld to edit", qlonglong(step.index));
        if (!last)
            array[step.index] = edited(array.at(step.index), steps, at + 1, replacement);
        else if (replacement)
            array[step.index] = *replacement;
        else
            array.removeAt(step.index);
        return array;
    }
    QJsonObject object = node.toObject();
    if (!last)
        object[step.key] = edited(object.value(step.key), steps, at + 1, replacement);
    else if (replacement)
        object[step.key] = *replacement;
    else
        object.remove(step.key);
    return object;
}
} // namespace detail

// Applies edits written "a.b[2].c=<json>" (set) or "-a.b[2].c" (remove) to a JSON document.
inline QJsonValue editJson(QJsonValue root, const QStringList &edits)
{
    static const QRegularExpression stepPattern(QStringLiteral(R"(([^.\[\]]+)|\[(\d+)\])"));
    for (const QString &edit : edits) {
        const bool remove = edit.startsWith(QLatin1Char('-'));
        // The first equals sign ends the path, so later ones stay in the JSON value.
        const qsizetype equals = edit.indexOf(QLatin1Char('='));
        const QString path = remove ? edit.mid(1) : edit.left(equals);
        std::optional<QJsonValue> replacement;
        if (!remove) replacement = JsonReader::parse(edit.mid(equals + 1).toUtf8());
        QList<detail::PathStep> steps;
        // For example, "a.b[2].c" becomes key a, key b, index 2, key c.
        for (auto it = stepPattern.globalMatch(path); it.hasNext();) {
            const auto match = it.next();
            steps.append(match.hasCaptured(2) ? detail::PathStep{{}, match.captured(2).toLongLong()}
                                              : detail::PathStep{match.captured(1)});
        }
        // Later edits see the result of earlier ones, so removing an array element shifts the
        // indexes they use.
        root = detail::edited(root, steps, 0, replacement);
    }
    return root;
}
