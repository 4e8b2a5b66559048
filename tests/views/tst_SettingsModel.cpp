/*
 * Checks what the settings views show and what their controls write back. Each test builds its own
 * Rig, puts the Store or the settings file into some state, and reads the rows, options and texts
 * from the SettingsModel. In the other direction it calls the model's setters and picks, then
 * looks at the Store or the settings. The model is read after the state has changed, so the tests
 * also rely on it following the Store and not keeping what it saw when it was built.
 */
#include "../support/TestPaths.h"
#include "FreshStore.h"
#include "records/Payload.h"
#include "settings/Updater.h"
#include "views/SettingsModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// A signed-in Store on an empty settings file, with a model over it.
struct Rig {
    // Members are built in the order they are declared, and model takes fresh.store and updater,
    // so both must stay above it.
    FreshStore fresh;
    Updater updater{{}};
    // The locale is fixed so that expected labels such as "Mar 5" do not depend on the machine.
    SettingsModel model{fresh.store, updater, QLocale(QLocale::English, QLocale::UnitedStates)};
    Store &store = fresh.store;

    // A new Rig is signed out until this is called. Organisations get the ids w1, w2 and so on,
    // and w1 is made the active one, which is why tests find it at index 0.
    void signIn(int organisations = 1)
    {
        store.setUser(
            User{QStringLiteral("u1"), QStringLiteral("ada@example.com"), QStringLiteral("owner"), {}});
        QList<Workspace> all;
        for (int i = 1; i <= organisations; ++i)
            all.append(
                {QStringLiteral("w%1").arg(i), QStringLiteral("Org %1").arg(i), QStringLiteral("owner"), {}});
        store.setWorkspaces(all);
        store.setActiveWorkspaceId(QStringLiteral("w1"));
    }

    // Takes a full payload from the fixture and replaces only its lines. A failed QVERIFY here
    // leaves this helper, not the test that called it, which then runs on without a payload.
    void showLines(const QStringList &lines)
    {
        QFile file(fixturePath(QStringLiteral("records/payload.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        Payload payload = Payload::fromJson(file.readAll());
        payload.lines = lines;
        store.setPayload(payload);
    }
};

// Passing std::nullopt as the line makes a template that leaves the status line alone.
DashboardTemplate dashboard(const QString &id, const QString &name, std::optional<QString> line)
{
    DashboardTemplate t;
    t.id = id;
    t.name = name;
    t.line = std::move(line);
    return t;
}

} // namespace

// The settings views' rows, options and texts as the Store's state decides them.
class tst_SettingsModel : public QObject {
    Q_OBJECT

private slots:
    void storedTabOpens_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first launch") << QVariant() << "General";
        QTest::newRow("menu bar") << QVariant(QStringLiteral("Menu bar")) << "Menu bar";
        QTest::newRow("account") << QVariant(QStringLiteral("Account")) << "Account";
        // A name that is not exactly one of the tabs falls back to General, and case counts.
        QTest::newRow("unknown") << QVariant(QStringLiteral("Billing")) << "General";
        QTest::newRow("wrong case") << QVariant(QStringLiteral("menu bar")) << "General";
        QTest::newRow("empty") << QVariant(QString()) << "General";
    }

    void storedTabOpens()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        Rig rig;
        // An invalid QVariant stands for a first launch, so nothing is written and the key stays
        // absent. The value is stored after the model was built, and tab() must still pick it up.
        if (stored.isValid()) rig.fresh.settings.setValue(QStringLiteral("settingsTab"), stored);
        QCOMPARE(rig.model.tab(), shown);
    }

    void pickedTabIsKept()
    {
        Rig rig;
        QSignalSpy changed(&rig.model, &SettingsModel::changed);
        // The pick has to reach the settings file, come back through tab(), and be signalled so
        // that bound views refresh.
        rig.model.setTab(QStringLiteral("Data"));
        QCOMPARE(rig.fresh.settings.value(QStringLiteral("settingsTab")).toString(), QStringLiteral("Data"));
        QCOMPARE(rig.model.tab(), QStringLiteral("Data"));
        QVERIFY(!changed.isEmpty());
    }

    void tabsInBarOrderWithTheirSymbols()
    {
        QStringList names, symbols;
        // Each tab is a map with a name and a symbol. Their order in the list is checked too,
        // since the bar shows them in that order.
        for (const QVariant &tab : SettingsModel::tabs()) {
            names.append(tab.toMap().value(QStringLiteral("name")).toString());
            symbols.append(tab.toMap().value(QStringLiteral("symbol")).toString());
        }
        QCOMPARE(names, (QStringList{"General", "Menu bar", "Data", "Alerts", "Account"}));
        QCOMPARE(symbols,
                 (QStringList{"gearshape", "menubar.rectangle", "chart.bar", "bell", "person.crop.circle"}));
    }

    // The line picker only makes sense with a choice to make.
    void linePickerNeedsTwoLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("shown");
        QTest::newRow("only the text") << QStringList() << false;
        QTest::newRow("one") << QStringList{"$2.4k 3.21x"} << false;
        QTest::newRow("two") << QStringList{"$2.4k ($310/8) 3.21x", "$2.4k 3.21x"} << true;
    }

    void linePickerNeedsTwoLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, shown);
        Rig rig;
        rig.signIn();
        rig.showLines(lines);
        QCOMPARE(rig.model.showLinePicker(), shown);
        // With no lines only the hidden picker is checked, not what the options hold.
        if (!lines.isEmpty()) QCOMPARE(rig.model.lineOptions(), lines);
    }

    void organisationRowNeedsTwoOrganisations_data()
    {
        QTest::addColumn<int>("organisations");
        QTest::addColumn<bool>("shown");
        QTest::newRow("one") << 1 << false;
        QTest::newRow("two") << 2 << true;
    }

    void organisationRowNeedsTwoOrganisations()
    {
        QFETCH(int, organisations);
        QFETCH(bool, shown);
        Rig rig;
        rig.signIn(organisations);
        // The row appears from two organisations on, because with one there is nothing to switch
        // to.
        QCOMPARE(rig.model.showOrganizationRow(), shown);
        // The window lists them whatever their number.
        QCOMPARE(rig.model.organizationOptions().size(), organisations);
        QCOMPARE(rig.model.organizationIndex(), 0);
    }

    // A template that brings its own line takes the status line out of the user's hands.
    void statusLineFromTemplate_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("source");
        QTest::newRow("template with a line") << "t1"
                                              << "From Growth";
        QTest::newRow("template without one") << "t2"
                                              << "";
        QTest::newRow("web") << "web"
                             << "";
        // Neither "web" nor "t9" is the id of a template in the Store's list, so no template can
        // supply a line. Only t1 does, and its name, Growth, ends up in the text.
        QTest::newRow("template gone") << "t9"
                                       << "";
    }

    void statusLineFromTemplate()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, source);
        Rig rig;
        rig.signIn();
        // Both templates are in the Store before one is chosen by id.
        rig.store.setTemplates(
            {dashboard(QStringLiteral("t1"), QStringLiteral("Growth"), QStringLiteral("{spend}")),
             dashboard(QStringLiteral("t2"), QStringLiteral("Plain"), std::nullopt)});
        rig.store.setDashboardTemplate(chosen);
        QCOMPARE(rig.model.statusLineSource(), source);
    }

    void lineTemplateOptionsReadLabelAndSample()
    {
        Rig rig;
        const QStringList options = rig.model.lineTemplateOptions();
        // There is one option for each of the Store's line templates, in a form that joins the
        // label and a sample with a dash.
        QCOMPARE(options.size(), rig.store.lineTemplates().size());
        QCOMPARE(options.first(), QStringLiteral("Sales — $2.4k ($310/8) 3.21x"));
        QCOMPARE(rig.model.lineTemplateIndex(), 0);
    }

    // A custom period adds one option after the seven presets, labelled like the period control.
    void dateRangeOptions_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("extra");
        QTest::newRow("preset") << "last_7"
                                << "";
        // A custom period carries its first and last day. When they are equal the label shows one
        // date, otherwise both with a dash between.
        QTest::newRow("one day") << "custom:2026-03-05:2026-03-05"
                                 << "Mar 5";
        QTest::newRow("two days") << "custom:2026-03-05:2026-03-06"
                                  << "Mar 5 – Mar 6";
    }

    void dateRangeOptions()
    {
        QFETCH(QString, period);
        QFETCH(QString, extra);
        Rig rig;
        rig.store.setPeriod(period);
        const QStringList presets{"Today",        "Yesterday",  "Last 7 days", "Last 14 days",
                                  "Last 30 days", "This month", "Last month"};
        QCOMPARE(rig.model.dateRangeOptions(), extra.isEmpty() ? presets : presets + QStringList{extra});
        // last_7 is the third preset, hence 2, and a custom period comes after the seven presets,
        // hence 7. Another preset row in the data would need its own expected index.
        QCOMPARE(rig.model.dateRangeIndex(), extra.isEmpty() ? 2 : 7);
        // Keys and options run in parallel, so the index of the shown label must also find the
        // period's key.
        QCOMPARE(rig.model.dateRangeKeys().at(rig.model.dateRangeIndex()), period);
    }

    void templateSyncRowFollowsTheSetting_data()
    {
        // The setting has three states: on, off, and not known yet, when there is no row to show.
        QTest::addColumn<std::optional<bool>>("sync");
        QTest::addColumn<QString>("help");
        QTest::newRow("unknown") << std::optional<bool>() << "";
        QTest::newRow("on") << std::optional<bool>(true)
                            << "Web, iPhone and this computer show the same dashboard template";
        QTest::newRow("off") << std::optional<bool>(false)
                             << "This computer keeps its own dashboard template";
    }

    void templateSyncRowFollowsTheSetting()
    {
        QFETCH(std::optional<bool>, sync);
        QFETCH(QString, help);
        Rig rig;
        rig.signIn();
        // An unknown setting is never applied, so the Store stays as it was after sign-in.
        if (sync) rig.store.applyTemplateSync(TemplateSyncSetting{*sync, std::nullopt});
        QCOMPARE(rig.model.showTemplateSync(), sync.has_value());
        if (sync) QCOMPARE(rig.model.templateSyncHelp(), help);
        // Checked in all three states, as the window's text must not name another platform.
        QVERIFY(!rig.model.windowTemplateSyncSubtitle().contains(QStringLiteral("Mac")));
    }

    void signedOut()
    {
        Rig rig;
        QVERIFY(!rig.model.connected());
        QVERIFY(!rig.model.hasUser());
        QCOMPARE(rig.model.userEmail(), QString());
        // The server address can be set before anyone has signed in, and goes straight to the
        // Store.
        rig.model.setServerURL(QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(rig.store.serverURL(), QStringLiteral("http://127.0.0.1:9"));
        // The same model now has to report the user, without being built again.
        rig.signIn();
        QVERIFY(rig.model.connected());
        QCOMPARE(rig.model.userEmail(), QStringLiteral("ada@example.com"));
    }

    // Picks go to the Store by position; a position outside the list changes nothing.
    void picksReachTheStore()
    {
        Rig rig;
        rig.signIn();
        rig.showLines({QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(SettingsModel::refreshOptions(),
                 (QStringList{"1 min", "5 min", "15 min", "30 min", "60 min"}));
        // A fresh Store starts at 5 minutes, the second option.
        QCOMPARE(rig.model.refreshIndex(), 1);
        rig.model.pickRefresh(2);
        QCOMPARE(rig.store.refreshMinutes(), 15);
        // Five options have positions 0 to 4, so 5 is the first one outside and the 15 minutes
        // stay.
        rig.model.pickRefresh(5);
        QCOMPARE(rig.store.refreshMinutes(), 15);
        rig.model.pickLine(1);
        QCOMPARE(rig.store.lineIndex(), 1);
        rig.model.pickLine(2);
        QCOMPARE(rig.store.lineIndex(), 1);
    }

    void maxLengthStaysInItsRange_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("kept");
        QTest::newRow("inside") << 55 << 55;
        // The range runs from 10 to 120. A value outside is moved to the nearest end and not
        // refused: 5 becomes 10, and 200 becomes 120.
        QTest::newRow("below") << 5 << 10;
        QTest::newRow("above") << 200 << 120;
    }

    void maxLengthStaysInItsRange()
    {
        QFETCH(int, asked);
        QFETCH(int, kept);
        Rig rig;
        rig.model.setMaxLength(asked);
        QCOMPARE(rig.store.maxLength(), kept);
        // The text shows the length that was kept, not the one asked for.
        QCOMPARE(rig.model.maxLengthText(), QString::number(kept) + QStringLiteral(" characters"));
    }

    void automaticUpdatesDefaultOn()
    {
        Rig rig;
        // Nothing is stored yet, so an absent key reads as on.
        QVERIFY(rig.model.automaticallyUpdate());
        rig.model.setAutomaticallyUpdate(false);
        // toBool() gives false for an absent key as well. The check after it tells the two apart,
        // because the model reads an absent key as on.
        QCOMPARE(rig.fresh.settings.value(QStringLiteral("SUAutomaticallyUpdate")).toBool(), false);
        QVERIFY(!rig.model.automaticallyUpdate());
    }
};

QTEST_MAIN(tst_SettingsModel)
#include "tst_SettingsModel.moc"
