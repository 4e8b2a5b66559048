/*
 * Checks how the vertical scale of a chart is chosen. TrendScale::of takes the data and the keys
 * of the hidden series, decides which of the shown series go to the right axis, and works out one
 * set of ticks for both axes: right values are multiplied by factor for plotting, and the right
 * labels divide it out again. Each row of scale_data states the expected outcome, and scale also
 * checks that the plotted values fit between bottom and top.
 */
#include "TrendData.h"
#include "views/TrendScale.h"

#include <QTest>

using namespace TrendData;

class tst_TrendScale : public QObject {
    Q_OBJECT

private slots:
    void nice_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("step");

        // Zero, negative and non-finite input gives no size to round, so the step falls back to 1
        // and stays usable as a positive step.
        QTest::newRow("zero") << 0.0 << 1.0;
        QTest::newRow("negative") << -40.0 << 1.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0;
        QTest::newRow("a power of ten") << 1.0 << 1.0;
        // Steps are 1, 2, 2.5, 5 or 10 times a power of ten, and normally the next one up is
        // taken: 2.2 gives 2.5, 3 gives 5 and 0.0042 gives 0.005.
        QTest::newRow("just over one") << 1.5 << 2.0;
        QTest::newRow("two and a bit") << 2.2 << 2.5;
        QTest::newRow("three") << 3.0 << 5.0;
        QTest::newRow("seven") << 7.0 << 10.0;
        QTest::newRow("ten") << 10.0 << 10.0;
        QTest::newRow("hundredths") << 0.03 << 0.05;
        QTest::newRow("thousandths") << 0.0042 << 0.005;
        QTest::newRow("tens of thousands") << 33333.3 << 50000.0;
        QTest::newRow("millions") << 1.8e6 << 2e6;
        // A tiny excess stays on the lower step: 1001 is 0.1% over 1000 and 2.0015 is 0.075% over
        // 2, but 2003 is 0.15% over 2000 and goes up to 2500.
        QTest::newRow("a hair over a step stays on it") << 1001.0 << 1000.0;
        QTest::newRow("a hair over two stays two") << 2.0015 << 2.0;
        QTest::newRow("beyond the slack moves up") << 2003.0 << 2500.0;
    }

    void nice()
    {
        QFETCH(double, x);
        QFETCH(double, step);
        QCOMPARE(TrendScale::nice(x), step);
    }

    void scale_data()
    {
        QTest::addColumn<TrendChartData>("data");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QList<qsizetype>>("shown");
        QTest::addColumn<QList<qsizetype>>("right");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QList<double>>("ticks");
        QTest::addColumn<QStringList>("leftLabels");
        QTest::addColumn<QStringList>("rightLabels");

        const QString usd = QStringLiteral("USD");
        const auto spend = series("spend", {}, usd, "bar");
        const auto roas = series("roas", QStringLiteral("ratio"));

        // The left top is 10000 and the right top is nice(3.2 / 2) × 2 = 4, so the factor is 10000
        // / 4 = 2500 and the tick at 5000 reads 5000 / 2500 = 2x on the right.
        QTest::newRow("a ratio beside money goes right")
            << chart({spend, roas}, {{4000, 10000, 7000}, {2.5, 3.2, 1.8}}) << QStringList()
            << QList<qsizetype>{0, 1} << QList<qsizetype>{1} << 2500.0 << QList<double>{0, 5000, 10000}
            << QStringList{"$0", "$5K", "$10K"} << QStringList{"0x", "2x", "4x"};
        QTest::newRow("a lone ratio stays left")
            << chart({roas}, {{2.5, 3.2, 1.8}}) << QStringList() << QList<qsizetype>{0} << QList<qsizetype>{}
            << 1.0 << QList<double>{0, 2, 4} << QStringList{"0x", "2x", "4x"} << QStringList();
        // The axes are decided among the shown series only, so the ratio now counts as alone:
        // factor 1 and no right labels.
        QTest::newRow("hiding the money leaves the ratio on the left")
            << chart({spend, roas}, {{4000, 10000, 7000}, {2.5, 3.2, 1.8}}) << QStringList{"spend"}
            << QList<qsizetype>{1} << QList<qsizetype>{} << 1.0 << QList<double>{0, 2, 4}
            << QStringList{"0x", "2x", "4x"} << QStringList();
        // An eighth of 10000 is 1250. The peak of 900 is below that, so the series goes right with
        // a top of nice(900 / 2) × 2 = 1000 and a factor of 10. In the next row the peak is 1250,
        // which is not below the limit.
        QTest::newRow("money below an eighth of the peak goes right")
            << chart({spend, series("cac", {}, usd)}, {{10000, 6000}, {900, 300}}) << QStringList()
            << QList<qsizetype>{0, 1} << QList<qsizetype>{1} << 10.0 << QList<double>{0, 5000, 10000}
            << QStringList{"$0", "$5K", "$10K"} << QStringList{"$0", "$500", "$1K"};
        QTest::newRow("exactly an eighth of the peak stays left")
            << chart({spend, series("cac", {}, usd)}, {{10000}, {1250}}) << QStringList()
            << QList<qsizetype>{0, 1} << QList<qsizetype>{} << 1.0 << QList<double>{0, 5000, 10000}
            << QStringList{"$0", "$5K", "$10K"} << QStringList();
        // With nothing to measure, the right axis gets a top of 1, so the factor is 1000 / 1.
        QTest::newRow("a series without values counts as small")
            << chart({spend, series("sales")}, {{900}, {none}}) << QStringList() << QList<qsizetype>{0, 1}
            << QList<qsizetype>{1} << 1000.0 << QList<double>{0, 500, 1000}
            << QStringList{"$0", "$500", "$1K"} << QStringList{"0", "0.5", "1"};
        // Zero stays in the domain, with one step above it, even though no value is positive.
        QTest::newRow("all negative")
            << chart({series("profit")}, {{-120, -45, -300}}) << QStringList() << QList<qsizetype>{0}
            << QList<qsizetype>{} << 1.0 << QList<double>{-300, -200, -100, 0, 100}
            << QStringList{"-300", "-200", "-100", "0", "100"} << QStringList();
        // The factor is 2500 again, so -3 is plotted at -7500 and the bottom goes down to the next
        // full step, -10000.
        QTest::newRow("a negative right series reaches below the left's minimum")
            << chart({spend, roas}, {{4000, 10000}, {-3, 3.2}}) << QStringList() << QList<qsizetype>{0, 1}
            << QList<qsizetype>{1} << 2500.0 << QList<double>{-10000, -5000, 0, 5000, 10000}
            << QStringList{"-$10K", "-$5K", "$0", "$5K", "$10K"}
            << QStringList{"-4x", "-2x", "0x", "2x", "4x"};
        // Without values the ticks still run from 0 to 1, so the domain keeps a height, and the
        // labels carry no currency sign.
        QTest::newRow("no values") << chart({spend, roas}, {{none, none}, {none, none}}) << QStringList()
                                   << QList<qsizetype>{0, 1} << QList<qsizetype>{} << 1.0
                                   << QList<double>{0, 1} << QStringList{"0", "1"} << QStringList();
        QTest::newRow("one day") << chart({spend}, {{250}}) << QStringList() << QList<qsizetype>{0}
                                 << QList<qsizetype>{} << 1.0 << QList<double>{0, 100, 200, 300}
                                 << QStringList{"$0", "$100", "$200", "$300"} << QStringList();
        // Only 600 counts. It is a multiple of the step of 200, so the top lies exactly on it.
        QTest::newRow("non-finite values are dropped")
            << chart({spend}, {{std::numeric_limits<double>::infinity(), 600,
                                -std::numeric_limits<double>::infinity()}})
            << QStringList() << QList<qsizetype>{0} << QList<qsizetype>{} << 1.0
            << QList<double>{0, 200, 400, 600} << QStringList{"$0", "$200", "$400", "$600"} << QStringList();
        QTest::newRow("everything hidden")
            << chart({spend, roas}, {{4000}, {2.5}}) << QStringList{"spend", "roas"} << QList<qsizetype>{}
            << QList<qsizetype>{} << 1.0 << QList<double>{0, 1} << QStringList{"0", "1"} << QStringList();
    }

    void scale()
    {
        QFETCH(TrendChartData, data);
        QFETCH(QStringList, hidden);
        QFETCH(QList<qsizetype>, shown);
        QFETCH(QList<qsizetype>, right);
        QFETCH(double, factor);
        QFETCH(QList<double>, ticks);
        QFETCH(QStringList, leftLabels);
        QFETCH(QStringList, rightLabels);

        const TrendScale scale = TrendScale::of(data, QSet<QString>(hidden.begin(), hidden.end()));
        QCOMPARE(scale.shown, shown);
        QCOMPARE(scale.right, QSet<qsizetype>(right.begin(), right.end()));
        QCOMPARE(scale.factor, factor);
        QCOMPARE(scale.ticks, ticks);
        QCOMPARE(scale.bottom, ticks.first());
        QCOMPARE(scale.top, ticks.last());
        QStringList left, rightTexts;
        for (const double tick : scale.ticks) {
            left.append(scale.leftFormat.text(tick));
            // Without a right axis rightTexts stays empty, as rightLabels is in those rows.
            if (!scale.right.isEmpty()) rightTexts.append(scale.rightText(tick));
        }
        QCOMPARE(left, leftLabels);
        QCOMPARE(rightTexts, rightLabels);

        // Every plotted value lies inside the domain.
        for (const qsizetype i : scale.shown)
            for (const double v : TrendScale::values(data, i)) {
                // Right values are plotted times the factor, so this also catches a domain worked
                // out from the left series alone. An infinite value among them would fail here.
                QVERIFY2(scale.plotted(i, v) >= scale.bottom && scale.plotted(i, v) <= scale.top,
                         qPrintable(QString::number(v)));
            }
    }
};

QTEST_APPLESS_MAIN(tst_TrendScale)
#include "tst_TrendScale.moc"
