#pragma once

#include "Fault.h"

#include <QJsonArray>
#include <optional>
#include <vector>

// The faults tests have set up. Taking a fault for a request uses one of its answers.
class FaultInjector {
public:
    // Reads a fault from a control request; `error` explains a refusal.
    std::optional<Fault> add(const QJsonObject &faultSpec, QString *error);
    std::optional<Fault> take(const QString &path, const QString &op);
    void clear() { m_faults.clear(); }
    bool remove(int id);
    QJsonArray list() const;

private:
    std::vector<Fault> m_faults;
    int m_nextId = 1;
};
