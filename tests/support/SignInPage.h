#pragma once

#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

// The sandbox's sign-in page as a browser would submit it: all its hidden fields, the page's token among
// them, form-encoded for a POST to "/native-auth/approve".
inline QByteArray signInApproval(const QString &page)
{
    const auto unescapeHtml = [](QString text) {
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        return text;
    };
    QUrlQuery form;
    static const QRegularExpression hidden(QStringLiteral("<input type=\"hidden\" name=\"([a-z_]+)\" value=\"([^\"]*)\""));
    for (auto it = hidden.globalMatch(page); it.hasNext();) {
        const auto match = it.next();
        form.addQueryItem(match.captured(1),
                          QString::fromLatin1(QUrl::toPercentEncoding(unescapeHtml(match.captured(2)))));
    }
    return form.toString(QUrl::FullyEncoded).toUtf8();
}
