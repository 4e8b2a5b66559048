#include "backend/SnapshotPatch.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool isInteger(const QJsonValue &value)
{
    // toInteger falls back to the default unless the number is integral and fits in 64 bits.
    return value.isDouble() && value.toInteger(0) == value.toInteger(1);
}

QString keyText(const QJsonValue &element)
{
    if (element.isString()) return element.toString();
    if (isInteger(element)) return QString::number(element.toInteger());
    // Anything else by its JSON text, which is at least stable.
    const QByteArray wrapped = QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// Sets or deletes the value at path[at...] below node, spending from `growth` what it adds.
std::optional<QJsonValue> walk(QJsonValue node, const QJsonArray &path, qsizetype at, const QJsonValue &value,
                               bool remove, qsizetype &growth)
{
    const QJsonValue element = path.at(at);
    const bool last = at == path.size() - 1;

    if (node.isArray() && isInteger(element) && element.toInteger() >= 0) {
        if (last && remove) return node;
        QJsonArray array = node.toArray();
        node = QJsonValue(); // the array is now held once, so changing it copies nothing
        const qint64 index = element.toInteger();
        if (index > array.size()) {
            // Compared before subtracting: the index may be near the top of qint64.
            if (index - array.size() > growth) return std::nullopt;
            growth -= index - array.size();
        }
        while (array.size() <= index)
            array.append(QJsonValue::Null);
        if (last) {
            array.replace(index, value);
        } else {
            QJsonValue child = array.at(index);
            array.replace(index, QJsonValue::Null);
            auto walked = walk(std::move(child), path, at + 1, value, remove, growth);
            if (!walked) return std::nullopt;
            array.replace(index, *walked);
        }
        return array;
    }

    if (!node.isObject()) {
        if (growth == 0) return std::nullopt;
        --growth;
    }
    QJsonObject object = node.toObject();
    node = QJsonValue();
    const QString key = keyText(element);
    if (!last) {
        // One lookup: the member is emptied while its value is walked, so that the value is held
        // once and changes in place, then written back through the same iterator.
        QJsonObject::iterator member = object.find(key);
        QJsonValue child;
        if (member != object.end()) {
            child = member.value();
            member.value() = QJsonValue::Null;
        }
        auto walked = walk(std::move(child), path, at + 1, value, remove, growth);
        if (!walked) return std::nullopt;
        if (member != object.end())
            member.value() = *walked;
        else
            object.insert(key, *walked);
    } else if (remove) {
        object.remove(key);
    } else {
        object.insert(key, value);
    }
    return object;
}

} // namespace

std::optional<QJsonValue> SnapshotPatch::apply(QJsonValue document, const QJsonArray &operations)
{
    if (operations.size() > maxOperations) return std::nullopt;
    qsizetype growth = maxGrowth;
    for (const QJsonValue &entry : operations) {
        if (!entry.isObject()) return std::nullopt;
        const QJsonObject operation = entry.toObject();
        const QJsonValue path = operation.value(QStringLiteral("p"));
        if (!path.isArray()) continue;
        const QJsonValue value = operation.value(QStringLiteral("v"));
        const QJsonArray pathArray = path.toArray();
        if (pathArray.isEmpty()) {
            document = value; // undefined when "v" is absent: nothing
            continue;
        }
        if (pathArray.size() > maxPathLength) return std::nullopt;
        const QJsonValue deleteFlag = operation.value(QStringLiteral("d"));
        const bool remove = isInteger(deleteFlag) && deleteFlag.toInteger() == 1;
        auto next = walk(std::move(document), pathArray, 0, value.isUndefined() ? QJsonValue::Null : value,
                         remove, growth);
        if (!next) return std::nullopt;
        document = std::move(*next);
    }
    if (document.isUndefined()) return QJsonValue(QJsonValue::Null);
    return document;
}
