#pragma once

#include "state/PlatformGroup.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The rows of the ad-account popover and of the settings' scope checkboxes, from the current picks.
class AccountRows {
public:
    struct Row {
        enum Kind {
            All,      // "All accounts" / "All platforms and accounts"
            Header,   // a platform's logo and label (popover only)
            Platform, // "All of …" in the popover, the platform box in the settings
            Account,
        };
        Kind kind = All;
        QString id; // platform id for Header and Platform, account id for Account
        QString label;
        bool checked = false;
        bool dimmed = false;
        bool medium = false; // label weight
        QUrl logo;           // Header only; empty when the platform has no logo

        bool operator==(const Row &) const = default;
    };

    using LogoResolver = std::function<std::optional<QUrl>(const QString &path)>;

    // Platform key -> logo path on the service.
    static const QHash<QString, QString> &logos();

    // The popover: an account of a selected platform counts as picked while none of that platform's
    // accounts is picked on its own, and is dimmed unless picked on its own.
    static QList<Row> list(const QList<PlatformGroup> &groups, const QSet<QString> &selectedAccounts,
                           const QSet<QString> &selectedPlatforms, const QString &accountIds,
                           const LogoResolver &logoURL);
    // The settings: each box shows its own set only.
    static QList<Row> picker(const QList<PlatformGroup> &groups, const QSet<QString> &selectedAccounts,
                             const QSet<QString> &selectedPlatforms);

    static bool dot(const QSet<QString> &selectedAccounts, const QSet<QString> &selectedPlatforms)
    {
        return !selectedAccounts.isEmpty() || !selectedPlatforms.isEmpty();
    }
    static QString accessibleName(const QString &accountsLabel)
    {
        return QStringLiteral("Ad accounts: ") + accountsLabel;
    }
};
