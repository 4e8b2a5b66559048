/*
 * Converts messages to and from one line of JSON: an object naming a command, or an array of
 * links, where an empty array means Show. Command names are looked up in kCommands in both
 * directions, so a new command needs its row there.
 */
#include "app/InstanceMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct Command {
    InstanceMessage::Kind kind;
    QLatin1String name;
};

constexpr Command kCommands[] = {
    {InstanceMessage::Kind::Toggle, QLatin1String("toggle")},
    {InstanceMessage::Kind::Refresh, QLatin1String("refresh")},
    {InstanceMessage::Kind::Settings, QLatin1String("settings")},
    {InstanceMessage::Kind::Watch, QLatin1String("watch")},
};

} // namespace

std::optional<InstanceMessage> InstanceMessage::command(const QString &name)
{
    for (const Command &entry : kCommands)
        if (name == entry.name) return command(entry.kind);
    return std::nullopt;
}

std::optional<InstanceMessage> InstanceMessage::parse(const QByteArray &line)
{
    // Checked before parsing, so an oversized line costs no JSON work.
    if (line.size() > maxSize) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    if (document.isObject()) {
        const QJsonValue name = document.object().value(QStringLiteral("command"));
        return name.isString() ? command(name.toString()) : std::nullopt;
    }
    if (!document.isArray()) return std::nullopt;
    const QJsonArray array = document.array();
    if (array.isEmpty()) return show();
    QList<QUrl> urls;
    for (const QJsonValue &value : array) {
        // An entry that is not a string is skipped, and the links around it still count.
        if (!value.isString()) continue;
        const QUrl read = QUrl::fromEncoded(value.toString().toUtf8(), QUrl::StrictMode);
        // In the form it is sent in, so that passing a link on again does not change it.
        const QUrl url = QUrl::fromEncoded(read.toEncoded(), QUrl::StrictMode);
        // Only absolute links go on; a sign-in link always names its scheme.
        if (read.isValid() && url.isValid() && !url.scheme().isEmpty()) urls.append(url);
    }
    // An array that had entries but no usable link is refused; returning it as empty would make it
    // look like Show.
    if (urls.isEmpty()) return std::nullopt;
    return InstanceMessage{Kind::Urls, urls};
}

QByteArray InstanceMessage::encode() const
{
    QJsonDocument document;
    // With no links this writes "[]", which parse reads back as Show.
    if (kind == Kind::Show || kind == Kind::Urls) {
        QJsonArray array;
        for (const QUrl &url : urls)
            array.append(QString::fromUtf8(url.toEncoded()));
        document.setArray(array);
    } else {
        for (const Command &entry : kCommands)
            if (entry.kind == kind) document.setObject(QJsonObject{{QStringLiteral("command"), entry.name}});
    }
    // Compact JSON contains no line breaks of its own, so the newline marks the end of the
    // message.
    return document.toJson(QJsonDocument::Compact) + '\n';
}
