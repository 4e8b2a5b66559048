/*
 * Scans a status-line template for tokens and copies the text between them unchanged. A token
 * whose name, source, period and digits are all accepted is replaced by a figure computed from the
 * metrics that the caller's function returns for its period, and NumberFormat writes the text. A
 * refused token, or one without metrics, is copied as written.
 */
#include "LineRenderer.h"

#include "NumberFormat.h"

#include <QRegularExpression>

namespace {

const QStringList revenueSources{"dashboard", "attributed", "meta", "crm",    "stripe",
                                 "hyros",     "fe",         "be",   "blended"};
const QStringList periods{"today",      "yesterday",  "today_yesterday", "last_7",    "last_14",
                          "last_28",    "last_30",    "last_90",         "this_week", "last_week",
                          "this_month", "last_month", "this_year",       "last_year"};

// Revenue as each source reports it. Platforms and trackers attribute somewhat differently from the
// service's own front-end figure, which is what a plain token shows.
double revenue(const Metrics &m, const QString &variant)
{
    // The front-end figure at the end also serves an empty variant, "dashboard", "attributed" and
    // "fe".
    if (variant == "be") return m.beRevenue;
    if (variant == "blended" || variant == "crm") return m.feRevenue + m.beRevenue;
    if (variant == "stripe") return (m.feRevenue + m.beRevenue) * 0.97;
    if (variant == "meta") return m.feRevenue * 1.18;
    if (variant == "hyros") return m.feRevenue * 1.04;
    return m.feRevenue;
}

} // namespace

LineRenderer::LineRenderer(MetricsFor metricsFor, std::optional<QString> currency, bool compact)
    : m_metricsFor(std::move(metricsFor)), m_currency(std::move(currency)), m_compact(compact)
{}

bool LineRenderer::knownPeriod(const QString &key)
{
    return periods.contains(key);
}

QString LineRenderer::render(const QString &lineTemplate) const
{
    using Kind = NumberFormat::Kind;
    // Captures name, source, period and one digit, in that order: "{revenue@meta:last_7.1}" gives
    // revenue, meta, last_7 and 1. Braces that do not fit the pattern are not matched and pass
    // through as plain text.
    static const QRegularExpression token(R"(\{([a-z]+)(?:@([a-z]+))?(?::([a-z0-9_]+))?(?:\.(\d))?\})");
    static const QStringList names{"spend", "revenue", "profit", "roas",  "leads", "cpl",
                                   "appts", "cpa",     "shows",  "sales", "cac"};
    QString out;
    qsizetype cursor = 0;
    auto matches = token.globalMatch(lineTemplate);
    while (matches.hasNext()) {
        auto match = matches.next();
        out += lineTemplate.mid(cursor, match.capturedStart() - cursor);
        cursor = match.capturedEnd();
        QString name = match.captured(1), variant = match.captured(2), period = match.captured(3);
        // -1 means no digits were written, which differs from an explicit 0 and lets NumberFormat
        // pick its default.
        int digits = match.captured(4).isEmpty() ? -1 : match.captured(4).toInt();
        // The checks run before the metrics lookup, so a refused token never calls m_metricsFor. A
        // source is accepted only with the three revenue-based names: "{spend@meta}" stays as
        // written.
        bool keep = !names.contains(name) || digits >= 5;
        if (!variant.isEmpty() &&
            (!revenueSources.contains(variant) || (name != "revenue" && name != "profit" && name != "roas")))
            keep = true;
        if (!period.isEmpty() && !periods.contains(period)) keep = true;
        std::optional<Metrics> found = keep ? std::nullopt : m_metricsFor(period);
        if (!found) {
            out += match.captured(0);
            continue;
        }
        const Metrics &m = *found;
        // A zero divisor gives 0, so cost tokens show a zero amount where the table cells of
        // FunnelMath show a dash.
        auto per = [](double top, double bottom) { return bottom > 0 ? top / bottom : 0.0; };
        double rev = revenue(m, variant);
        double value = 0;
        Kind kind = Kind::Money;
        if (name == "spend")
            value = m.spend;
        else if (name == "revenue")
            value = rev;
        else if (name == "profit")
            value = rev - m.spend;
        else if (name == "roas")
            value = per(rev, m.spend), kind = Kind::Ratio;
        else if (name == "leads")
            value = m.leads, kind = Kind::Count;
        else if (name == "cpl")
            value = per(m.spend, m.leads);
        else if (name == "appts")
            value = m.appointments, kind = Kind::Count;
        else if (name == "cpa")
            value = per(m.spend, m.appointments);
        else if (name == "shows")
            value = m.shows, kind = Kind::Count;
        else if (name == "sales")
            value = m.feSales, kind = Kind::Count;
        else if (name == "cac")
            value = per(m.spend, m.feSales);
        out += NumberFormat::token(kind, value, m_currency, m_compact, digits);
    }
    // The tail after the last token, or the whole line when there was none.
    out += lineTemplate.mid(cursor);
    return out;
}
