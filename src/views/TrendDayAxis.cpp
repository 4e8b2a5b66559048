/*
 * Places points by calendar date, not by their position in the list. The constructor parses the
 * days and derives the slot width from the earliest and latest, so points may come in any order;
 * `x` and `nearest` convert between points and positions with it.
 */
#include "views/TrendDayAxis.h"

#include "views/DayFormat.h"

#include <cmath>
#include <limits>

TrendDayAxis::TrendDayAxis(const QList<TrendDay> &points, double left, double width) : m_left(left)
{
    QDate last;
    m_dates.reserve(points.size());
    for (const auto &point : points) {
        const QDate date = DayFormat::parse(point.day).value_or(QDate());
        // Invalid dates are kept too, so that indices here equal those of the points.
        m_dates.append(date);
        if (!date.isValid()) continue;
        if (!m_first.isValid() || date < m_first) m_first = date;
        if (!last.isValid() || date > last) last = date;
    }
    // Both end days count: the 1st to the 3rd over a width of 300 gives three slots of 100. A
    // single day gets the whole width.
    if (m_first.isValid()) m_slot = width / double(m_first.daysTo(last) + 1);
}

std::optional<double> TrendDayAxis::x(qsizetype point) const
{
    if (point < 0 || point >= m_dates.size() || !m_dates.at(point).isValid()) return std::nullopt;
    return m_left + (double(m_first.daysTo(m_dates.at(point))) + 0.5) * m_slot;
}

std::optional<qsizetype> TrendDayAxis::nearest(double x) const
{
    if (!m_first.isValid() || m_slot <= 0) return std::nullopt;
    // Reverses `x`: with slots of 100 from 0, position 160 is day 1.1.
    const double at = (x - m_left) / m_slot - 0.5; // in days after the first
    std::optional<qsizetype> best;
    double distance = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < m_dates.size(); ++i) {
        if (!m_dates.at(i).isValid()) continue;
        const double d = std::abs(double(m_first.daysTo(m_dates.at(i))) - at);
        if (d < distance) {
            distance = d;
            best = i;
        }
    }
    return best;
}
