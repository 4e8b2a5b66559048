/*
 * Pins down the plain rules behind a source row's mark, without building any QML. symbol() maps a
 * row id and a channel to a symbol name, where an empty string means that nothing is drawn, and
 * also makes sure the icon font has a glyph for each name expected here. templateRendering() tells
 * which logos are drawn as a shape instead of in their own colours.
 */
#include "views/SourceMarkSymbol.h"
#include "views/Symbols.h"

#include <QTest>

class tst_SourceMarkSymbol : public QObject {
    Q_OBJECT

private slots:
    void symbol_data()
    {
        // Test data turns plain string literals into QString, which is why the rows below need no
        // conversion for these columns.
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("organic row") << "organic"
                                     << ""
                                     << "leaf";
        // The channel alone would give "envelope"; the row id is decisive and the channel is not
        // consulted.
        QTest::newRow("organic row wins over its channel") << "organic"
                                                           << "email"
                                                           << "leaf";
        // The reverse of the rows above: the word "organic" as a channel on an ordinary row
        // matches nothing.
        QTest::newRow("organic is the row id, not a channel") << "r1"
                                                              << "organic"
                                                              << "";
        // These five channels share one symbol, and the channel doubles as the name of the data
        // row, so a failure names the channel at fault.
        for (const char *paid : {"linkedin_ads", "microsoft_ads", "x_ads", "snapchat_ads", "other_paid"})
            QTest::newRow(paid) << "r1" << paid << "megaphone";
        QTest::newRow("ai") << "r1"
                            << "ai"
                            << "sparkles";
        QTest::newRow("organic_search") << "r1"
                                        << "organic_search"
                                        << "magnifyingglass";
        QTest::newRow("organic_social") << "r1"
                                        << "organic_social"
                                        << "person.2";
        QTest::newRow("partner") << "r1"
                                 << "partner"
                                 << "person.crop.circle.badge.checkmark";
        QTest::newRow("affiliate") << "r1"
                                   << "affiliate"
                                   << "percent";
        QTest::newRow("email") << "r1"
                               << "email"
                               << "envelope";
        QTest::newRow("referral") << "r1"
                                  << "referral"
                                  << "link";
        QTest::newRow("direct") << "r1"
                                << "direct"
                                << "cursorarrow.click";
        QTest::newRow("other") << "r1"
                               << "other"
                               << "globe";
        QTest::newRow("offline") << "r1"
                                 << "offline"
                                 << "cylinder.split.1x2";
        QTest::newRow("untracked") << "r1"
                                   << "untracked"
                                   << "questionmark.circle";
        // Platforms come with logos; without one they draw nothing rather than a wrong symbol.
        QTest::newRow("platform with a logo of its own") << "r1"
                                                         << "facebook"
                                                         << "";
        // The "_ads" ending alone does not make a channel paid. The name has to be a listed one,
        // so this gives an empty string just as "facebook" does, while "x_ads" gives "megaphone".
        QTest::newRow("pinterest is not in the paid list") << "r1"
                                                           << "pinterest_ads"
                                                           << "";
        QTest::newRow("no channel") << "r1"
                                    << ""
                                    << "";
        // Channels are matched exactly: "email" gives "envelope", but "EMAIL" counts as unknown.
        QTest::newRow("channel in capitals") << "r1"
                                             << "EMAIL"
                                             << "";
    }
    void symbol()
    {
        QFETCH(QString, rowId);
        QFETCH(QString, channel);
        QFETCH(QString, symbol);
        // An unknown channel is no error; it compares equal to the empty string in its row.
        QCOMPARE(SourceMarkSymbol::of(rowId, channel), symbol);
        // A name the icon font lacks would leave the square empty.
        if (!symbol.isEmpty()) QVERIFY2(!Symbols::glyph(symbol).isEmpty(), qPrintable(symbol));
    }

    void templateRendering_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<bool>("shape");
        // Of the logos listed here this is the one expected to be a shape that takes a tint.
        QTest::newRow("tiktok") << "tiktok" << true;
        QTest::newRow("facebook") << "facebook" << false;
        // Logo names are case-sensitive too, so this spelling is treated like any other logo.
        QTest::newRow("other case") << "TikTok" << false;
        QTest::newRow("no logo") << "" << false;
    }
    void templateRendering()
    {
        QFETCH(QString, logo);
        QFETCH(bool, shape);
        QCOMPARE(SourceMarkSymbol::templateRendering(logo), shape);
    }
};

QTEST_MAIN(tst_SourceMarkSymbol)
#include "tst_SourceMarkSymbol.moc"
