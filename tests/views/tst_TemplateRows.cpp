/*
 * Checks how a list of dashboard templates becomes the rows of a picker: the user's templates and
 * the built-in ones under their headings, then a final Web row. The list from six() goes through
 * TemplateRows::rows() with a query, a chosen id and a locale, and the tests compare titles,
 * details and the current mark. The chosen id need not exist; it then counts as Web, in the rows
 * as well as in the tool tip.
 */
#include "views/TemplateRows.h"

#include <QTest>

using Row = TemplateRows::Row;

// Leaves builtIn unset, not false, for a user's template, so the row builder has to treat a
// missing flag as the user's own.
static DashboardTemplate make(const QString &id, const QString &name, bool builtIn,
                              std::optional<QString> line = {}, QList<QList<QString>> rows = {})
{
    DashboardTemplate t;
    t.id = id;
    t.name = name;
    t.builtIn = builtIn ? std::optional(true) : std::nullopt;
    t.line = line;
    t.rows = rows;
    return t;
}

// Three of the user's and three built-in templates.
static QList<DashboardTemplate> six()
{
    return {
        make("u1", "Agency view", false, "{spend} {roas.2}x"),
        make("u2", "Lead funnel", false, std::nullopt, {{"spend", "leads"}, {"cpl", "appts", "shows"}}),
        make("u3", "Ecommerce", false),
        make("b1", "Sales", true, std::nullopt, {{"spend"}}),
        make("b2", "Leads", true),
        make("b3", "Profit", true),
    };
}

// Flattens rows to their titles, with # before a section heading, so that order, headings and
// entries can be compared as one list.
static QStringList titles(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &row : rows)
        out << (row.kind == Row::Section ? QStringLiteral("#") + row.title : row.title);
    return out;
}

class tst_TemplateRows : public QObject {
    Q_OBJECT

private slots:
    void search()
    {
        // The search field appears from six templates on; five are still too few.
        QVERIFY(!TemplateRows::showsSearch(six().mid(0, 5)));
        QVERIFY(TemplateRows::showsSearch(six()));
    }

    void rows_data()
    {
        QTest::addColumn<QList<DashboardTemplate>>("templates");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("titles");

        QTest::newRow("no query: both sections and Web")
            << six() << ""
            << QStringList{"#YOUR TEMPLATES", "Agency view", "Lead funnel", "Ecommerce", "#BUILT-IN",
                           "Sales",           "Leads",       "Profit",      "Web"};
        QTest::newRow("query filters both sections, any case, and hides Web")
            << six() << "LEAD" << QStringList{"#YOUR TEMPLATES", "Lead funnel", "#BUILT-IN", "Leads"};
        // The query may match inside a name: "fit" is found in "Profit". No name of the user's
        // holds it, so that heading goes too.
        QTest::newRow("a section without matches draws nothing")
            << six() << "fit" << QStringList{"#BUILT-IN", "Profit"};
        QTest::newRow("nothing matches") << six() << "zzz" << QStringList{};
        QTest::newRow("no templates: Web alone") << QList<DashboardTemplate>{} << "" << QStringList{"Web"};
    }
    void rows()
    {
        QFETCH(QList<DashboardTemplate>, templates);
        QFETCH(QString, query);
        QFETCH(QStringList, titles);
        // The fetched titles variable hides the helper of the same name, hence the leading colons.
        QCOMPARE(::titles(TemplateRows::rows(templates, query, QStringLiteral("web"),
                                             QLocale(QStringLiteral("en_US")))),
                 titles);
    }

    // Matching folds case the user's way: a dotted capital I matches a Turkish dotted i.
    void localeCase()
    {
        // Default Unicode lowering turns İ into i plus a combining dot, which would keep "izmir"
        // from matching; Turkish rules give a plain i.
        const QList<DashboardTemplate> list{make("t", "İzmir", false)};
        QCOMPARE(
            TemplateRows::matches(list, QStringLiteral("izmir"), QLocale(QStringLiteral("tr_TR"))).size(), 1);
    }

    void details()
    {
        const QList<Row> rows =
            TemplateRows::rows(six(), {}, QStringLiteral("u2"), QLocale(QStringLiteral("en_US")));
        // Row 0 is the heading, so the user's templates start at 1. A template's own line wins as
        // detail; otherwise the cards are counted over its rows, 2 + 3 = 5 for u2 and 0 for a
        // template without rows.
        QCOMPARE(rows[1].detail, QStringLiteral("{spend} {roas.2}x"));
        QCOMPARE(rows[2].detail, QStringLiteral("5 cards"));
        QCOMPARE(rows[3].detail, QStringLiteral("0 cards"));
        QCOMPARE(rows.last().detail, QStringLiteral("Your dashboard's cards"));
        QCOMPARE(rows.last().id, QStringLiteral("web"));
        QVERIFY(rows[2].current);
        QVERIFY(!rows.last().current);
        QCOMPARE(std::count_if(rows.cbegin(), rows.cend(), [](const Row &r) { return r.current; }), 1);
    }

    void current_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("a template") << "b1"
                                    << "b1"
                                    << "Dashboard template: Sales";
        QTest::newRow("web") << "web"
                             << "web"
                             << "Dashboard template: Web";
        QTest::newRow("unknown id reads as Web") << "gone"
                                                 << "web"
                                                 << "Dashboard template: Web";
    }
    void current()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, id);
        QFETCH(QString, toolTip);
        QCOMPARE(TemplateRows::currentId(six(), chosen), id);
        QCOMPARE(TemplateRows::toolTip(six(), chosen), toolTip);
        // The fallback to Web must reach the rows too: with the id "gone" it is the Web row that
        // is marked.
        const QList<Row> rows = TemplateRows::rows(six(), {}, chosen, QLocale(QStringLiteral("en_US")));
        const auto marked = std::find_if(rows.cbegin(), rows.cend(), [](const Row &r) { return r.current; });
        QVERIFY(marked != rows.cend());
        QCOMPARE(marked->id, id);
    }

    void syncDetail()
    {
        QCOMPARE(TemplateRows::syncDetail(true), QStringLiteral("Same template on web, iPhone and desktop"));
        QCOMPARE(TemplateRows::syncDetail(false), QStringLiteral("This computer keeps its own template"));
    }
};

QTEST_GUILESS_MAIN(tst_TemplateRows)
#include "tst_TemplateRows.moc"
