/*
 * Checks the transition between two drawings of a chart. TrendMorph::between takes the old shapes,
 * the new ones and a progress from 0 to 1, and matches them by series key and days: what can be
 * matched moves, the rest fades out or in. The helpers build small shapes, reduce the results to
 * comparable values and print them on failure; halfway then tries each pair of drawings at 0, 0.5
 * and 1.
 */
#include "views/TrendMorph.h"

#include <QTest>

namespace {

// Bars are 6 wide, start 10 apart and reach from top down to y = 100, so a top of 60 gives a
// height of 40.
TrendShape bars(const QString &key, const QStringList &days, double top)
{
    TrendShape shape;
    shape.key = key;
    shape.color = QColor(0x5e, 0xea, 0xd4);
    shape.bar = true;
    shape.days = days;
    for (qsizetype i = 0; i < days.size(); ++i)
        shape.bars.append(QRectF(double(i) * 10, top, 6, 100 - top));
    return shape;
}

TrendShape line(const QString &key, const QStringList &days, double y, bool smooth = true)
{
    TrendShape shape;
    shape.key = key;
    shape.color = QColor(0xfa, 0xbf, 0x24);
    shape.smooth = smooth;
    shape.days = days;
    for (qsizetype i = 0; i < days.size(); ++i)
        shape.points.append(QPointF(double(i) * 10, y));
    // Has to come after the points are filled in, because the line is traced through them.
    shape.trace();
    return shape;
}

// A drawn shape reduced to what the eye sees: its key, days, opacity and where its marks stand.
struct Seen {
    QString key;
    QStringList days;
    double opacity;
    QList<QRectF> bars;
    QList<QPointF> points;
    // Colour, smoothing and the traced path take no part in this comparison, so halfway checks the
    // path separately.
    bool operator==(const Seen &) const = default;
};

QList<Seen> seen(const QList<TrendShape> &shapes)
{
    QList<Seen> out;
    for (const TrendShape &one : shapes)
        out.append({one.key, one.days, one.opacity, one.bars, one.points});
    return out;
}

// Each visible mark: series, day, where and how opaque, whatever shape it is part of.
QStringList marks(const QList<TrendShape> &shapes)
{
    QStringList out;
    for (const TrendShape &one : shapes) {
        // A shape with no opacity is not drawn, so one that is only about to fade in does not
        // count at progress 0.
        if (one.opacity <= 0) continue;
        for (qsizetype i = 0; i < one.days.size(); ++i) {
            // A point becomes a box of no size, so bars and lines share one text form. Each day
            // needs a bar or point at the same index.
            const QRectF at = one.bar ? one.bars.at(i) : QRectF(one.points.at(i), QSizeF());
            out << QStringLiteral("%1 %2 %3,%4 %5x%6 @%7")
                       .arg(one.key, one.days.at(i))
                       .arg(at.x())
                       .arg(at.y())
                       .arg(at.width())
                       .arg(at.height())
                       .arg(one.opacity);
        }
    }
    // Sorting makes the result independent of the order of the shapes and of how a series is split
    // into them.
    out.sort();
    return out;
}

} // namespace

namespace QTest {
// QCOMPARE uses this to print list items that differ. The text must be on the heap, hence qstrdup:
// it is freed with delete[] after printing, and the QByteArray behind qPrintable is gone by then.
template <> char *toString(const Seen &one)
{
    QStringList marks;
    for (const QRectF &bar : one.bars)
        marks << QStringLiteral("[%1,%2 %3x%4]").arg(bar.x()).arg(bar.y()).arg(bar.width()).arg(bar.height());
    for (const QPointF &point : one.points)
        marks << QStringLiteral("(%1,%2)").arg(point.x()).arg(point.y());
    return qstrdup(qPrintable(QStringLiteral("%1 %2 @%3 %4")
                                  .arg(one.key, one.days.join(QLatin1Char(',')))
                                  .arg(one.opacity)
                                  .arg(marks.join(QLatin1Char(' ')))));
}
} // namespace QTest

class tst_TrendMorph : public QObject {
    Q_OBJECT

private slots:
    // Halfway: marks on a day drawn before and after move halfway; the rest cross-fades, the old beneath.
    void halfway_data()
    {
        QTest::addColumn<QList<TrendShape>>("from");
        QTest::addColumn<QList<TrendShape>>("to");
        QTest::addColumn<QList<Seen>>("drawn");

        const QStringList week{"06-01", "06-02"};
        // The top is (60 + 20) / 2 = 40 and the height (40 + 80) / 2 = 60, so the foot stays at
        // 100.
        QTest::newRow("bars on the same days move")
            << QList{bars("spend", week, 60)} << QList{bars("spend", week, 20)}
            << QList<Seen>{{"spend", week, 1, {{0, 40, 6, 60}, {10, 40, 6, 60}}, {}}};
        // One bar series can split into three shapes, in the order leaving, staying, arriving. The
        // shared day goes from x = 10 to x = 0, so it is at 5 halfway; the other two keep their
        // place at half opacity.
        QTest::newRow("bars: a day in one only fades")
            << QList{bars("spend", {"06-01", "06-02"}, 60)} << QList{bars("spend", {"06-02", "06-03"}, 20)}
            << QList<Seen>{{"spend", {"06-01"}, 0.5, {{0, 60, 6, 40}}, {}},
                           // 06-02 moves from the second slot to the first.
                           {"spend", {"06-02"}, 1, {{5, 40, 6, 60}}, {}},
                           {"spend", {"06-03"}, 0.5, {{10, 20, 6, 80}}, {}}};
        QTest::newRow("a line on the same days moves")
            << QList{line("roas", week, 80)} << QList{line("roas", week, 20)}
            << QList<Seen>{{"roas", week, 1, {}, {{0, 50}, {10, 50}}}};
        // Unlike bars, a line is not split by day: 06-02 is in both, yet each line fades as a
        // whole.
        QTest::newRow("a line on other days cross-fades")
            << QList{line("roas", week, 80)} << QList{line("roas", {"06-02", "06-03"}, 20)}
            << QList<Seen>{{"roas", week, 0.5, {}, {{0, 80}, {10, 80}}},
                           {"roas", {"06-02", "06-03"}, 0.5, {}, {{0, 20}, {10, 20}}}};
        // The points are equal but the curve through them is not, so two shapes are expected
        // although no point moves.
        QTest::newRow("smoothing switched cross-fades")
            << QList{line("roas", week, 80)} << QList{line("roas", week, 80, false)}
            << QList<Seen>{{"roas", week, 0.5, {}, {{0, 80}, {10, 80}}},
                           {"roas", week, 0.5, {}, {{0, 80}, {10, 80}}}};
        QTest::newRow("bars become a line")
            << QList{bars("spend", week, 60)} << QList{line("spend", week, 60)}
            << QList<Seen>{{"spend", week, 0.5, {{0, 60, 6, 40}, {10, 60, 6, 40}}, {}},
                           {"spend", week, 0.5, {}, {{0, 60}, {10, 60}}}};
        QTest::newRow("a series shown and one hidden")
            << QList{line("spend", week, 80)} << QList{line("revenue", week, 20)}
            << QList<Seen>{{"spend", week, 0.5, {}, {{0, 80}, {10, 80}}},
                           {"revenue", week, 0.5, {}, {{0, 20}, {10, 20}}}};
        // Key and days match, yet this line fades instead of moving, because it starts only partly
        // opaque: the old one is at 0.6 × 0.5 = 0.3 and the new one at 1 × 0.5 = 0.5.
        TrendShape cutShort = line("spend", week, 80);
        cutShort.opacity = 0.6;
        QTest::newRow("a transition cut short fades on from where it was")
            << QList{cutShort} << QList{line("spend", week, 20)}
            << QList<Seen>{{"spend", week, 0.3, {}, {{0, 80}, {10, 80}}},
                           {"spend", week, 0.5, {}, {{0, 20}, {10, 20}}}};
    }

    void halfway()
    {
        QFETCH(QList<TrendShape>, from);
        QFETCH(QList<TrendShape>, to);
        QFETCH(QList<Seen>, drawn);
        QCOMPARE(seen(TrendMorph::between(from, to, 0.5)), drawn);
        // It starts where it was and ends on the new drawing, lines traced through their points.
        QCOMPARE(TrendMorph::between(from, to, 1), to);
        for (const TrendShape &one : TrendMorph::between(from, to, 0.5)) {
            if (one.bar) continue;
            TrendShape traced = one;
            traced.trace();
            QCOMPARE(one.line, traced.line);
        }
        // Compared by marks and not by shapes, since a bar series may already be split at progress
        // 0; equal marks mean that nothing jumps at the start.
        QCOMPARE(marks(TrendMorph::between(from, to, 0)), marks(from));
    }

    // A chart being shown rises from the zero line.
    void flattened()
    {
        const TrendShape shape = line("spend", {"06-01", "06-02"}, 20);
        const TrendShape flat = shape.flattened(90);
        QCOMPARE(flat.points, (QList<QPointF>{{0, 90}, {10, 90}}));
        QCOMPARE(flat.line.boundingRect().height(), 0.0);
        // A flattened bar keeps its x and width and collapses to no height on the given y.
        QCOMPARE(bars("spend", {"06-01"}, 20).flattened(100).bars, QList<QRectF>{QRectF(0, 100, 6, 0)});
    }
};

QTEST_APPLESS_MAIN(tst_TrendMorph)
#include "tst_TrendMorph.moc"
