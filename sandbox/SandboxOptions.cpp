/*
 * Reads the command line in one pass, filling a set of defaults and stopping at the first bad
 * argument with a message. A repeated option takes its last value.
 */
#include "SandboxOptions.h"

#include <QDateTime>
#include <QStringList>

QString SandboxOptions::usage()
{
    return "usage: marlowfin-sandbox [--port N] [--seed N] [--clock ISO-8601] [--frozen] [--accounts N]";
}

std::optional<SandboxOptions> SandboxOptions::parse(const QStringList &arguments, QString *error)
{
    SandboxOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &name = arguments[i];
        if (name == "--frozen") {
            options.frozen = true;
            // This flag has no value, so it must be handled before the check that another argument
            // follows.
            continue;
        }
        if (name != "--port" && name != "--seed" && name != "--clock" && name != "--accounts") {
            *error = "unknown option " + name;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            *error = name + " needs a value";
            return std::nullopt;
        }
        // Steps past the value so the loop does not read it as the next option name.
        const QString value = arguments[++i];
        bool ok = false;
        if (name == "--port") {
            options.port = value.toInt(&ok);
            // Port 0 is valid and makes the server pick a free port when it binds.
            if (!ok || options.port < 0 || options.port > 65535) {
                *error = "--port must be 0 to 65535";
                return std::nullopt;
            }
        } else if (name == "--seed") {
            options.seed = value.toULongLong(&ok);
            if (!ok) {
                *error = "--seed must be a whole number";
                return std::nullopt;
            }
        } else if (name == "--accounts") {
            options.accounts = value.toInt(&ok);
            if (!ok || options.accounts < 1 || options.accounts > 5000) {
                *error = "--accounts must be 1 to 5000";
                return std::nullopt;
            }
        } else {
            // The form with milliseconds is tried first, then the plain one.
            QDateTime at = QDateTime::fromString(value, Qt::ISODateWithMs);
            if (!at.isValid()) at = QDateTime::fromString(value, Qt::ISODate);
            if (!at.isValid()) {
                *error = "--clock must be an ISO-8601 time such as 2025-03-14T15:30:00Z";
                return std::nullopt;
            }
            // A time without a zone is read as UTC, the service's own zone.
            if (at.timeSpec() == Qt::LocalTime && !value.contains('Z') && !value.contains('+'))
                at.setTimeSpec(Qt::UTC);
            options.clockMs = at.toMSecsSinceEpoch();
        }
    }
    return options;
}
