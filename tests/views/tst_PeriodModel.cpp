/*
 * Checks how PeriodModel presents the period held in a Store: preset texts, the selected preset,
 * and labels for custom ranges. Most tests set the period on the Store first and then build a
 * model over it; the last goes the other way and selects through the model. init() supplies a new
 * Store each time and waits until it has finished restoring.
 */
#include "FreshStore.h"
#include "views/PeriodModel.h"

#include <QSignalSpy>
#include <QTest>

// The period island over a Store of its own on a private settings file.
class tst_PeriodModel : public QObject {
    Q_OBJECT

    std::unique_ptr<FreshStore> m_fresh;
    // Points into m_fresh, so it is valid only between init() and cleanup().
    Store *m_store = nullptr;

private slots:
    void init()
    {
        m_fresh = std::make_unique<FreshStore>();
        m_store = &m_fresh->store;
        // Restoring must be over before a test sets a period, so that the two can't overlap.
        QTRY_VERIFY(!m_store->restoring());
    }

    void cleanup() { m_fresh.reset(); }

    void presets()
    {
        m_store->setPeriod(QStringLiteral("last_7"));
        // The locale is fixed because the labels would otherwise depend on the machine running the
        // test.
        PeriodModel model(*m_store, QLocale(QStringLiteral("en_US")));
        QStringList texts, labels, selected;
        for (const QVariant &preset : model.presets()) {
            const QVariantMap map = preset.toMap();
            texts << map.value("text").toString();
            labels << map.value("label").toString();
            // Collects every selected key, so two presets marked at once would fail too.
            if (map.value("selected").toBool()) selected << map.value("key").toString();
        }
        QCOMPARE(texts, QStringList({"Today", "Yesterday", "7D", "14D", "30D", "This month", "Last month"}));
        QCOMPARE(labels, QStringList({"Today", "Yesterday", "Last 7 days", "Last 14 days", "Last 30 days",
                                      "This month", "Last month"}));
        QCOMPARE(selected, QStringList{"last_7"});
        QVERIFY(!model.hasCustomRange());
        QCOMPARE(model.accessibleName(), QStringLiteral("More date ranges"));
        QCOMPARE(model.customItemText(), QStringLiteral("Custom range…"));
    }

    void customRange_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("label");
        QTest::newRow("one day") << "custom:2024-03-05:2024-03-05"
                                 << "Mar 5";
        QTest::newRow("two days") << "custom:2024-03-05:2024-03-09"
                                  << "Mar 5 – Mar 9";
        // Parts that don't parse as dates still count as a custom range and are shown unchanged,
        // joined like real days.
        QTest::newRow("unreadable days show as they are") << "custom:soon:later"
                                                          << "soon – later";
    }

    void customRange()
    {
        QFETCH(QString, period);
        QFETCH(QString, label);
        m_store->setPeriod(period);
        PeriodModel model(*m_store, QLocale(QStringLiteral("en_US")));
        QVERIFY(model.hasCustomRange());
        QCOMPARE(model.rangeLabel(), label);
        QCOMPARE(model.accessibleName(), QStringLiteral("Custom range ") + label);
        QCOMPARE(model.customItemText(), QStringLiteral("Edit custom range…"));
        // A custom range leaves no preset marked.
        for (const QVariant &preset : model.presets())
            QVERIFY(!preset.toMap().value("selected").toBool());
    }

    void selectFollowsTheStore()
    {
        PeriodModel model(*m_store, QLocale(QStringLiteral("en_US")));
        QSignalSpy changed(&model, &PeriodModel::changed);
        model.select(QStringLiteral("last_30"));
        QCOMPARE(m_store->period(), QStringLiteral("last_30"));
        QVERIFY(!changed.isEmpty());
    }
};

// No window is needed, but the event loop is: QTRY_VERIFY in init() relies on it.
QTEST_GUILESS_MAIN(tst_PeriodModel)
#include "tst_PeriodModel.moc"
