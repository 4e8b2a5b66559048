/*
 * Checks the line that compares a card's value with an earlier period. One test covers the
 * rounding of the percentage; the other covers the whole result of ComparisonLine::of(): kind,
 * arrow symbol, percentage, text and colour. The two belong together, because a change that rounds
 * to zero is reported as no change. Everything is computed from plain values and an explicit
 * locale, so no window is needed.
 */
#include "views/ComparisonLine.h"
#include "views/StatusColors.h"
#include "views/Theme.h"

#include <QTest>

class tst_ComparisonLine : public QObject {
    Q_OBJECT

    static CardDelta delta(const QString &kind, std::optional<double> percent,
                           std::optional<QString> direction = {}, std::optional<QString> tone = {},
                           std::optional<QString> from = {})
    {
        // The fields are in another order than the parameters: direction comes before percent
        // here. The parameters put percent first so that rows can leave out the rest.
        return {kind, direction, percent, tone, from};
    }

private slots:
    void rounding_data()
    {
        // Below ten one decimal is kept, from ten on none. 0.25 and 12.5 are exact in binary, so
        // they are true halves and show that halves go up, to 0.3 and 13. Missing and not-a-number
        // both give zero, which line() then treats as no change.
        QTest::addColumn<std::optional<double>>("percent");
        QTest::addColumn<double>("rounded");
        QTest::newRow("missing") << std::optional<double>() << 0.0;
        QTest::newRow("tiny") << std::optional<double>(0.04) << 0.0;
        QTest::newRow("half a tenth goes up") << std::optional<double>(0.25) << 0.3;
        QTest::newRow("below ten keeps a decimal") << std::optional<double>(9.94) << 9.9;
        QTest::newRow("rounds up to ten") << std::optional<double>(9.96) << 10.0;
        QTest::newRow("ten and over: whole") << std::optional<double>(10.4) << 10.0;
        QTest::newRow("half away from zero") << std::optional<double>(12.5) << 13.0;
        QTest::newRow("not a number") << std::optional<double>(qQNaN()) << 0.0;
    }
    void rounding()
    {
        QFETCH(std::optional<double>, percent);
        QFETCH(double, rounded);
        // The comparison of doubles is relative, so an expected 0.0 is met only by an exact zero.
        QCOMPARE(ComparisonLine::roundedPercent(percent), rounded);
    }

    void line_data()
    {
        QTest::addColumn<CardDelta>("delta");
        QTest::addColumn<std::optional<QString>>("comparedTo");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");

        // A missing name is written as "prev. period" in the texts below.
        const std::optional<QString> prev;
        const std::optional<QString> week = QStringLiteral("last week");
        const QString up = QStringLiteral("arrowtriangle.up.fill");
        const QString down = QStringLiteral("arrowtriangle.down.fill");
        const QColor green = StatusColors::green, red = StatusColors::red, muted = Theme::muted;

        QTest::newRow("no prior: nothing")
            << delta("no-prior", 50, "up", "positive") << prev << "en_US" << int(ComparisonLine::Hidden) << ""
            << ""
            << "" << QColor();
        // 0.04 rounds to 0.0, so the direction and tone that came with it are ignored and the line
        // is muted, without an arrow.
        QTest::newRow("tiny change reads as same")
            << delta("change", 0.04, "up", "positive") << prev << "en_US" << int(ComparisonLine::Same) << ""
            << ""
            << "Same as prev. period" << muted;
        QTest::newRow("unknown kind reads as same")
            << delta("flat", 40, "up", "positive") << week << "en_US" << int(ComparisonLine::Same) << ""
            << ""
            << "Same as last week" << muted;
        // A missing percentage counts as zero, so even a "new" value reads as the same.
        QTest::newRow("new of zero reads as same") << delta("new", std::nullopt, "up", "positive") << prev
                                                   << "en_US" << int(ComparisonLine::Same) << ""
                                                   << ""
                                                   << "Same as prev. period" << muted;
        // 9.96 rounds to 10.0 and is written "10%", without the decimal that values below ten
        // carry.
        QTest::newRow("change up, positive, rounds to 10%")
            << delta("change", 9.96, "up", "positive") << prev << "en_US" << int(ComparisonLine::Change) << up
            << "10%"
            << "vs prev. period" << green;
        QTest::newRow("change with a decimal") << delta("change", 4.25, "down", "neutral") << week << "en_US"
                                               << int(ComparisonLine::Change) << down << "4.3%"
                                               << "vs last week" << muted;
        // Same amount as the row before: 4.25 becomes 4.3, now with a decimal comma. The locale
        // affects the number, not the words.
        QTest::newRow("decimal in the user's locale")
            << delta("change", 4.25, "up", "positive") << prev << "de_DE" << int(ComparisonLine::Change) << up
            << "4,3%"
            << "vs prev. period" << green;
        // The limit applies to the rounded value: 1234 is over it, while 999.4 in the next row
        // rounds to 999 and is still written out.
        QTest::newRow("over 999%") << delta("change", 1234, "up", "positive") << prev << "en_US"
                                   << int(ComparisonLine::Change) << up << ">999%"
                                   << "vs prev. period" << green;
        QTest::newRow("999 stays a number") << delta("change", 999.4, "up", "positive") << prev << "en_US"
                                            << int(ComparisonLine::Change) << up << "999%"
                                            << "vs prev. period" << green;
        // For a change, a missing direction gives the down arrow. For a new value it gives the up
        // arrow, as the row against a named period shows, so the two kinds must not share one
        // default.
        QTest::newRow("missing direction points down; missing tone is red")
            << delta("change", 20) << prev << "en_US" << int(ComparisonLine::Change) << down << "20%"
            << "vs prev. period" << red;
        // A new value has no percentage text; the starting value goes into the words instead, with
        // "0" when none is given.
        QTest::newRow("new without from")
            << delta("new", 100, "up", "positive") << prev << "en_US" << int(ComparisonLine::New) << up << ""
            << "from 0 vs prev. period" << green;
        // With a named period the words run straight on, "from $12 last week", whereas the unnamed
        // one keeps its "vs".
        QTest::newRow("new against a named period has no vs")
            << delta("new", 100, std::nullopt, "negative", "$12") << week << "en_US"
            << int(ComparisonLine::New) << up << ""
            << "from $12 last week" << red;
        QTest::newRow("new down") << delta("new", 100, "down", "neutral", "3") << prev << "en_US"
                                  << int(ComparisonLine::New) << down << ""
                                  << "from 3 vs prev. period" << muted;
    }
    void line()
    {
        QFETCH(CardDelta, delta);
        QFETCH(std::optional<QString>, comparedTo);
        QFETCH(QString, locale);
        QFETCH(int, kind);
        QFETCH(QString, symbol);
        QFETCH(QString, percent);
        QFETCH(QString, text);
        QFETCH(QColor, color);

        // The locale is passed in, so the result does not depend on the machine's settings.
        // `delta` is the fetched column here, which hides the helper of that name.
        const ComparisonLine line = ComparisonLine::of(delta, comparedTo, QLocale(locale));
        QCOMPARE(int(line.kind), kind);
        QCOMPARE(line.symbol, symbol);
        QCOMPARE(line.percent, percent);
        QCOMPARE(line.text, text);
        QCOMPARE(line.color, color);
    }
};

// Colours and texts are plain values, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(tst_ComparisonLine)
#include "tst_ComparisonLine.moc"
