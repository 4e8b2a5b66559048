#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <optional>

// One line another launch sends to the running instance: links to open (none asks for the popup),
// or a command for bars and scripts.
struct InstanceMessage {
    enum class Kind { Show, Urls, Toggle, Refresh, Settings, Watch };

    Kind kind = Kind::Show;
    QList<QUrl> urls; // only with Kind::Urls, never empty there

    // Links are short; a longer line is not from one of us.
    static constexpr qsizetype maxSize = 64 * 1024;

    // Nothing for a malformed line, an unknown command, or links of which none is valid.
    static std::optional<InstanceMessage> parse(const QByteArray &line);
    // The line, with its newline.
    QByteArray encode() const;

    static InstanceMessage show() { return {Kind::Show, {}}; }
    // Show when `urls` is empty.
    static InstanceMessage open(const QList<QUrl> &urls) { return {urls.isEmpty() ? Kind::Show : Kind::Urls, urls}; }
    static InstanceMessage command(Kind kind) { return {kind, {}}; }
    // The command of that name ("toggle", "refresh", "settings", "watch"); nothing for another name.
    static std::optional<InstanceMessage> command(const QString &name);

    friend bool operator==(const InstanceMessage &, const InstanceMessage &) = default;
};
