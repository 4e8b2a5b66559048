#include "state/StatusFormat.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Bars read one status per line, so a line break inside a value would split it.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The tooltip with the error under it.
QString details(const StatusReport &report)
{
    QStringList parts;
    if (!report.tooltip.isEmpty()) parts.append(report.tooltip);
    if (!report.error.isEmpty()) parts.append(report.error);
    return parts.join(QLatin1Char('\n'));
}

} // namespace

QByteArray StatusReport::toJson() const
{
    const QJsonObject object{{QStringLiteral("line"), line},
                             {QStringLiteral("tooltip"), tooltip},
                             {QStringLiteral("state"), state},
                             {QStringLiteral("error"), error}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<StatusReport> StatusReport::fromJson(const QByteArray &line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    for (const char *key : {"line", "tooltip", "state", "error"})
        if (!object.value(QLatin1String(key)).isString()) return std::nullopt;
    return StatusReport{
        object.value(QStringLiteral("line")).toString(), object.value(QStringLiteral("tooltip")).toString(),
        object.value(QStringLiteral("state")).toString(), object.value(QStringLiteral("error")).toString()};
}

QStringList StatusFormat::names()
{
    return {QStringLiteral("plain"), QStringLiteral("json"), QStringLiteral("waybar"),
            QStringLiteral("genmon")};
}

std::optional<StatusFormat> StatusFormat::parse(const QString &name)
{
    const qsizetype index = names().indexOf(name);
    if (index < 0) return std::nullopt;
    return StatusFormat(Kind(index));
}

QString StatusFormat::text(const StatusReport &report) const
{
    switch (m_kind) {
    case Plain:
        return oneLine(report.line);
    case Json:
        return compact({{QStringLiteral("line"), report.line},
                        {QStringLiteral("tooltip"), report.tooltip},
                        {QStringLiteral("state"), report.state},
                        {QStringLiteral("error"), report.error}});
    case Waybar:
        // waybar's custom module, whose texts are Pango markup: `class` styles the module, `alt` picks a
        // format-icons entry.
        return compact({{QStringLiteral("text"), oneLine(report.line).toHtmlEscaped()},
                        {QStringLiteral("tooltip"), details(report).toHtmlEscaped()},
                        {QStringLiteral("class"), report.state},
                        {QStringLiteral("alt"), report.state}});
    case Genmon:
        // xfce4-genmon-plugin reads Pango markup inside its tags, one status per run; a click on the
        // text opens the popup.
        return QStringLiteral("<txt>%1</txt><tool>%2</tool><txtclick>marlowfin-menubar --toggle</txtclick>")
            .arg(oneLine(report.line).toHtmlEscaped(),
                 details(report).replace(QLatin1Char('\n'), QStringLiteral(" · ")).toHtmlEscaped());
    }
    return {};
}
