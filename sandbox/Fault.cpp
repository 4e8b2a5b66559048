/*
 * Names the fault modes and writes a fault as JSON; FaultInjector reads a mode by comparing
 * against these same names, so both directions share one spelling.
 */
#include "Fault.h"

QString Fault::modeName(Mode mode)
{
    switch (mode) {
    case Mode::Status:
        return "status";
    case Mode::Malformed:
        return "malformed";
    case Mode::Truncated:
        return "truncated";
    case Mode::Drop:
        return "drop";
    case Mode::Delay:
        return "delay";
    }
    return {};
}

QJsonObject Fault::toJson() const
{
    // The custom body is not part of this JSON.
    return QJsonObject{{"id", id},
                       {"path", path},
                       {"op", op},
                       {"mode", modeName(mode)},
                       {"status", status},
                       {"delayMs", delayMs},
                       {"held", held},
                       {"remaining", remaining}};
}
