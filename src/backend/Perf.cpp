/*
 * Logs how long an Interval object lived, from construction to destruction.
 */
#include "backend/Perf.h"

Q_LOGGING_CATEGORY(perfLog, "com.northquay.marlowfin.menubar.perf", QtInfoMsg)

const QLoggingCategory &Perf::log()
{
    return perfLog();
}

Perf::Interval::Interval(const char *name, QString detail) : m_name(name), m_detail(std::move(detail))
{
    m_timer.start();
}

Perf::Interval::~Interval()
{
    // Dividing nanoseconds by 1e6 keeps the fraction: 2500000 is logged as 2.5 ms.
    qCDebug(perfLog).noquote() << m_name << m_detail << "took" << m_timer.nsecsElapsed() / 1e6 << "ms";
}
