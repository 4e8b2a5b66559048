/*
 * Checks how flat lists of options are grouped into titled sections, for chart fields and for
 * table columns, and that sections survive a conversion to a variant and back. The data rows write
 * options as short "key@group" strings, which two helpers expand into the real option types.
 * outline() then folds the resulting sections into one line of text to compare with the expected
 * one.
 */
#include "views/FieldSections.h"

#include <QTest>

using Section = FieldSections::Section;

// "Title: key key | Title: key" for a compact comparison.
static QString outline(const QList<Section> &sections)
{
    // No sections give an empty string. A section without items would still print its title and
    // colon, so one that was wrongly kept shows up in the comparison.
    QStringList parts;
    for (const Section &section : sections) {
        QStringList keys;
        for (const FieldSections::Item &item : section.items)
            keys << item.key;
        parts << section.title + QStringLiteral(": ") + keys.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(" | "));
}

static QList<DashboardChart::Option> chartOptions(const QStringList &keyGroupPairs)
{
    QList<DashboardChart::Option> options;
    for (const QString &pair : keyGroupPairs) {
        // Each pair needs an "@", because parts[1] is read without a check. "spend@Ads" yields the
        // values spend, SPEND and Ads.
        const QStringList parts = pair.split(QLatin1Char('@'));
        options.append({parts[0], parts[0].toUpper(), parts[1]});
    }
    return options;
}

static QList<SourcesTablePayload::ColumnOption> columnOptions(const QStringList &keyGroupPairs)
{
    QList<SourcesTablePayload::ColumnOption> options;
    for (const QString &pair : keyGroupPairs) {
        // Same split as in chartOptions(), but for the option type that tableColumns() takes.
        const QStringList parts = pair.split(QLatin1Char('@'));
        options.append({parts[0], parts[0].toUpper(), parts[1]});
    }
    return options;
}

class tst_FieldSections : public QObject {
    Q_OBJECT

private slots:
    void chartFields_data()
    {
        QTest::addColumn<QStringList>("options"); // key@group
        QTest::addColumn<QString>("outline");
        // Ads opens with spend, and clicks joins it later although sales came in between, so a
        // group is never split into two sections.
        QTest::newRow("groups in order of first appearance, options in option order")
            << QStringList{"spend@Ads", "sales@Sales", "clicks@Ads", "roas@Returns", "revenue@Sales"}
            << "Ads: spend clicks | Sales: sales revenue | Returns: roas";
        QTest::newRow("one shared group: a single section")
            << QStringList{"spend@Metrics", "sales@Metrics"} << "Metrics: spend sales";
        QTest::newRow("no options") << QStringList{} << "";
    }
    void chartFields()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, outline);
        QCOMPARE(::outline(FieldSections::chartFields(chartOptions(options))), outline);
    }

    void tableColumns_data()
    {
        QTest::addColumn<QStringList>("options"); // key@group
        QTest::addColumn<QString>("outline");
        // Only the sections have a fixed order. Within one, the options keep theirs: cpl comes
        // before leads because it does so in the input. The titles come from the group ids, such
        // as "ov" giving "ALL".
        QTest::newRow("funnel order and titles, whatever the option order")
            << QStringList{"roas@ov",   "cpl@leads",   "be_rev@be", "clicks@ads",
                           "fe_rev@fe", "leads@leads", "ctr@ads"}
            << "Ads: clicks ctr | Leads: cpl leads | Front End: fe_rev | Back End: be_rev | ALL: roas";
        QTest::newRow("empty sections left out")
            << QStringList{"roas@ov", "ctr@ads"} << "Ads: ctr | ALL: roas";
        // Group ids are case-sensitive: "Ads" is not "ads", so y is dropped along with the unknown
        // group of x.
        QTest::newRow("other groups are not offered")
            << QStringList{"x@extra", "ctr@ads", "y@Ads"} << "Ads: ctr";
        QTest::newRow("only other groups: an empty list") << QStringList{"x@extra", "y@FE"} << "";
    }
    void tableColumns()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, outline);
        QCOMPARE(::outline(FieldSections::tableColumns(columnOptions(options))), outline);
    }

    // The sections travel through QML and back without losing a key or a label.
    void variantRoundTrip()
    {
        const QList<Section> sections =
            FieldSections::chartFields(chartOptions({"spend@Ads", "sales@Sales", "clicks@Ads"}));
        // Compares the lists themselves instead of their outlines, since outline() prints only
        // titles and keys and would miss a lost label.
        QCOMPARE(FieldSections::fromVariant(FieldSections::toVariant(sections)), sections);
    }
};

QTEST_MAIN(tst_FieldSections)
#include "tst_FieldSections.moc"
