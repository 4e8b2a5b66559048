#include "TrendData.h"
#include "views/TrendLabelPlacement.h"
#include "views/TrendMark.h"
#include "views/TrendScale.h"
#include "views/TrendValueText.h"

#include <QTest>
#include <cmath>

using namespace TrendData;

namespace {

// Value labels of a chart on a plot the size of the popup's: 9 px text is about 5.5 px a character and
// 11 px high, bottom-centred 3 px above its point, as the plot draws them.
QList<TrendLabelPlacement::Candidate> candidates(const TrendChartData &data)
{
    const QRectF plot(40, 6, 456, 150);
    const TrendScale scale = TrendScale::of(data, {});
    const double slot = plot.width() / double(data.points.size());
    QList<TrendLabelPlacement::Candidate> made;
    for (const TrendMark &mark : TrendMark::of(data, scale)) {
        const double x = plot.left() + (double(mark.day) + 0.5) * slot;
        const double y = plot.top() + (scale.top - mark.plotted) / (scale.top - scale.bottom) * plot.height();
        const double width = 5.5 * double(TrendValueText::of(data.series.at(mark.series), mark.raw).size());
        made.append({mark.series, mark.day, QRectF(x - width / 2, y - 3 - 11, width, 11)});
    }
    return made;
}

QList<double> wave(int days, double base, double swing, double phase)
{
    QList<double> values;
    for (int d = 0; d < days; ++d)
        values.append(std::round(base + swing * std::sin(d * 0.45 + phase)));
    return values;
}

} // namespace

class tst_TrendLabelPlacement : public QObject {
    Q_OBJECT

private slots:
    // On dense charts the series take turns: each keeps labels, none covers another, and no series
    // gets fewer than a third of the labels of the one with the most.
    void everySeriesGetsItsShare_data()
    {
        QTest::addColumn<TrendChartData>("data");

        for (const int days : {7, 30, 90}) {
            const QList<double> spend = wave(days, 900, 250, 0);
            QList<double> revenue;
            QList<double> roas;
            for (int d = 0; d < days; ++d) {
                revenue.append(spend.at(d) * 1.1 + 40 * std::cos(d * 0.3));
                roas.append(revenue.at(d) / spend.at(d));
            }
            const TrendSeries usd1 = series("spend", {}, "USD");
            const TrendSeries usd2 = series("revenue", {}, "USD");
            QTest::addRow("%d days, two close lines", days) << chart({usd1, usd2}, {spend, revenue});
            QTest::addRow("%d days, a right-axis ratio", days)
                << chart({usd1, usd2, series("roas", "ratio")}, {spend, revenue, roas});
            QTest::addRow("%d days, bars and a right-axis ratio", days)
                << chart({series("spend", {}, "USD", "bar"), series("revenue", {}, "USD", "bar"),
                          series("roas", "ratio")},
                         {spend, revenue, roas});
            QTest::addRow("%d days, one series drawn twice", days)
                << chart({usd1, series("budget", {}, "USD")}, {spend, spend});
        }
    }

    void everySeriesGetsItsShare()
    {
        QFETCH(TrendChartData, data);
        const auto all = candidates(data);
        const QList<qsizetype> kept = TrendLabelPlacement::place(all);

        QHash<qsizetype, qsizetype> perSeries;
        for (qsizetype i = 0; i < kept.size(); ++i) {
            const auto &one = all.at(kept.at(i));
            ++perSeries[one.series];
            for (qsizetype j = 0; j < i; ++j)
                QVERIFY2(
                    !all.at(kept.at(j)).box.intersects(one.box),
                    qPrintable(QStringLiteral("labels %1 and %2 overlap").arg(kept.at(j)).arg(kept.at(i))));
        }
        qsizetype most = 0;
        for (qsizetype s = 0; s < data.series.size(); ++s)
            most = std::max(most, perSeries.value(s));
        for (qsizetype s = 0; s < data.series.size(); ++s) {
            QVERIFY2(perSeries.value(s) > 0,
                     qPrintable(data.series.at(s).key + QStringLiteral(" shows no value")));
            QVERIFY2(perSeries.value(s) * 3 >= most,
                     qPrintable(QStringLiteral("%1 shows %2 values, another %3")
                                    .arg(data.series.at(s).key)
                                    .arg(perSeries.value(s))
                                    .arg(most)));
        }
        QCOMPARE(kept, [&] {
            auto sorted = kept;
            std::sort(sorted.begin(), sorted.end());
            return sorted;
        }());
    }

    // Where there is room for all, all are drawn; on one spot the turn goes round the series day by day.
    void turns_data()
    {
        QTest::addColumn<QList<TrendLabelPlacement::Candidate>>("all");
        QTest::addColumn<QList<qsizetype>>("kept");

        QTest::newRow("room for all") << QList<TrendLabelPlacement::Candidate>{{0, 0, {0, 0, 20, 10}},
                                                                               {1, 0, {0, 20, 20, 10}},
                                                                               {0, 1, {30, 0, 20, 10}}}
                                      << QList<qsizetype>{0, 1, 2};
        // Three series whose labels of a day cover each other and the next day's: one a day, in turn.
        QList<TrendLabelPlacement::Candidate> crowded;
        for (qsizetype day = 0; day < 6; ++day)
            for (qsizetype s = 0; s < 3; ++s)
                crowded.append({s + 10, day, QRectF(double(day) * 20, 0, 30, 10)});
        QTest::newRow("crowded") << crowded << QList<qsizetype>{0, 7, 14};
        QTest::newRow("none") << QList<TrendLabelPlacement::Candidate>{} << QList<qsizetype>{};
    }

    void turns()
    {
        QFETCH(QList<TrendLabelPlacement::Candidate>, all);
        QFETCH(QList<qsizetype>, kept);
        QCOMPARE(TrendLabelPlacement::place(all), kept);
    }
};

QTEST_APPLESS_MAIN(tst_TrendLabelPlacement)
#include "tst_TrendLabelPlacement.moc"
