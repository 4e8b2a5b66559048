/*
 * Keeps the requested faults in the order they were added. add() checks a request and appends it,
 * and take() hands out the first fault that matches, using up one of its answers. An older fault
 * therefore hides a newer one on the same path until it runs out or is removed.
 */
#include "FaultInjector.h"

#include <algorithm>

std::optional<Fault> FaultInjector::add(const QJsonObject &faultSpec, QString *error)
{
    Fault fault;
    fault.path = faultSpec.value("path").toString();
    if (!fault.path.startsWith('/')) {
        *error = "\"path\" must start with \"/\"";
        return std::nullopt;
    }
    fault.op = faultSpec.value("op").toString();
    QString mode = faultSpec.value("mode").toString("status");
    // A new mode must be listed here as well, or add() refuses its name.
    static const Fault::Mode modes[] = {Fault::Mode::Status, Fault::Mode::Malformed, Fault::Mode::Truncated,
                                        Fault::Mode::Drop, Fault::Mode::Delay};
    auto found = std::find_if(std::begin(modes), std::end(modes),
                              [&](Fault::Mode m) { return Fault::modeName(m) == mode; });
    if (found == std::end(modes)) {
        *error = "\"mode\" must be one of status, malformed, truncated, drop, delay";
        return std::nullopt;
    }
    fault.mode = *found;
    fault.status = faultSpec.value("status").toInt(500);
    if (fault.status < 100 || fault.status > 599) {
        *error = "\"status\" must be an HTTP status";
        return std::nullopt;
    }
    fault.body = faultSpec.value("body").toString();
    fault.delayMs = std::clamp(faultSpec.value("delayMs").toInt(0), 0, 120000);
    fault.held = faultSpec.value("held").toBool(false);
    bool once = faultSpec.value("once").toBool(true);
    // "count" wins over "once" and is raised to at least 1. Without it, one answer is spoiled, or
    // with "once" false every match until the fault is cleared.
    fault.remaining = faultSpec.contains("count") ? std::max(1, faultSpec.value("count").toInt(1)) : (once ? 1 : -1);
    // Numbered only after all checks, so a refused request uses up no id.
    fault.id = m_nextId++;
    m_faults.push_back(fault);
    return fault;
}

std::optional<Fault> FaultInjector::take(const QString &path, const QString &op)
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (!it->matches(path, op)) continue;
        // Copied first, because erasing destroys the entry and ends the use of the iterator. The
        // copy's remaining still includes the answer being taken, and a value of -1 is never
        // counted down.
        Fault fault = *it;
        if (it->remaining > 0 && --it->remaining == 0) m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

bool FaultInjector::remove(int id)
{
    return std::erase_if(m_faults, [id](const Fault &f) { return f.id == id; }) > 0;
}

QJsonArray FaultInjector::list() const
{
    QJsonArray list;
    for (const Fault &fault : m_faults)
        list.append(fault.toJson());
    return list;
}
