/*
 * Checks the rows built for choosing ad accounts, in a list form and a picker form, from one small
 * set of groups. The checked and dimmed states are table-driven: Qt Test runs checks() once for
 * each row of checks_data(), and marks() turns the rows into a short string that can be compared
 * at a glance. The other slots look at labels, ids, logos and weight. No state is shared between
 * the slots.
 */
#include "views/AccountRows.h"

#include <QTest>

using Row = AccountRows::Row;

// Two platforms: facebook with f1 and f2, tiktok with t1.
static QList<PlatformGroup> groups()
{
    const AdAccount f1{"f1", "Brand", "facebook", "Meta"};
    const AdAccount f2{"f2", "Retargeting", "facebook", "Meta"};
    const AdAccount t1{"t1", "Shop", "tiktok", "TikTok"};
    return {{"facebook", "Meta", {f1, f2}}, {"tiktok", "TikTok", {t1}}};
}

// Skipping empty parts makes "" an empty set, meaning nothing picked, instead of a set holding one
// empty id.
static QSet<QString> split(const QString &ids)
{
    QSet<QString> set;
    for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
        set.insert(id);
    return set;
}

// One letter per row: C checked, D dimmed and checked, d dimmed, - neither.
static QString marks(const QList<Row> &rows)
{
    // Headers are left out, so both forms give six letters for groups(), and a letter's position
    // tells which row it belongs to.
    QString out;
    for (const Row &row : rows) {
        if (row.kind == Row::Header) continue;
        // The combined case has to be tested first, or a row both checked and dimmed would come
        // out as a plain C.
        out += row.checked && row.dimmed ? QLatin1Char('D')
               : row.checked             ? QLatin1Char('C')
               : row.dimmed              ? QLatin1Char('d')
                                         : QLatin1Char('-');
    }
    return out;
}

class tst_AccountRows : public QObject {
    Q_OBJECT

private slots:
    void listShape()
    {
        // Resolves any path by putting a fixed origin in front, so the logo checks below also show
        // which path was asked for.
        const auto resolve = [](const QString &path) -> std::optional<QUrl> {
            return QUrl(QStringLiteral("https://app.example") + path);
        };
        const QList<Row> rows = AccountRows::list(groups(), {}, {}, {}, resolve);
        QStringList labels;
        for (const Row &row : rows)
            labels << row.label;
        QCOMPARE(labels, (QStringList{"All accounts", "Meta", "All of Meta", "Brand", "Retargeting", "TikTok",
                                      "All of TikTok", "Shop"}));
        // Each platform takes a header, an "All of" row and then its accounts, so the headers are
        // at 1 and at 1 + 1 + 1 + 2 = 5.
        QCOMPARE(rows[1].kind, Row::Header);
        QCOMPARE(rows[1].logo, QUrl("https://app.example/integrations/logos/facebook.svg"));
        QCOMPARE(rows[5].logo, QUrl("https://app.example/integrations/logos/tiktok.svg"));
        QVERIFY(rows[0].medium && rows[2].medium && !rows[3].medium);
        QCOMPARE(rows[3].id, QStringLiteral("f1"));
        // The "All of" row carries the platform's id, where an account row carries the account's.
        QCOMPARE(rows[2].id, QStringLiteral("facebook"));

        // A path that does not resolve, or a platform without a logo, leaves the header without one.
        const auto never = [](const QString &) -> std::optional<QUrl> { return std::nullopt; };
        QVERIFY(AccountRows::list(groups(), {}, {}, {}, never)[1].logo.isEmpty());
        AdAccount other{"o1", "Other", "snapchat", "Snap"};
        // This resolver accepts any path, so the empty logo here comes from the platform and not
        // from a failed lookup.
        QVERIFY(AccountRows::list({{"snapchat", "Snap", {other}}}, {}, {}, {}, resolve)[1].logo.isEmpty());
    }

    void checks_data()
    {
        QTest::addColumn<QString>("accountIds");
        QTest::addColumn<QString>("platformIds");
        QTest::addColumn<QString>("list");   // All, All of Meta, f1, f2, All of TikTok, t1
        QTest::addColumn<QString>("picker"); // All, Meta, f1, f2, TikTok, t1
        QTest::addColumn<bool>("dot");

        QTest::newRow("nothing picked") << ""
                                        << ""
                                        << "C-----"
                                        << "C-----" << false;
        QTest::newRow("one account") << "f2"
                                     << ""
                                     << "---C--"
                                     << "---C--" << true;
        // The two forms differ here: the list also marks f1 and f2 as covered by the platform,
        // while the picker checks the platform row alone.
        QTest::newRow("platform alone: its accounts checked and dimmed") << ""
                                                                         << "facebook"
                                                                         << "-CDD--"
                                                                         << "-C----" << true;
        // Naming f1 narrows the platform pick: f1 loses its dimming and f2 its check, yet the
        // platform row stays checked.
        QTest::newRow("platform with one of its accounts: the rest dimmed only") << "f1"
                                                                                 << "facebook"
                                                                                 << "-CCd--"
                                                                                 << "-CC---" << true;
        // t1 belongs to TikTok, so it does not narrow the Meta pick: f1 and f2 stay D as if the
        // platform were picked alone.
        QTest::newRow("another platform's account does not matter") << "t1"
                                                                    << "facebook"
                                                                    << "-CDD-C"
                                                                    << "-C---C" << true;
    }
    void checks()
    {
        QFETCH(QString, accountIds);
        QFETCH(QString, platformIds);
        QFETCH(QString, list);
        QFETCH(QString, picker);
        QFETCH(bool, dot);

        const QSet<QString> accounts = split(accountIds), platforms = split(platformIds);
        // The logo resolver can be left empty because marks() skips the header rows that show
        // logos.
        QCOMPARE(marks(AccountRows::list(groups(), accounts, platforms, accountIds, {})), list);
        QCOMPARE(marks(AccountRows::picker(groups(), accounts, platforms)), picker);
        QCOMPARE(AccountRows::dot(accounts, platforms), dot);
    }

    void pickerLabels()
    {
        // The picker has no separate headers: index 1 is the selectable platform row itself, where
        // the list has a header.
        const QList<Row> rows = AccountRows::picker(groups(), {}, {});
        QCOMPARE(rows[0].label, QStringLiteral("All platforms and accounts"));
        QCOMPARE(rows[1].label, QStringLiteral("Meta"));
        QVERIFY(rows[1].medium);
        QCOMPARE(AccountRows::accessibleName(QStringLiteral("2 accounts")),
                 QStringLiteral("Ad accounts: 2 accounts"));
    }
};

// The rows are plain data, so the suite runs without a GUI application.
QTEST_GUILESS_MAIN(tst_AccountRows)
#include "tst_AccountRows.moc"
