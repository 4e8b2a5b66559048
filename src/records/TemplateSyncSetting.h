/*
 * Carries a template sync switch and an optional template id, decoded from raw bytes or from a
 * value nested in a larger document.
 */
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

// Answer of "dashboard.templateSync", when read and when set.
struct TemplateSyncSetting {
    bool enabled = false;
    std::optional<QString> templateId;

    static TemplateSyncSetting fromJson(const QJsonValue &value, const QString &path = {});
    static TemplateSyncSetting fromJson(const QByteArray &json);

    bool operator==(const TemplateSyncSetting &) const = default;
};
