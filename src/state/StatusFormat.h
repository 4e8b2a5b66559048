#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// What a status bar or script gets for one status: the line, a tooltip, and a state bars can style by.
struct StatusReport {
    QString line;
    QString tooltip;
    QString state; // "ok", "loading", "error" or "signed-out"; "not-running" where only the app is asked
    QString error;
    bool showIcon = true; // the app's "Show icon": whether its icon goes beside the line

    bool operator==(const StatusReport &) const = default;

    // One line of JSON, as running instances send it to watchers.
    QByteArray toJson() const;
    // Nothing when the text is not such a line.
    static std::optional<StatusReport> fromJson(const QByteArray &line);
    // Names this status among others, so that a reader can ask for the next one that differs.
    QString tag() const;
};

// How `--print-status` and `--watch` write a status: one line each.
class StatusFormat {
public:
    enum Kind { Plain, Json, Waybar, Genmon };

    static inline const QString program = QStringLiteral("marlowfin-menubar");

    // `launcher` is the command a click runs to reach the app: the program and the options that pick
    // its profile (the demo's "--demo"), so that a click never reaches another profile's app.
    explicit StatusFormat(Kind kind = Plain, QString launcher = program)
        : m_kind(kind), m_launcher(std::move(launcher))
    {}
    static std::optional<StatusFormat> parse(const QString &name, const QString &launcher = program);
    static QStringList names();

    QString text(const StatusReport &report) const;

private:
    Kind m_kind;
    QString m_launcher;
};
