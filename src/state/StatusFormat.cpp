#include "state/StatusFormat.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool bidiControl(char16_t c)
{
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// The texts come from the service and reach terminals and bars: escape sequences, other C0 and C1
// controls and bidirectional overrides could rewrite what shows around them, so they go. Bars read
// one status per line, so breaks become spaces unless `keepBreaks` (a tooltip inside JSON).
QString inert(const QString &text, bool keepBreaks = false)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' && keepBreaks)
            out.append(c);
        else if (u == u'\n' || u == u'\r' || u == u'\t' || u == 0x0b || u == 0x0c || u == 0x85 ||
                 u == 0x2028 || u == 0x2029)
            out.append(QLatin1Char(' '));
        else if (u >= 0x20 && (u < 0x7f || u > 0x9f) && !bidiControl(u))
            out.append(c);
    }
    return out;
}

// The tooltip with the error under it.
QString details(const StatusReport &report)
{
    QStringList parts;
    if (!report.tooltip.isEmpty()) parts.append(report.tooltip);
    if (!report.error.isEmpty()) parts.append(report.error);
    return inert(parts.join(QLatin1Char('\n')), true);
}

} // namespace

QByteArray StatusReport::toJson() const
{
    const QJsonObject object{{QStringLiteral("line"), line},
                             {QStringLiteral("tooltip"), tooltip},
                             {QStringLiteral("state"), state},
                             {QStringLiteral("error"), error},
                             {QStringLiteral("showIcon"), showIcon}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString StatusReport::tag() const
{
    return QString::fromLatin1(QCryptographicHash::hash(toJson(), QCryptographicHash::Md5).toHex().left(16));
}

std::optional<StatusReport> StatusReport::fromJson(const QByteArray &line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    for (const char *key : {"line", "tooltip", "state", "error"})
        if (!object.value(QLatin1String(key)).isString()) return std::nullopt;
    // An app started before an update sends no "showIcon".
    const QJsonValue showIcon = object.value(QStringLiteral("showIcon"));
    if (!showIcon.isUndefined() && !showIcon.isBool()) return std::nullopt;
    return StatusReport{object.value(QStringLiteral("line")).toString(),
                        object.value(QStringLiteral("tooltip")).toString(),
                        object.value(QStringLiteral("state")).toString(),
                        object.value(QStringLiteral("error")).toString(), showIcon.toBool(true)};
}

QStringList StatusFormat::names()
{
    return {QStringLiteral("plain"), QStringLiteral("json"), QStringLiteral("waybar"),
            QStringLiteral("genmon")};
}

std::optional<StatusFormat> StatusFormat::parse(const QString &name, const QString &launcher)
{
    const qsizetype index = names().indexOf(name);
    if (index < 0) return std::nullopt;
    return StatusFormat(Kind(index), launcher);
}

QString StatusFormat::text(const StatusReport &report) const
{
    switch (m_kind) {
    case Plain:
        return inert(report.line);
    case Json:
        return compact({{QStringLiteral("line"), inert(report.line)},
                        {QStringLiteral("tooltip"), inert(report.tooltip, true)},
                        {QStringLiteral("state"), inert(report.state)},
                        {QStringLiteral("error"), inert(report.error, true)},
                        {QStringLiteral("showIcon"), report.showIcon},
                        {QStringLiteral("tag"), report.tag()}});
    case Waybar:
        // waybar's custom module, whose texts are Pango markup: `class` styles the module, `alt` picks a
        // format-icons entry.
        return compact({{QStringLiteral("text"), inert(report.line).toHtmlEscaped()},
                        {QStringLiteral("tooltip"), details(report).toHtmlEscaped()},
                        {QStringLiteral("class"), inert(report.state)},
                        {QStringLiteral("alt"), inert(report.state)}});
    case Genmon:
        // xfce4-genmon-plugin reads Pango markup inside its tags, one status per run; a click on the
        // text opens the popup.
        return QStringLiteral("<txt>%1</txt><tool>%2</tool><txtclick>%3 --toggle</txtclick>")
            .arg(inert(report.line).toHtmlEscaped(),
                 details(report).replace(QLatin1Char('\n'), QStringLiteral(" · ")).toHtmlEscaped(),
                 m_launcher.toHtmlEscaped());
    }
    return {};
}
