/*
 * Checks how days are laid out across a chart and which marks its series give. The axes built here
 * start at 20 and are 400 wide; they share that width out over the calendar days from first to
 * last and centre each day in its slot. x maps a list index to a position, and nearest maps a
 * position back to a list index. The marks test works out a TrendScale first, because the plotted
 * heights depend on its factor.
 */
#include "TrendData.h"
#include "views/TrendDayAxis.h"
#include "views/TrendMark.h"

#include <QTest>

using namespace TrendData;

namespace {

// Keeps each text as given, so texts that are not dates reach the axis too.
QList<TrendDay> days(const QStringList &texts)
{
    QList<TrendDay> points;
    for (const QString &text : texts)
        points.append(TrendDay{text, {}});
    return points;
}

} // namespace

class tst_TrendDayAxis : public QObject {
    Q_OBJECT

private slots:
    // Four calendar days over 400 points: a missing day keeps its slot.
    void positions()
    {
        const TrendDayAxis axis(days({"2026-06-01", "2026-06-02", "2026-06-04"}), 20, 400);
        QCOMPARE(axis.slot(), 100.0);
        // Slot centres: 20 + 0.5 × 100 = 70, while June 4 is third in the list but fourth in the
        // calendar, so 20 + 3.5 × 100 = 370.
        QCOMPARE(axis.x(0), std::optional<double>(70));
        QCOMPARE(axis.x(1), std::optional<double>(170));
        QCOMPARE(axis.x(2), std::optional<double>(370));
        QCOMPARE(axis.x(3), std::nullopt);
    }

    void nearest_data()
    {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<double>("x");
        QTest::addColumn<std::optional<qsizetype>>("point");

        const QStringList gap{"2026-06-01", "2026-06-02", "2026-06-04"};
        QTest::newRow("left of the plot") << gap << -50.0 << std::optional<qsizetype>(0);
        QTest::newRow("on a day") << gap << 170.0 << std::optional<qsizetype>(1);
        QTest::newRow("nearer the next day") << gap << 219.0 << std::optional<qsizetype>(1);
        // The neighbours stand at 170 and 370: 280 is 110 from one and 90 from the other, while
        // 270 is 100 from both.
        QTest::newRow("in the gap, nearer the later day") << gap << 280.0 << std::optional<qsizetype>(2);
        QTest::newRow("halfway across the gap: the earlier day")
            << gap << 270.0 << std::optional<qsizetype>(1);
        QTest::newRow("right of the plot") << gap << 5000.0 << std::optional<qsizetype>(2);
        // The result is the index in the list as given: June 1 stands at 70 but is item 1.
        QTest::newRow("days out of order")
            << QStringList{"2026-06-04", "2026-06-01"} << 30.0 << std::optional<qsizetype>(1);
        QTest::newRow("a day that does not parse is never chosen")
            << QStringList{"2026-06-01", "06/02/2026", "2026-06-03"} << 170.0 << std::optional<qsizetype>(0);
        QTest::newRow("no days") << QStringList() << 100.0 << std::optional<qsizetype>();
        QTest::newRow("no day parses") << QStringList{"June 1"} << 100.0 << std::optional<qsizetype>();
    }

    void nearest()
    {
        QFETCH(QStringList, days);
        QFETCH(double, x);
        QFETCH(std::optional<qsizetype>, point);
        // The :: reaches the helper function, which the fetched variable of the same name hides.
        QCOMPARE(TrendDayAxis(::days(days), 20, 400).nearest(x), point);
    }

    // Marks carry the raw value and, on the right axis, the value times the factor; days without a
    // finite value and hidden series give none.
    void marks()
    {
        const auto data =
            chart({series("spend", {}, QStringLiteral("USD"), QStringLiteral("bar")),
                   series("roas", QStringLiteral("ratio")), series("sales")},
                  {{4000, 10000, none}, {2.5, std::numeric_limits<double>::quiet_NaN(), 1.8}, {3, 4, 5}});
        const TrendScale scale = TrendScale::of(data, {QStringLiteral("sales")});
        QCOMPARE(scale.factor, 2500.0); // top 10 000 over K = nice(2.5 / 2) × 2 = 4
        // Ordered by series, then by day. The right-axis heights are 2.5 × 2500 = 6250 and 1.8 ×
        // 2500 = 4500; the NaN leaves a gap in the day numbers of series 1.
        const QList<TrendMark> expected{
            {0, 0, 4000, 4000, true},
            {0, 1, 10000, 10000, true},
            {1, 0, 2.5 * scale.factor, 2.5, false},
            {1, 2, 1.8 * scale.factor, 1.8, false},
        };
        QCOMPARE(TrendMark::of(data, scale), expected);
    }
};

QTEST_APPLESS_MAIN(tst_TrendDayAxis)
#include "tst_TrendDayAxis.moc"
