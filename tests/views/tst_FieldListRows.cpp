/*
 * Checks how sections of fields become a flat list of rows for a search text, a selection and an
 * optional limit on how many may be selected. rows_data() supplies the cases, and rows() turns the
 * result into short strings with marks(), so that a whole list compares in one step. The same
 * cases also check that matching() and rows() agree on when nothing is left.
 */
#include "views/FieldListRows.h"

#include <QTest>

using Row = FieldListRows::Row;

// Two sections of chart fields.
static QList<FieldSections::Section> sections()
{
    // The key "cpc" does not occur in its label "Cost per Click", which lets a case tell a search
    // by label from one by key.
    return {
        {"Ads", {{"spend", "Ad Spend"}, {"clicks", "Clicks"}, {"cpc", "Cost per Click"}}},
        {"Sales", {{"revenue", "Revenue"}, {"sales", "Sales"}}},
    };
}

// "#Title" for a section; a field as "x" checked, "-" unchecked, "/" unchecked and disabled, "!" checked
// and disabled, then its key.
static QStringList marks(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &row : rows) {
        if (row.kind == Row::Section) {
            out << QStringLiteral("#") + row.label;
            continue;
        }
        // Checked is tested first, then enabled, so all four combinations get their own sign. No
        // expected list holds "!", so a checked row that came back disabled would fail the
        // comparison.
        const QString mark = row.checked   ? (row.enabled ? QStringLiteral("x") : QStringLiteral("!"))
                             : row.enabled ? QStringLiteral("-")
                                           : QStringLiteral("/");
        out << mark + row.key;
    }
    return out;
}

// Gives k0 up to k(count - 1). None of these is a key in sections(), so they fill the selection
// without checking a row.
static QStringList keys(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("k%1").arg(i);
    return list;
}

class tst_FieldListRows : public QObject {
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("limit"); // 0: none
        QTest::addColumn<QStringList>("marks");

        QTest::newRow("empty query: everything")
            << "" << QStringList{"spend", "sales"} << 0
            << QStringList{"#Ads", "xspend", "-clicks", "-cpc", "#Sales", "-revenue", "xsales"};
        // "Cost per Click" contains the text as well, so cpc is listed next to clicks.
        QTest::newRow("capitals match any case; a section without matches is hidden")
            << "CLICK" << QStringList{} << 0 << QStringList{"#Ads", "-clicks", "-cpc"};
        QTest::newRow("matches inside a label")
            << "venu" << QStringList{} << 0 << QStringList{"#Sales", "-revenue"};
        QTest::newRow("matches the label, not the key") << "cpc" << QStringList{} << 0 << QStringList{};
        // Being selected does not keep a row in the list: spend is hidden when its label does not
        // match.
        QTest::newRow("nothing matches") << "zzz" << QStringList{"spend"} << 0 << QStringList{};
        // 15 filler keys plus spend make 16 selected, which leaves room for one more under 17.
        QTest::newRow("one below the limit: all can be pressed")
            << "" << keys(15) + QStringList{"spend"} << 17
            << QStringList{"#Ads", "xspend", "-clicks", "-cpc", "#Sales", "-revenue", "-sales"};
        // The same 16 now reach the limit. spend stays enabled so that it can still be unchecked,
        // which is the way back below the limit.
        QTest::newRow("at the limit: only checked rows can be pressed")
            << "" << keys(15) + QStringList{"spend"} << 16
            << QStringList{"#Ads", "xspend", "/clicks", "/cpc", "#Sales", "/revenue", "/sales"};
        // The limit is compared with the whole selection, not with the checked rows: here no row
        // is checked, yet all are disabled.
        QTest::newRow("keys without an item count too")
            << "" << keys(16) << 16
            << QStringList{"#Ads", "/spend", "/clicks", "/cpc", "#Sales", "/revenue", "/sales"};
        QTest::newRow("no limit: never full")
            << "" << keys(40) << 0
            << QStringList{"#Ads", "-spend", "-clicks", "-cpc", "#Sales", "-revenue", "-sales"};
    }
    void rows()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, selected);
        QFETCH(int, limit);
        QFETCH(QStringList, marks);
        // Zero in the data becomes an empty optional, as a limit of 0 passed on as a number would
        // not mean "none".
        const std::optional<int> max = limit > 0 ? std::optional(limit) : std::nullopt;
        const QList<Row> rows =
            FieldListRows::rows(sections(), query, selected, max, QLocale(QStringLiteral("en_US")));
        // The local variable from QFETCH hides the function of the same name, hence the leading
        // colons.
        QCOMPARE(::marks(rows), marks);
        QCOMPARE(FieldListRows::matching(sections(), query, QLocale(QStringLiteral("en_US"))).isEmpty(),
                 marks.isEmpty());
    }

    void placeholder()
    {
        // The title goes into the middle of the phrase, so its capital T becomes small.
        QCOMPARE(
            FieldListRows::placeholder(QStringLiteral("Table columns"), QLocale(QStringLiteral("en_US"))),
            QStringLiteral("Search table columns"));
    }
};

QTEST_MAIN(tst_FieldListRows)
#include "tst_FieldListRows.moc"
