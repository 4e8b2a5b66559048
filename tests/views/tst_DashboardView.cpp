/*
 * Drives the dashboard in its real popup window with mouse, keys and wheel, and checks what is
 * drawn: tiles, source tables, menus, the custom range form, pickers, loading states and how the
 * popup resizes. A test first fills the store that init() made, then calls show(), which builds
 * the QML engine, the tray item and the controller around that store; lookups by object name or by
 * shown text work only after that. Changes are read back from the store or from the items on
 * screen. Tests that need a request in flight swap in a store that talks to a local server holding
 * its answers. cleanup() takes everything down and fails the test if QML gave a warning.
 */
#include "../support/QuickProbes.h"
#include "../support/TestPaths.h"
#include "../support/Tickers.h"
#include "LogoHost.h"
#include "app/MenuBarController.h"
#include "app/Popover.h"
#include "app/PopupFrame.h"
#include "backend/API.h"
#include "backend/SnapshotClient.h"
#include "platform/StatusItem.h"
#include "records/Payload.h"
#include "state/Store.h"
#include "views/AppState.h"
#include "views/DashboardModel.h"
#include "views/FunnelSourcesTable.h"
#include "views/SectionMorph.h"
#include "views/SourcesFunnelTableModel.h"
#include "views/StatusColors.h"
#include "views/Symbols.h"
#include "views/Theme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

// The QML modules are linked in as static plugins. Without these imports nothing refers to them,
// and the engine would not find the modules at run time.
Q_IMPORT_QML_PLUGIN(Marlowfin_AppPlugin)
Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

Q_DECLARE_METATYPE(std::optional<TrendChartDisplay>)

namespace {

QJsonObject fixturePayload()
{
    // qFatal ends the whole run, as without the fixture no test here could tell anything useful.
    QFile file(fixturePath(QStringLiteral("records/payload.json")));
    if (!file.open(QIODevice::ReadOnly)) qFatal("payload fixture missing");
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The fixture's tiles plus a budget tile and two return tiles with fixed thresholds.
Payload dashboardPayload(bool partial = false)
{
    // The tiles are added to the JSON and go through Payload::fromJson, so they are read the same
    // way as tiles from the service.
    QJsonObject json = fixturePayload();
    QJsonObject dashboard = json.value(QStringLiteral("dashboard")).toObject();
    QJsonArray tiles = dashboard.value(QStringLiteral("tiles")).toArray();
    // The change of 1234 percent is there to go past what a tile has room for: it is shown as
    // ">999%".
    tiles.append(QJsonObject{
        {"key", "budget"},
        {"label", "Budget"},
        {"accent", false},
        {"value", "$3,800"},
        {"caption", "Monthly budget"},
        {"budget", QJsonObject{{"percent", 64}, {"spent", "$2,412"}, {"left", "$1,388"}}},
        {"delta",
         QJsonObject{{"kind", "change"}, {"direction", "up"}, {"percent", 1234}, {"tone", "positive"}}}});
    tiles.append(
        QJsonObject{{"key", "paidFeRoas"},
                    {"label", "Paid FE ROAS"},
                    {"value", "0.72x"},
                    {"accent", false},
                    {"delta", QJsonObject{{"kind", "change"}, {"direction", "down"}, {"percent", 0.04}}}});
    tiles.append(QJsonObject{
        {"key", "funnel_fe_roas"},
        {"label", "FE ROAS"},
        {"value", "1.34x"},
        {"accent", false},
        {"delta",
         QJsonObject{{"kind", "change"}, {"direction", "up"}, {"percent", 9.96}, {"tone", "positive"}}}});
    dashboard.insert(QStringLiteral("tiles"), tiles);
    dashboard.insert(QStringLiteral("partial"), partial);
    // With both source tables gone the popup keeps its plain width of 600 and draws nothing under
    // the tiles. Tests that want a table set one themselves.
    dashboard.remove(QStringLiteral("sourcesTable"));
    dashboard.remove(QStringLiteral("sources"));
    json.insert(QStringLiteral("dashboard"), dashboard);
    return Payload::fromJson(QJsonDocument(json).toJson());
}

SourcesTablePayload sourcesTable()
{
    QFile file(fixturePath(QStringLiteral("records/sources-table.json")));
    if (!file.open(QIODevice::ReadOnly)) qFatal("sources table fixture missing");
    return SourcesTablePayload::fromJson(file.readAll());
}

// The drawn width of the funnel table now, before the row positioner's next layout pass.
// The pinned columns and the sections, side by side.
qreal drawnWidth(QQuickItem *table)
{
    // Adds up the children's own widths, because the container takes on their sum only at its next
    // layout. While sections are moving its width would lag a frame behind. Without the container
    // the result is 0.
    qreal width = 0;
    const auto *columns = table->findChild<QQuickItem *>(QStringLiteral("tableColumns"));
    for (QQuickItem *child : columns ? columns->childItems() : QList<QQuickItem *>())
        width += child->width();
    return width;
}

AdAccount account(const QString &id, const QString &name, const QString &platform, const QString &label)
{
    return {id, name, platform, label};
}

DashboardTemplate dashboardTemplate(const QString &id, const QString &name, bool builtIn, int cards)
{
    DashboardTemplate t;
    t.id = id;
    t.name = name;
    // The flag is set only for built-in templates and otherwise keeps its default, as with a
    // template of the user's own.
    if (builtIn) t.builtIn = true;
    QList<QString> keys;
    // The keys only need to differ, as it is their number that matters: 3 cards give one row of
    // k0, k1 and k2.
    for (int i = 0; i < cards; ++i)
        keys << QStringLiteral("k%1").arg(i);
    t.rows = {keys};
    return t;
}

// Chart fields in two groups, two of them charted.
DashboardChart pickerChart(std::optional<TrendChartDisplay> display = std::nullopt)
{
    DashboardChart chart;
    chart.options = {{"spend", "Ad Spend", "Spend"},
                     {"cpc", "Cost per Click", "Spend"},
                     {"sales", "Sales", "Results"},
                     {"revenue", "Revenue", "Results"},
                     {"roas", "ROAS", "Results"}};
    // Two of the five options start out picked, one in each group, so a test can both remove a
    // field and add one.
    chart.selected = {"spend", "sales"};
    chart.data.display = display;
    chart.palettes = {{"default", "Default", {"#4f8cff"}}, {"warm", "Warm", {"#ff6a3d", "#ffb03d"}}};
    return chart;
}

// Column options in four of the funnel's sections and one the picker does not offer.
SourcesTablePayload pickerTable()
{
    SourcesTablePayload table;
    table.fromDay = QStringLiteral("2025-03-08");
    table.toDay = QStringLiteral("2025-03-14");
    table.totals = {
        QStringLiteral("total"), QStringLiteral("Total"), QStringLiteral("total"), {}, {}, {}, {}, {}, {}};
    // The third value is the section an option belongs to. "extra" is not one of the funnel's
    // sections, so "Hidden Column" must not turn up in the picker.
    table.columnOptions = QList<SourcesTablePayload::ColumnOption>{
        {"spend", "Spend", "ads"},
        {"clicks", "Link Clicks", "ads"},
        {"cpc", "Cost per Click", "ads"},
        {"leads", "Lead Count", "leads"},
        {"cpl", "Cost per Lead", "leads"},
        {"fe_revenue", "FE Revenue", "fe"},
        {"roas", "ROAS", "ov"},
        {"secret", "Hidden Column", "extra"},
    };
    // The picked columns show as checked rows; the other options are offered unchecked.
    table.picked = QList<QString>{"spend", "clicks", "leads"};
    return table;
}

} // namespace

using namespace QuickProbes;

// The dashboard in the popup as the app shows it: the real popup window, sized and placed by the
// shell, over a Store of its own with a private settings file.
// A service that takes requests and holds them unanswered until released, then answers each with
// a 503, so a refresh stays running exactly as long as a test needs it to.
class HeldService : public QTcpServer {
public:
    HeldService()
    {
        // One signal can stand for several waiting connections, so the loop takes them until none
        // is left. The sockets are children of the server, which is how release() finds them again
        // and how they are freed with it.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }

    void release()
    {
        // The flag goes up first, since answer() sends nothing while it is down. Requests that
        // arrive after this are answered as soon as they are complete, straight from readyRead.
        m_released = true;
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            answer(socket);
    }

private:
    void answer(QTcpSocket *socket)
    {
        // Answer only whole requests, so the client never sees its request cut short.
        QByteArray &request = m_requests[socket];
        // A request can come in several pieces, so the bytes are gathered for each socket until
        // the blank line after the headers and then the whole body are there.
        request += socket->readAll();
        const qsizetype headerEnd = request.indexOf("\r\n\r\n");
        // While the requests are held the bytes stay in the buffer, and release() calls this again
        // with nothing new to read.
        if (!m_released || headerEnd < 0) return;
        qsizetype length = 0;
        // Header names may come in any case, so the line is lowered before the comparison; 15 is
        // the length of "content-length:". A request without that header has no body, and the
        // length stays 0.
        for (const QByteArray &line : request.left(headerEnd).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        // The 4 is the blank line itself. With the headers ending at 120 and a body of 30 bytes,
        // the request is whole from 154 bytes on.
        if (request.size() < headerEnd + 4 + length) return;
        // Emptied before the reply, so the next request on the same connection starts clean, and a
        // socket without a waiting request gets no answer when release() goes over them.
        request.clear();
        socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
                      "Content-Length: 2\r\n\r\n{}");
    }

    // Never goes back down: a service that has been released answers to its end, and a test that
    // needs to hold requests makes a new one.
    bool m_released = false;
    QHash<QTcpSocket *, QByteArray> m_requests;
};

class tst_DashboardView : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared so that each object comes after those it is built on: the network below the
    // settings, then the store, its state, and the controller last. The controller holds
    // references to the state, the tray item and the engine, so it has to go before them.
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<SnapshotClient> m_snapshots;
    std::unique_ptr<API> m_api;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<StatusItem> m_item;
    std::unique_ptr<MenuBarController> m_controller;
    // QML warnings gathered since init(). A broken binding does not stop the page from loading, so
    // cleanup() turns them into a failure.
    QList<QString> m_warnings;

    // The controller is made in show(), so this and the lookups built on it must not be used
    // before.
    QQuickWindow *window() const { return m_controller->panel(); }

    // Follows QObject parents and not the visual tree, and gives null when nothing has the name.
    // Where several items share one, as the two "dayEditor" items do, look inside a named parent
    // instead.
    QQuickItem *find(const char *name) const
    {
        return window()->contentItem()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    // A Qt Quick popup is a QObject and not an item, so find() would not return it. This also
    // serves for other objects that are no items, such as the funnel table's model.
    QObject *popover(const char *name) const
    {
        return window()->contentItem()->findChild<QObject *>(QString::fromLatin1(name));
    }

    // Every item showing exactly `text`, popovers included.
    QList<QQuickItem *> texts(const QString &text) const
    {
        QList<QQuickItem *> items, found;
        // Walks all items, those scrolled away or hidden too, so a match here does not mean the
        // text can be seen; shownText() narrows it down.
        allItems(window()->contentItem(), items);
        for (QQuickItem *item : items) {
            // Buttons and input fields have a "text" property as well. The class name keeps them
            // out, so a label is counted once and not again for the control around it.
            const QVariant value = item->property("text");
            if (value.isValid() && value.toString() == text &&
                item->metaObject()->className() == QByteArray("QQuickText"))
                found.append(item);
        }
        return found;
    }

    // Gives the first match with some part in view, or null. Tests use the null to say that a text
    // is not on screen, and retry while one is still to appear.
    QQuickItem *shownText(const QString &text) const
    {
        for (QQuickItem *item : texts(text)) {
            if (!shownRect(item).isEmpty()) return item;
        }
        return nullptr;
    }

    // The first item up from `item` (itself included) whose type name starts with `type` or whose object
    // name is `type`.
    static QQuickItem *up(QQuickItem *item, const char *type)
    {
        // A type written in QML gets a class name with a generated ending, so only its start is
        // compared. A null item falls straight through to null, which lets a caller pass on a text
        // that was not found.
        for (; item; item = item->parentItem()) {
            if (QByteArray(item->metaObject()->className()).startsWith(type) ||
                item->objectName() == QLatin1String(type))
                return item;
        }
        return nullptr;
    }

    // The popover's panel lies wholly inside the window.
    bool popoverInsideWindow(QObject *panel) const
    {
        // The popup has no place in the scene itself, but its background does. "opened" turns true
        // only when the opening transition is over, so the rectangle is not measured while the
        // panel is still moving.
        auto *background = panel->property("background").value<QQuickItem *>();
        if (!background || !panel->property("opened").toBool()) return false;
        const QRectF rect =
            background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
        return QRectF(0, 0, window()->width(), window()->height()).contains(rect);
    }

    void type(const QString &text)
    {
        // Sends one key press per character through the window to whatever has the focus.
        // Characters outside Latin-1 have no value here, so the text must do without them.
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }

    // The click goes to the window at the item's centre and not to the item, so it lands on
    // whatever lies on top there, as a real click does. The item must not be null.
    void click(QQuickItem *item) { QTest::mouseClick(window(), Qt::LeftButton, {}, centre(item)); }

    // Opens the custom range form through the range menu; `form` is its popover, checked inside the window.
    void openRangeForm(QObject *&form)
    {
        // The menu entry reads "Edit custom range…" only while a custom period is selected, and
        // "Custom range…" otherwise, so callers set a custom period before show().
        click(find("rangeButton"));
        QQuickItem *item = nullptr;
        // The assignment inside the condition repeats the lookup on each try, as the entry exists
        // only once the menu is open, and keeps the item for the click.
        QTRY_VERIFY((item = shownText(QStringLiteral("Edit custom range…"))));
        click(item);
        // The form goes out through the parameter because the checks leave by a plain return and
        // need a void function. They leave this helper only, which is why callers look at
        // currentTestFailed() before they go on.
        form = popover("customRangePopover");
        QTRY_VERIFY(popoverInsideWindow(form));
    }

    void makeStore(API *api)
    {
        // Taken down from the user to the used: the controller refers to the state and the state
        // to the store. The shared pointer is cleared before its state goes, so nothing can reach
        // a deleted one.
        m_controller.reset();
        AppState::setShared(nullptr);
        m_state.reset();
        m_store.reset();
        m_store.reset(new Store({m_settings.get(), nullptr, api}));
        // The data below must come after the restore, or the restore could still change what was
        // just set.
        QTRY_VERIFY(!m_store->restoring());
        m_state.reset(new AppState(*m_store));
        AppState::setShared(m_state.get());

        Store &store = *m_store;
        store.setUser(
            User{QStringLiteral("u1"), QStringLiteral("ada@example.com"), QStringLiteral("owner"), {}});
        // Two organisations, so the header's menu has something to switch to; the first is made
        // active below.
        store.setWorkspaces(
            {{QStringLiteral("w1"), QStringLiteral("acme Outdoors"), QStringLiteral("owner"), {}},
             {QStringLiteral("w2"), QStringLiteral("Borealis"), QStringLiteral("member"), {}}});
        store.setActiveWorkspaceId(QStringLiteral("w1"));
        // Two platforms, with two accounts on Meta and one on Google Ads: enough to see one
        // account of a platform picked while its neighbour is not.
        store.setAccounts({account("f1", "Acme Brand", "facebook", "Meta"),
                           account("f2", "Acme Retargeting", "facebook", "Meta"),
                           account("g1", "Acme Search", "google_ads", "Google Ads")});
        // Three templates of the user's own and three built in. "Lead funnel" and "Leads" share
        // their first letters across the two kinds, which the search test relies on.
        store.setTemplates(
            {dashboardTemplate("u1", "Agency view", false, 4),
             dashboardTemplate("u2", "Lead funnel", false, 5), dashboardTemplate("u3", "Ecommerce", false, 6),
             dashboardTemplate("b1", "Sales", true, 4), dashboardTemplate("b2", "Leads", true, 3),
             dashboardTemplate("b3", "Profit", true, 2)});
        // The same period as the fixture's figures, so the page shows them as current and not as
        // another period being loaded.
        store.setPeriod(QStringLiteral("last_7"));
        store.setPayload(dashboardPayload());
        // Ten minutes back, which the footer shows as "Updated 10m ago".
        store.setUpdatedAt(QDateTime::currentDateTimeUtc().addSecs(-600));
    }

    // A service that holds its requests: a save stays in flight with its change on screen.
    void silentService(HeldService &silent)
    {
        // Without a port the system picks a free one, so runs side by side do not collide;
        // serverPort() tells which.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // Each of these keeps a pointer to the one before, so they are made in this order and go
        // the other way round in cleanup().
        m_network.reset(new QNetworkAccessManager);
        m_snapshots.reset(new SnapshotClient(m_network.get(), m_dir.filePath(QStringLiteral("snapshots")),
                                             m_settings.get()));
        m_api.reset(new API(m_network.get(), m_snapshots.get()));
        // Nothing listens there: the restore at launch gives up at once.
        m_settings->setValue(QStringLiteral("serverURL"), QStringLiteral("http://127.0.0.1:9"));
        // This replaces the store that init() made. Charts, tables and other data a test needs
        // have to be set after silentService(), or they would be lost with the old store.
        makeStore(m_api.get());
        // Written as the file holds it: changing the address in the settings would sign the user out.
        m_settings->setValue(QStringLiteral("serverURL"),
                             QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        m_store->setUpdatedAt(QDateTime::currentDateTimeUtc()); // nothing stale: opening starts nothing
    }

    // Answers the requests still waiting on the held service, and waits for their outcome.
    void hangUp(HeldService &silent)
    {
        // The 503 ends the refresh as a failure, which is enough to bring loading back to false.
        // The service is a local of the test, so this has to run before it goes out of scope.
        silent.release();
        QTRY_VERIFY(!m_store->loading());
    }

    // The three pickers at the foot of the dashboard page, as a card's header holds them.
    void showPickers()
    {
        show();
        QQuickItem *page = find("dashboardPage");
        QQmlComponent component(m_engine.get());
        // The empty Item takes up the spare width and pushes the three buttons to the right. The
        // object names are given here so that find() can tell the buttons apart.
        component.setData("import QtQuick\n"
                          "import QtQuick.Layouts\n"
                          "import Marlowfin.Views\n"
                          "RowLayout {\n"
                          "    Layout.fillWidth: true\n"
                          "    Item { Layout.fillWidth: true }\n"
                          "    ChartFieldsMenu { objectName: \"chartFieldsMenu\" }\n"
                          "    TableColumnsMenu { objectName: \"tableColumnsMenu\" }\n"
                          "    ChartSettingsMenu { objectName: \"chartSettingsMenu\" }\n"
                          "}\n",
                          QUrl());
        auto *row = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(row, qPrintable(component.errorString()));
        // The QObject parent deletes the row with the page and lets find() reach it; the visual
        // parent puts it on screen and into the page's layout. Either one alone would not do.
        row->setParent(page);
        row->setParentItem(page);
        // Laid out below the footer, in a window grown to hold them.
        QTRY_VERIFY(row->y() > 0);
        // The popup grows to take the new row in, so the position of a button is final only once
        // the row is in view and the frame has stopped moving.
        QTRY_VERIFY(fullyShown(row));
        QTRY_VERIFY(!m_controller->frame()->animating());
    }

    // Opens a picker by a click on its button; `panel` is its popover, checked inside the window.
    void openPicker(const char *menu, const char *popoverName, QObject *&panel)
    {
        QQuickItem *button = find(menu);
        QVERIFY(button);
        click(button);
        // Looked up under its own button, because the chart field and table column pickers both
        // call their popover "fieldMenuPopover", and a search from the window could return the
        // wrong one.
        panel = button->findChild<QObject *>(QString::fromLatin1(popoverName));
        QVERIFY(panel);
        QTRY_VERIFY(popoverInsideWindow(panel));
        // Under its button, the window grown to hold it, not pushed up over the button.
        auto *background = panel->property("background").value<QQuickItem *>();
        // Compares the top of the panel with the bottom of the button, both in scene coordinates.
        // This is retried, as the panel can move down only when the window has grown.
        QTRY_VERIFY(background->mapToScene({}).y() > button->mapToScene({0, button->height()}).y());
        // Checked again because the panel may have moved since the first time, and must not have
        // left the window by doing so.
        QTRY_VERIFY(popoverInsideWindow(panel));
    }

    // The text item showing exactly `text` inside the popover `panel`, when one is on screen.
    static QQuickItem *shownIn(QObject *panel, const char *text)
    {
        // Starts from the panel's content, since words such as "Spend" and "ROAS" also stand on
        // the tiles behind it.
        QList<QQuickItem *> items;
        allItems(panel->property("contentItem").value<QQuickItem *>(), items);
        for (QQuickItem *item : items) {
            if (item->metaObject()->className() == QByteArray("QQuickText") &&
                item->property("text").toString() == QString::fromUtf8(text) && !shownRect(item).isEmpty())
                return item;
        }
        return nullptr;
    }

    QQuickItem *checkRow(QObject *panel, const char *label) const
    {
        // Null while the label is not in view, so a test can wait for the row. Look it up again
        // after a click, as the row may have been made anew.
        return up(shownIn(panel, label), "CheckRow");
    }

    // Opens the popup under a tray item near the top left of the screen, as a click on the item does.
    void show()
    {
        // A new engine for every popup: the QML of one test cannot leave state behind for the
        // next.
        m_engine.reset(new QQmlEngine);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Connected before the controller loads any QML, so warnings from the loading itself are
        // caught too.
        connect(m_engine.get(), &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
            for (const QQmlError &w : warnings)
                m_warnings << w.toString();
        });
        m_item.reset(new StatusItem);
        m_controller.reset(new MenuBarController(*m_state, *m_item, *m_engine));
        // wait() counts only a signal that comes while it waits, so the popup has to be revealed
        // from the event loop after show() has returned.
        QSignalSpy revealed(m_controller.get(), &MenuBarController::revealed);
        m_controller->show(QRect(40, 0, 24, 24));
        QVERIFY(revealed.wait());
        QVERIFY(QTest::qWaitForWindowActive(window()));
        // Until the opening animation is over the items are still on the move, and clicks and
        // measured positions would be off.
        QTRY_VERIFY(!m_controller->frame()->animating());
    }

private slots:
    void init()
    {
        m_warnings.clear();
        // Day fields and dates follow the default locale. Fixing it makes March 5 read "3/5/2024"
        // on any machine.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        // The folder lives as long as the test class, so each test opens the same file again, and
        // clear() drops what the last one wrote.
        m_settings.reset(new QSettings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
        m_settings->clear();
        // Logos resolve against the service; nothing listens there, so no test reaches the real one.
        m_settings->setValue(QStringLiteral("serverURL"), QStringLiteral("http://127.0.0.1:9"));
        // Without an API the store has nothing to send requests with; tests that need one call
        // silentService(), which makes the store anew.
        makeStore(nullptr);
    }

    void cleanup()
    {
        // The window and its QML go first, while the engine, the state and the store they use are
        // still there. Then each object goes before the ones it was built on.
        m_controller.reset();
        m_item.reset();
        m_engine.reset();
        AppState::setShared(nullptr);
        m_state.reset();
        m_store.reset();
        m_api.reset();
        m_snapshots.reset();
        m_network.reset();
        // Comes last, so that warnings given while the views are taken down count as well.
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join(QLatin1Char('\n'))));
    }

    void tilesAndDeltas()
    {
        show();
        // Signed in without a sources table the popup is 600 wide; the page sits 16 inside it.
        QCOMPARE(window()->width(), 600);
        // The width of 600 less 16 on either side.
        QCOMPARE(find("dashboardPage")->width(), 568.0);

        // One text for each thing the page has to show: the header, a tile's value, change and
        // caption, the parts of the budget tile and the footer. fullyShown() also fails on a text
        // that is cut off.
        for (const char *text : {"acme Outdoors",
                                 "7D",
                                 "Spend",
                                 "$2,412",
                                 "13%",
                                 "vs May 25 – May 31",
                                 "Sales",
                                 "8",
                                 "ROAS",
                                 "3.21x",
                                 "CAC",
                                 "$310",
                                 "Budget",
                                 "$3,800",
                                 "$2,412 spent",
                                 "64%",
                                 "$1,388 left",
                                 ">999%",
                                 "Paid FE ROAS",
                                 "0.72x",
                                 "FE ROAS",
                                 "1.34x",
                                 "Updated 10m ago",
                                 "Dashboard",
                                 "Quit"})
            QVERIFY2(fullyShown(shownText(QString::fromUtf8(text))), text);

        // Four tiles to a line: the fifth starts the next one.
        const qreal first = shownText("Spend")->mapToScene({}).y();
        // Equal heights in the scene mean the same line of tiles. "Spend" is the first tile, and
        // these three complete the line.
        for (const char *label : {"Sales", "ROAS", "CAC"})
            QCOMPARE(shownText(label)->mapToScene({}).y(), first);
        // More than 40 lower, so it stands on a line of its own and is not just set a little lower
        // within the first.
        QVERIFY(shownText("Budget")->mapToScene({}).y() > first + 40);

        // However narrow a tile, nothing it shows spills over its edges into the next one.
        QList<QQuickItem *> items;
        allItems(window()->contentItem(), items);
        for (QQuickItem *tile : items) {
            if (tile->objectName() != QLatin1String("tile")) continue;
            const QRectF bounds = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
            QList<QQuickItem *> inside;
            allItems(tile, inside);
            for (QQuickItem *item : inside) {
                const QByteArray type = item->metaObject()->className();
                // By the start of the class name, so types derived in QML count too. Other items,
                // such as layouts and mouse areas, draw nothing and may reach over the edge.
                if (!type.startsWith("QQuickText") && !type.startsWith("QQuickRectangle")) continue;
                if (shownRect(item).isEmpty()) continue;
                const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                // Half a pixel of slack on each side allows for rounding in the layout. The
                // message names the item and its tile, as many pairs are checked in one go.
                QVERIFY2(
                    bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect),
                    qPrintable(QLatin1String(item->metaObject()->className()) + QLatin1Char(' ') +
                               item->property("text").toString() + QLatin1String(" spills out of ") +
                               tile->property("info").toMap().value(QStringLiteral("label")).toString()));
            }
        }

        // Return tiles take the colour of their thresholds: 0.72x is below 0.8, 1.34x is above 1.2.
        QCOMPARE(shownText("0.72x")->property("color").value<QColor>(), StatusColors::red);
        QCOMPARE(shownText("1.34x")->property("color").value<QColor>(), StatusColors::green);
        // dashboardPayload() marks the figures as complete unless told otherwise, so the notice
        // must stay away here.
        QVERIFY(!shownText(DashboardModel::partialText));
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR), QStringLiteral("dashboard-tiles.png")));
    }

    // A template layout places the budget tile beside spend, the sections it lists dropped.
    void budgetTileByTemplate()
    {
        // Of the first row "sources" is dropped, which leaves budget and spend side by side; of
        // the second "chart" is dropped, which leaves ROAS alone below them. The keys that are
        // dropped must leave no gap between the others.
        DashboardTemplate t = dashboardTemplate("u9", "Budget first", false, 2);
        t.layout =
            QList<DashboardTemplate::LayoutRow>{{2, {"budget", "sources", "spend"}}, {2, {"chart", "roas"}}};
        m_store->setTemplates({t});
        // Selected before show(), so the page is laid out by this template from its first frame.
        m_store->setDashboardTemplate(QStringLiteral("u9"));
        show();
        QQuickItem *budget = shownText("Budget");
        QQuickItem *spend = shownText("Spend");
        QQuickItem *roas = shownText("ROAS");
        QVERIFY(budget && spend && roas);
        QCOMPARE(spend->mapToScene({}).y(), budget->mapToScene({}).y());
        // Beside it by more than 100, so the two are tiles next to each other and not one lying
        // over the other.
        QVERIFY(spend->mapToScene({}).x() > budget->mapToScene({}).x() + 100);
        QVERIFY(roas->mapToScene({}).y() > budget->mapToScene({}).y() + 40);
        for (const char *text : {"$2,412 spent", "64%", "$1,388 left"})
            QVERIFY2(fullyShown(shownText(text)), text);
        // Tiles the layout does not list are not shown.
        for (const char *text : {"Sales", "CAC", "Paid FE ROAS"})
            QVERIFY2(!shownText(text), text);
        QVERIFY(
            saveScreenshot(window(), besideTest(SCREENSHOTS_DIR), QStringLiteral("dashboard-budget.png")));
    }

    // Names and messages from the service show exactly as they came, never read as markup: an image
    // tag in an account's name must not make the app fetch it.
    void serviceTextsShowAsTyped_data()
    {
        // Each row puts the same raw text in a different place where the service decides what is
        // shown.
        QTest::addColumn<QString>("where");
        QTest::newRow("organization name") << "organization";
        QTest::newRow("ad account name") << "account";
        QTest::newRow("template name") << "template";
        QTest::newRow("tile label") << "tile";
        QTest::newRow("source name") << "source";
        QTest::newRow("error from the service") << "error";
    }
    void serviceTextsShowAsTyped()
    {
        QFETCH(QString, where);
        LogoHost host;
        QVERIFY(host.isListening());
        {
            // A real image of one red pixel, so the request from the comparison text further down
            // gets a valid answer and QML has nothing to warn about.
            QImage pixel(1, 1, QImage::Format_ARGB32);
            pixel.fill(Qt::red);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            pixel.save(&buffer, "PNG");
            host.serve("/guessed.png", {bytes});
        }
        // Any reading as markup would give itself away: the image would be fetched, the tags would
        // vanish and "&amp;" would turn into "&".
        const QString raw =
            QStringLiteral("<img src=\"http://127.0.0.1:%1/p.png\"><b>A&amp;B</b>").arg(host.serverPort());

        if (where == QLatin1String("organization")) {
            m_store->setWorkspaces(
                {{QStringLiteral("w1"), raw, QStringLiteral("owner"), {}},
                 {QStringLiteral("w2"), QStringLiteral("Borealis"), QStringLiteral("member"), {}}});
        } else if (where == QLatin1String("account")) {
            m_store->setAccounts({account("f1", raw, "facebook", "Meta"),
                                  account("g1", "Acme Search", "google_ads", "Google Ads")});
        } else if (where == QLatin1String("template")) {
            m_store->setTemplates(
                {dashboardTemplate("u1", raw, false, 4), dashboardTemplate("u2", "Lead funnel", false, 5),
                 dashboardTemplate("u3", "Ecommerce", false, 6), dashboardTemplate("b1", "Sales", true, 4),
                 dashboardTemplate("b2", "Leads", true, 3), dashboardTemplate("b3", "Profit", true, 2)});
        } else if (where == QLatin1String("error")) {
            m_store->setError(raw);
        } else {
            QJsonObject json = fixturePayload();
            QJsonObject dashboard = json.value(QStringLiteral("dashboard")).toObject();
            // With the funnel table gone the page falls back to the simple table, which draws its
            // rows from "sources", where the raw name is put below.
            dashboard.remove(QStringLiteral("sourcesTable"));
            if (where == QLatin1String("tile")) {
                QJsonArray tiles = dashboard.value(QStringLiteral("tiles")).toArray();
                QJsonObject tile = tiles.first().toObject();
                tile.insert(QStringLiteral("label"), raw);
                // QJsonArray and QJsonObject hand out copies, so each changed part has to be put
                // back into the one around it, from the tile up to the dashboard.
                tiles.replace(0, tile);
                dashboard.insert(QStringLiteral("tiles"), tiles);
            } else {
                QJsonObject sources = dashboard.value(QStringLiteral("sources")).toObject();
                QJsonArray rows = sources.value(QStringLiteral("rows")).toArray();
                QJsonObject row = rows.first().toObject();
                row.insert(QStringLiteral("name"), raw);
                rows.replace(0, row);
                sources.insert(QStringLiteral("rows"), rows);
                dashboard.insert(QStringLiteral("sources"), sources);
            }
            json.insert(QStringLiteral("dashboard"), dashboard);
            m_store->setPayload(Payload::fromJson(QJsonDocument(json).toJson()));
        }
        show();
        // These two names stand only in lists that open from a button; the others are on the page
        // as it comes up.
        if (where == QLatin1String("account") || where == QLatin1String("template")) {
            const bool accounts = where == QLatin1String("account");
            click(find(accounts ? "accountsButton" : "templateButton"));
            QTRY_VERIFY(popoverInsideWindow(popover(accounts ? "accountsPopover" : "templatesPopover")));
        }

        QQuickItem *text = nullptr;
        QTRY_VERIFY((text = shownText(raw)));
        // The "text" property holds the raw string even when it is drawn as markup, so finding the
        // text proves little. It is the format that tells how it is drawn.
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));

        // A text left to guess its format does fetch the image: once it has, the views had their
        // chance to ask for theirs too.
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nText { property string shown; text: shown }", QUrl());
        // Asks for "/guessed.png" where the views would ask for "/p.png", so the path shows who
        // made the request.
        std::unique_ptr<QObject> guessing(component.createWithInitialProperties(
            {{QStringLiteral("shown"),
              QString(raw).replace(QLatin1String("/p.png"), QLatin1String("/guessed.png"))}}));
        QVERIFY2(guessing, qPrintable(component.errorString()));
        // The visual parent brings it into the scene; it stays owned by the smart pointer.
        qobject_cast<QQuickItem *>(guessing.get())->setParentItem(window()->contentItem());
        QTRY_VERIFY(!host.requests.isEmpty());
        QTRY_COMPARE(host.requests.first().path, QByteArray("/guessed.png"));
        // The one request belongs to the comparison text. A view that had read its text as markup
        // would have added one for "/p.png", most likely before this one.
        QCOMPARE(host.requests.size(), 1);
        // Removed while the window still stands, so the item leaves the scene in good order.
        guessing.reset();
    }

    void partialNotice()
    {
        // Replaces the complete figures from makeStore() with the same ones marked as partial.
        m_store->setPayload(dashboardPayload(true));
        show();
        QQuickItem *notice = shownText(DashboardModel::partialText);
        QVERIFY(notice);
        QVERIFY(fullyShown(notice));
        QCOMPARE(notice->property("color").value<QColor>(), StatusColors::orange);
        // Above the tiles.
        QVERIFY(notice->mapToScene({}).y() < shownText("Spend")->mapToScene({}).y());
        QVERIFY(
            saveScreenshot(window(), besideTest(SCREENSHOTS_DIR), QStringLiteral("dashboard-partial.png")));
    }

    // A dashboard with only the simple sources table shows it under the tiles; a row's name expands it.
    void simpleSourcesTable()
    {
        QJsonObject json = fixturePayload();
        QJsonObject dashboard = json.value(QStringLiteral("dashboard")).toObject();
        // The fixture has both kinds of table. Without this one the page has only the plain
        // "sources" to draw.
        dashboard.remove(QStringLiteral("sourcesTable"));
        json.insert(QStringLiteral("dashboard"), dashboard);
        m_store->setPayload(Payload::fromJson(QJsonDocument(json).toJson()));
        show();
        QQuickItem *table = find("simpleSourcesTable");
        QVERIFY(table);
        // Every shown text of the table reading `text`, top to bottom.
        const auto allInTable = [this, table](const char *text) {
            // "Spend" and "ROAS" also stand on the tiles, so a text counts only when the table is
            // among its parents and it can be seen whole.
            QList<QQuickItem *> found;
            for (QQuickItem *item : texts(QString::fromUtf8(text))) {
                if (up(item, "simpleSourcesTable") == table && fullyShown(item)) found.append(item);
            }
            // Sorted from top to bottom, so that for a figure shown twice the first match is the
            // row's and the second the one in the totals.
            std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
                return a->mapToScene({}).y() < b->mapToScene({}).y();
            });
            return found;
        };
        // value(0) gives null for an empty list, so the result can be used directly as a
        // condition.
        const auto inTable = [&](const char *text) { return allInTable(text).value(0); };
        for (const char *text : {"Source", "Spend", "ROAS", "Meta", "$1,200", "2.50x", "Total"})
            QVERIFY2(inTable(text), text);
        // The children start out closed; the click on their parent further down opens them.
        QVERIFY(!inTable("Spring sale"));
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR),
                               QStringLiteral("sources-simple-table.png")));
        // Under the tiles, inside the popup's width.
        QVERIFY(inTable("Source")->mapToScene({}).y() > shownText("CAC")->mapToScene({}).y() + 20);
        QVERIFY(table->mapRectToScene(QRectF(0, 0, table->width(), table->height())).right() <=
                window()->width());
        // The row and the totals carry the same figures here: each in its column, right-aligned under
        // its header, on its own line.
        const auto right = [](QQuickItem *item) { return item->mapToScene({item->width(), 0}).x(); };
        const auto top = [](QQuickItem *item) { return item->mapToScene({}).y(); };
        for (const char *value : {"$1,200", "2.50x"}) {
            const QList<QQuickItem *> cells = allInTable(value);
            // One in the row of "Meta" and one in the totals. A different number would make the
            // comparisons of single cells below meaningless.
            QCOMPARE(cells.size(), 2);
            // The comparison with a QByteArray goes by content; two char pointers would be
            // compared by address.
            QCOMPARE(right(cells[0]), right(inTable(value == QByteArray("$1,200") ? "Spend" : "ROAS")));
            QCOMPARE(right(cells[1]), right(cells[0]));
            QCOMPARE(top(cells[0]), top(inTable("Meta")));
            QCOMPARE(top(cells[1]), top(inTable("Total")));
        }

        click(inTable("Meta"));
        // The rows open under their parent, and the popup grows to hold them.
        QTRY_VERIFY(inTable("Spring sale") && inTable("Other") && inTable("$1,000") && inTable("Total") &&
                    top(inTable("Meta")) < top(inTable("Spring sale")) &&
                    top(inTable("Spring sale")) < top(inTable("Other")) &&
                    top(inTable("Other")) < top(inTable("Total")));
        // "Quit" stands at the foot of the popup, so seeing it whole means the window has grown by
        // the rows that opened.
        QTRY_VERIFY(fullyShown(shownText("Quit")));
        // Nested rows are indented under their parent.
        QVERIFY(inTable("Spring sale")->mapToScene({}).x() > inTable("Meta")->mapToScene({}).x());
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR),
                               QStringLiteral("sources-simple-table-expanded.png")));

        // The same name closes the row again, so a click has to toggle and not just open.
        click(inTable("Meta"));
        QTRY_VERIFY(!inTable("Spring sale"));
    }

    // Each source shows its channel's symbol in the channel's colour; a remainder row is muted.
    void simpleSourcesSymbols()
    {
        QJsonObject json = fixturePayload();
        QJsonObject dashboard = json.value(QStringLiteral("dashboard")).toObject();
        dashboard.remove(QStringLiteral("sourcesTable"));
        // Every source gets the same two figures, as only its symbol and colour matter here. An
        // empty channel leaves the key out altogether, as for a remainder row.
        const auto source = [](const char *id, const char *name, const char *channel, bool rest = false) {
            QJsonObject row{
                {"id", id}, {"name", name}, {"rest", rest}, {"values", QJsonArray{"$1", "1.00x"}}};
            if (*channel) row.insert("channel", channel);
            return row;
        };
        QJsonObject sources = dashboard.value(QStringLiteral("sources")).toObject();
        sources.insert(QStringLiteral("rows"),
                       QJsonArray{source("fb", "Facebook", "facebook"), source("g", "Google", "google_ads"),
                                  source("organic", "Organic", "organic_search"),
                                  source("ai", "ChatGPT", "ai"), source("mail", "Newsletter", "email"),
                                  source("rest", "Everything else", "", true)});
        dashboard.insert(QStringLiteral("sources"), sources);
        json.insert(QStringLiteral("dashboard"), dashboard);
        m_store->setPayload(Payload::fromJson(QJsonDocument(json).toJson()));
        show();

        struct Expected {
            const char *name;
            const char *symbol;
            QColor tint;
        };
        // Covers the two channels with a colour of their own, channels drawn in the muted or the
        // accent colour, and a row without a channel, which falls back to the globe.
        const Expected rows[] = {{"Facebook", "f.square.fill", QColor::fromRgbF(0.09f, 0.47f, 0.95f)},
                                 {"Google", "g.circle.fill", QColor::fromRgbF(0.98f, 0.74f, 0.02f)},
                                 {"Organic", "leaf.fill", Theme::muted},
                                 {"ChatGPT", "sparkles", Theme::accent},
                                 {"Newsletter", "envelope.fill", Theme::muted},
                                 {"Everything else", "globe", Theme::muted}};
        for (const Expected &row : rows) {
            QQuickItem *name = shownText(QString::fromUtf8(row.name));
            QVERIFY2(fullyShown(name), row.name);
            // The name's row: chevron, the symbol in its frame, the name.
            QQuickItem *frame = name->parentItem()->childItems().value(1);
            // value(1) gives null when the row has fewer children, so a changed build of the row
            // fails here and does not crash.
            QVERIFY(frame && frame->childItems().size() == 1);
            QQuickItem *symbol = frame->childItems().first();
            QVERIFY2(!shownRect(symbol).isEmpty(), row.name);
            QCOMPARE(symbol->property("text").toString(), Symbols::glyph(QString::fromUtf8(row.symbol)));
            // rgba() brings both colours to 8 bits a channel. The expected ones are made from
            // fractions, and a direct comparison could fail on rounding or on how the colour is
            // stored.
            QCOMPARE(symbol->property("color").value<QColor>().rgba(), row.tint.rgba());
        }
        // The name of a remainder row is muted like its symbol, while that of a real source keeps
        // the normal text colour.
        QCOMPARE(shownText("Everything else")->property("color").value<QColor>().rgba(), Theme::muted.rgba());
        QCOMPARE(shownText("Facebook")->property("color").value<QColor>().rgba(), Theme::foreground.rgba());
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR),
                               QStringLiteral("sources-simple-table-channels.png")));
    }

    // Without a funnel table or simple sources, nothing is drawn where the table goes.
    void noSourcesNoTable()
    {
        // dashboardPayload() has removed both kinds of table, so the store that init() filled is
        // already the case wanted here.
        show();
        QVERIFY(!shownText("Total"));
        QVERIFY(!find("simpleSourcesTable")->isVisible());
    }

    void loadingSkeleton()
    {
        // The payload and its time are both taken away, as at a first launch. The loading flag is
        // set by hand; no request is behind it.
        m_store->setPayload(std::nullopt);
        m_store->setUpdatedAt(std::nullopt);
        m_store->setLoading(true);
        show();
        QVERIFY(!find("periodIsland")->isVisible());
        // Disabled while a load runs, so a second refresh cannot be started on top of it.
        QVERIFY(!find("refreshButton")->isEnabled());
        QVERIFY(!shownText("Spend"));
        QVERIFY(
            saveScreenshot(window(), besideTest(SCREENSHOTS_DIR), QStringLiteral("dashboard-loading.png")));
        // Nothing else would end this load, as there is no request whose answer could do it.
        m_store->setLoading(false);
    }

    void hiddenData()
    {
        show();
        // Taken before hiding, as the measure for the comparison: sharpness has no fixed scale and
        // means something only against the same area with the same content.
        const QImage shown = figuresImage();
        m_store->setHideData(true);
        QTRY_VERIFY(figuresImage() != shown);
        // Still there, so the layout does not jump, but smeared past reading.
        const QImage hidden = figuresImage();
        // An area of a single colour has a sharpness of 0, so anything above it means that
        // something is still drawn there.
        QVERIFY2(sharpness(hidden) > 0, "the hidden figures vanished");
        // Hidden figures may keep less than half the edges: with 600 shown, 299 passes and 300
        // does not.
        QVERIFY2(sharpness(hidden) * 2 < sharpness(shown),
                 qPrintable(QStringLiteral("sharpness %1 hidden against %2 shown")
                                .arg(sharpness(hidden))
                                .arg(sharpness(shown))));
        QCOMPARE(find("hideDataButton")->property("symbol").toString(), QStringLiteral("eye.slash"));
        // The title could carry a figure too, so while the data is hidden it shows the product
        // name alone.
        QCOMPARE(m_store->title(), Store::productName);
        QVERIFY(
            saveScreenshot(window(), besideTest(SCREENSHOTS_DIR), QStringLiteral("dashboard-hidden.png")));
        click(find("hideDataButton"));
        QTRY_VERIFY(!m_store->hideData());
    }

    QImage figuresImage()
    {
        // Stands among the slots but is not run as a test, as Qt Test calls only slots that return
        // nothing and take no arguments.
        QQuickItem *figures = find("figures");
        const QRectF area = figures->mapRectToScene(QRectF(0, 0, figures->width(), figures->height()));
        // Item positions are in logical pixels, the grabbed image in those of the device. At a
        // ratio of 2 an area of 100 by 40 at (16, 50) is cut out as 200 by 80 at (32, 100).
        const qreal ratio = window()->effectiveDevicePixelRatio();
        return window()->grabWindow().copy(
            QRect((area.topLeft() * ratio).toPoint(), (area.size() * ratio).toSize()));
    }

    // The mean brightness step between neighbouring pixels, in hundredths: text is all hard edges, a
    // smear has none.
    static int sharpness(const QImage &image)
    {
        // One grey byte for each pixel, so a step between neighbours is a plain difference from 0
        // to 255 whatever the colours were.
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        qint64 steps = 0;
        for (int y = 0; y < grey.height(); ++y) {
            const uchar *line = grey.constScanLine(y);
            for (int x = 1; x < grey.width(); ++x)
                steps += std::abs(line[x] - line[x - 1]);
        }
        // A line of 0, 200, 0 has steps of 400 over two gaps, which gives 100 * 400 / 2 = 20000.
        // The lower bound of 1 avoids a division by zero when the image is a single column or
        // empty.
        return int(100 * steps / std::max<qint64>(1, qint64(grey.width() - 1) * grey.height()));
    }

    void workspaceMenu()
    {
        show();
        click(find("workspaceButton"));
        QObject *menu = popover("workspaceMenu");
        QTRY_VERIFY(popoverInsideWindow(menu));
        QQuickItem *other = nullptr;
        // "Borealis" is not the active organisation, so its name can only come from the open menu.
        QTRY_VERIFY((other = shownText("Borealis")));
        QVERIFY(fullyShown(other));
        QCOMPARE(texts("acme Outdoors").size(), 2); // the header and the menu
    }

    void periodMenu()
    {
        show();
        click(find("rangeButton"));
        QObject *menu = popover("periodMenu");
        QTRY_VERIFY(popoverInsideWindow(menu));
        // With the period at "last_7" the last entry reads "Custom range…", the form without
        // "Edit".
        for (const char *text : {"Today", "Yesterday", "Last 7 days", "Last 14 days", "Last 30 days",
                                 "This month", "Last month", "Custom range…"})
            QVERIFY2(fullyShown(shownText(QString::fromUtf8(text))), text);
        // The selected period has its checkmark, the others keep the room for one.
        QCOMPARE(shownText("Last 7 days")->parentItem()->childItems().first()->opacity(), 1.0);
        // An opacity of 0 keeps the checkmark's place in the row, so the labels line up whichever
        // is selected; hiding the item would let its label slide to the left.
        QCOMPARE(shownText("Last 30 days")->parentItem()->childItems().first()->opacity(), 0.0);
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR), QStringLiteral("period-menu.png")));

        // A single click both selects the period and closes the menu, with nothing to confirm.
        click(shownText("Last 30 days"));
        QCOMPARE(m_store->period(), QStringLiteral("last_30"));
        QTRY_VERIFY(!menu->property("visible").toBool());
    }

    // The form opens from the menu; keys go to its start field, Return applies.
    void customRangeByKeys()
    {
        // A custom period has to be in place before the popup opens: it gives the menu its "Edit"
        // entry and the form its two days.
        m_store->setPeriod(QStringLiteral("custom:2024-03-05:2024-03-09"));
        show();
        QVERIFY(fullyShown(shownText("Mar 5 – Mar 9")));
        QObject *form = nullptr;
        openRangeForm(form);
        if (QTest::currentTestFailed()) return;
        // Both day fields name their input "dayEditor", so each is reached through the field
        // around it.
        QQuickItem *start = find("startField")->findChild<QQuickItem *>("dayEditor");
        QQuickItem *end = find("endField")->findChild<QQuickItem *>("dayEditor");
        QCOMPARE(start->property("text").toString(), QStringLiteral("3/5/2024"));
        QCOMPARE(end->property("text").toString(), QStringLiteral("3/9/2024"));
        // The focus comes to the start field by itself once the form is open. The keys below go to
        // the window and rely on it.
        QTRY_VERIFY(start->hasActiveFocus());

        // Down goes one day back and Up one day on: the start moves from March 5 to March 4, and
        // two presses move the end from March 9 to March 11.
        QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(start->property("text").toString(), QStringLiteral("3/4/2024"));
        QTest::keyClick(window(), Qt::Key_Tab);
        QVERIFY(end->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_Up);
        QTest::keyClick(window(), Qt::Key_Up);
        QCOMPARE(end->property("text").toString(), QStringLiteral("3/11/2024"));
        QTest::keyClick(window(), Qt::Key_Return);
        // The key holds both days as yyyy-MM-dd, whatever way the fields show them.
        QCOMPARE(m_store->period(), QStringLiteral("custom:2024-03-04:2024-03-11"));
        QTRY_VERIFY(!form->property("visible").toBool());
        // Return belongs to the form alone here and must not reach the popup, which stays open.
        QVERIFY(window()->isVisible());
    }

    void customRangeTyped_data()
    {
        // What is typed goes into the start field; the end stays at March 9 in every row.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("period"); // what Return sends; empty: nothing
        QTest::addColumn<QString>("error");
        QTest::newRow("a day months back") << "11/20/2023"
                                           << "custom:2023-11-20:2024-03-09"
                                           << "";
        QTest::newRow("two-digit year") << "1/2/24"
                                        << "custom:2024-01-02:2024-03-09"
                                        << "";
        // Only the beginning of the message is given, since the rest is an example of how to type
        // a day.
        QTest::newRow("not a day: the text stays for fixing")
            << "Nov 20"
            << "" << QString::fromUtf8("“Nov 20” is not a date: type it like ");
    }

    void customRangeTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, period);
        QFETCH(QString, error);
        m_store->setPeriod(QStringLiteral("custom:2024-03-05:2024-03-09"));
        show();
        QObject *form = nullptr;
        openRangeForm(form);
        if (QTest::currentTestFailed()) return;
        QQuickItem *start = find("startField")->findChild<QQuickItem *>("dayEditor");
        QTRY_VERIFY(start->hasActiveFocus());

        // With everything selected, the first character typed replaces the day that was there.
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier); // select all
        type(typed);
        QTest::keyClick(window(), Qt::Key_Return);
        // Rows with a day to send are done once it is applied and the form has closed; what
        // follows is for text that is not a day.
        if (!period.isEmpty()) {
            QCOMPARE(m_store->period(), period);
            QTRY_VERIFY(!form->property("visible").toBool());
            return;
        }
        // Nothing is applied, neither a guess nor a part of the range, and the form stays open
        // with the text just as it was typed.
        QCOMPARE(m_store->period(), QStringLiteral("custom:2024-03-05:2024-03-09"));
        QVERIFY(form->property("visible").toBool());
        QCOMPARE(start->property("text").toString(), typed);
        QQuickItem *message = find("rangeError");
        QVERIFY(message->property("text").toString().startsWith(error));
        // The form has to make room for the message first, so both this and the check of the
        // panel's place are retried.
        QTRY_VERIFY(fullyShown(message));
        QTRY_VERIFY(popoverInsideWindow(form));

        // Escape from the day field closes the form, and only the form.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!form->property("visible").toBool());
        QVERIFY(window()->isVisible());
        QCOMPARE(m_store->period(), QStringLiteral("custom:2024-03-05:2024-03-09"));
    }

    void customRangeCalendar()
    {
        m_store->setPeriod(QStringLiteral("custom:2024-03-05:2024-03-09"));
        show();
        // Opens the form through the property, without the way through the menu, which
        // customRangeByKeys() already covers.
        find("periodIsland")->setProperty("customOpen", true);
        QObject *form = popover("customRangePopover");
        QTRY_VERIFY(popoverInsideWindow(form));
        click(find("startField")->findChild<QQuickItem *>("calendarButton"));
        QQuickItem *title = find("calendarTitle");
        QTRY_VERIFY(fullyShown(title));
        // The calendar opens at the month of the day in the field and not at the current one.
        QCOMPARE(title->property("text").toString(), QStringLiteral("March 2024"));
        QTRY_VERIFY(popoverInsideWindow(form));
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR),
                               QStringLiteral("custom-range-calendar.png")));

        // Two months back, then the 12th.
        click(find("previousMonth"));
        click(find("previousMonth"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("January 2024"));
        QQuickItem *twelfth = nullptr;
        // texts() also finds a "12" that is hidden or stands elsewhere on the page, so only one
        // seen whole inside the month grid may be clicked.
        for (QQuickItem *text : texts(QStringLiteral("12"))) {
            if (fullyShown(text) && up(text, "monthGrid")) twelfth = text;
        }
        QVERIFY(twelfth);
        click(twelfth);
        // Picking a day closes the calendar and fills the field, but the range takes effect only
        // with the apply button below.
        QTRY_VERIFY(!find("calendar")->isVisible());
        QCOMPARE(find("startField")->findChild<QQuickItem *>("dayEditor")->property("text").toString(),
                 QStringLiteral("1/12/2024"));
        click(find("applyButton"));
        // Only the start has changed, from March 5 to January 12; the end is sent as it was.
        QCOMPARE(m_store->period(), QStringLiteral("custom:2024-01-12:2024-03-09"));
        QTRY_VERIFY(!form->property("visible").toBool());
    }

    // Escape closes the open popover and only that; with none open it closes the popup.
    void escapeClosesThePopoverFirst()
    {
        show();
        // Counts how often the popup itself is asked to close, which tells an Escape taken by the
        // list from one that went through to the window.
        QSignalSpy cancelled(m_controller->popover(), &Popover::cancelled);
        click(find("accountsButton"));
        QObject *panel = popover("accountsPopover");
        QTRY_VERIFY(popoverInsideWindow(panel));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!panel->property("visible").toBool());
        QVERIFY(window()->isVisible());
        // The first Escape was used up by the list. Had it gone further, the whole popup would
        // have closed with it.
        QCOMPARE(cancelled.size(), 0);
        // The button has to notice that its list was closed by a key, or it would go on looking
        // pressed.
        QVERIFY(!find("accountsButton")->property("open").toBool());

        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!window()->isVisible());
        QCOMPARE(cancelled.size(), 1);
    }

    void accountsWithPlatform()
    {
        // Picks a whole platform and no single account, so the accounts under it count as included
        // without being picked themselves.
        m_store->setPlatformIds(QStringLiteral("facebook"));
        show();
        click(find("accountsButton"));
        QObject *panel = popover("accountsPopover");
        QTRY_VERIFY(popoverInsideWindow(panel));
        for (const char *text : {"All accounts", "Meta", "All of Meta", "Acme Brand", "Acme Retargeting",
                                 "Google Ads", "All of Google Ads", "Acme Search"})
            QTRY_VERIFY2(fullyShown(shownText(text)), text);
        // Looks the row up each time, so the checks after the click read the row as it is then.
        const auto row = [this](const char *label) { return up(shownText(label), "CheckRow"); };
        // The picked platform's accounts show checked and dimmed; the others plain.
        QVERIFY(row("All of Meta")->property("checked").toBool());
        QVERIFY(row("Acme Brand")->property("checked").toBool());
        QVERIFY(row("Acme Brand")->property("dimmed").toBool());
        QVERIFY(!row("Acme Search")->property("checked").toBool());
        QVERIFY(!row("All accounts")->property("checked").toBool());
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR), QStringLiteral("accounts-list.png")));

        // Picking one account narrows the platform down to it: "Acme Brand" becomes a pick of its
        // own, and "Acme Retargeting" loses its checkmark but stays dimmed.
        click(shownText("Acme Brand"));
        QTRY_VERIFY(m_store->selectedAccounts().contains(QStringLiteral("f1")));
        QTRY_VERIFY(!row("Acme Brand")->property("dimmed").toBool());
        QVERIFY(row("Acme Brand")->property("checked").toBool());
        QVERIFY(!row("Acme Retargeting")->property("checked").toBool());
        QVERIFY(row("Acme Retargeting")->property("dimmed").toBool());
        QVERIFY(panel->property("visible").toBool()); // picking leaves the list open
    }

    // An organisation with 40 accounts: the list scrolls, and every row can be reached inside the window.
    void manyAccountsScroll()
    {
        QList<AdAccount> accounts;
        // Accounts 1 to 25 are on Meta and 26 to 40 on Google Ads, so the list also has headings
        // to scroll past. Two digits, as in "Account 07", keep the names equally long.
        for (int i = 1; i <= 40; ++i) {
            const bool meta = i <= 25;
            accounts.append(account(QStringLiteral("a%1").arg(i),
                                    QStringLiteral("Account %1").arg(i, 2, 10, QChar(u'0')),
                                    meta ? "facebook" : "google_ads", meta ? "Meta" : "Google Ads"));
        }
        m_store->setAccounts(accounts);
        show();
        click(find("accountsButton"));
        QObject *panel = popover("accountsPopover");
        QTRY_VERIFY(popoverInsideWindow(panel));
        auto *list = qobject_cast<QQuickItem *>(popover("accountsList"));
        QVERIFY(list);
        // If everything fitted, the scrolling below would prove nothing.
        QVERIFY(list->property("contentHeight").toReal() > list->height()); // it has to scroll
        // The popup grew to hold the list at its full height rather than squeezing it.
        QTRY_COMPARE(list->height(), list->implicitHeight());
        // The window is well over the height the dashboard needs by itself, so it has grown for
        // the list.
        QVERIFY(window()->height() > m_controller->popover()->dashboardHeight() + 32);
        QVERIFY(fullyShown(list));

        ulong wheelTime = 1000;
        for (int i = 1; i <= 40; ++i) {
            const QString label = QStringLiteral("Account %1").arg(i, 2, 10, QChar(u'0'));
            QQuickItem *row = nullptr;
            // Uses texts() and not shownText(), as the rows further down are still out of view.
            // The first match that lies in a row of the list is taken.
            for (QQuickItem *text : texts(label))
                row = row ? row : up(text, "CheckRow");
            QVERIFY2(row, qPrintable(label));
            // At most 20 turns for a row, so a list that does not scroll ends in a failure and not
            // in an endless loop.
            for (int turns = 0; !fullyShown(row) && turns < 20; ++turns) {
                // An angle of -120 is one notch of the wheel downwards.
                QWheelEvent wheel(centre(list), window()->mapToGlobal(centre(list)), {}, {0, -120},
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                // The list works out its speed from the time between wheel turns.
                wheelTime += 100;
                // Set by hand, 100 ms apart, so the scrolling does not depend on how fast the
                // machine sends the events.
                wheel.setTimestamp(wheelTime);
                QGuiApplication::sendEvent(window(), &wheel);
                // The list runs on for a while after a turn. A check made before it rests could
                // see a row that is still sliding past.
                QTRY_VERIFY(!list->property("moving").toBool());
            }
            QVERIFY2(fullyShown(row), qPrintable(label));
            QVERIFY(popoverInsideWindow(panel));
        }
        // The last account has just been brought into view, so the list must be at its end, with
        // no empty stretch below.
        QCOMPARE(list->property("atYEnd").toBool(), true);
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR),
                               QStringLiteral("accounts-list-40-end.png")));

        QQuickItem *last = nullptr;
        for (QQuickItem *text : texts(QStringLiteral("Account 40")))
            last = last ? last : up(text, "CheckRow");
        // A click on the last row shows that it can be used as well as seen after all the
        // scrolling.
        click(last);
        QTRY_VERIFY(m_store->selectedAccounts().contains(QStringLiteral("a40")));
    }

    // The search field takes the keys as soon as the list opens.
    void templateSearch()
    {
        m_store->setDashboardTemplate(QStringLiteral("u2"));
        show();
        click(find("templateButton"));
        QObject *panel = popover("templatesPopover");
        QTRY_VERIFY(popoverInsideWindow(panel));
        QQuickItem *search = nullptr;
        QTRY_VERIFY((search = find("templateSearch")));
        QTRY_VERIFY(search->hasActiveFocus());
        // Lower-case letters match both "Lead funnel", one of the user's own, and the built-in
        // "Leads", so case does not matter and both kinds are searched.
        type(QStringLiteral("lea"));
        QCOMPARE(search->property("text").toString(), QStringLiteral("lea"));
        QTRY_VERIFY(fullyShown(shownText("Lead funnel")));
        QTRY_VERIFY(fullyShown(shownText("Leads")));
        QVERIFY(!shownText("Agency view"));
        QTRY_VERIFY(popoverInsideWindow(panel));
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR), QStringLiteral("template-search.png")));
    }

    // The column picker offers the funnel's sections in order, and the search filters them in any case.
    void tableColumnsSearch()
    {
        m_store->setSourcesTable(pickerTable());
        showPickers();
        QObject *panel = nullptr;
        openPicker("tableColumnsMenu", "fieldMenuPopover", panel);
        if (QTest::currentTestFailed()) return;
        QQuickItem *search = nullptr;
        QTRY_VERIFY((search = find("fieldSearch")));
        QTRY_VERIFY(search->hasActiveFocus());
        QCOMPARE(search->property("placeholderText").toString(), QStringLiteral("Search table columns"));
        // With nothing typed there is nothing to clear, so the button stays hidden until the first
        // character.
        QVERIFY(!find("fieldSearchClear")->isVisible());

        // Section titles and their columns: "ads", "leads", "fe" and "ov" read "Ads", "Leads",
        // "Front End" and "ALL".
        for (const char *text : {"Ads", "Spend", "Link Clicks", "Cost per Click", "Leads", "Lead Count",
                                 "Cost per Lead", "Front End", "FE Revenue", "ALL", "ROAS"})
            QVERIFY2(fullyShown(shownIn(panel, text)), text);
        // "Back End" has no option in this table, so its title is left out too, and "Hidden
        // Column" belongs to no section the picker offers.
        for (const char *text : {"Back End", "Hidden Column", "No fields match"})
            QVERIFY2(!shownIn(panel, text), text);
        // Sections in the funnel's order.
        QVERIFY(shownIn(panel, "Ads")->mapToScene({}).y() < shownIn(panel, "Leads")->mapToScene({}).y());
        QVERIFY(shownIn(panel, "Front End")->mapToScene({}).y() < shownIn(panel, "ALL")->mapToScene({}).y());
        QVERIFY(checkRow(panel, "Link Clicks")->property("checked").toBool());
        QVERIFY(!checkRow(panel, "Cost per Click")->property("checked").toBool());

        // Matches "Cost per Click" and "Cost per Lead", in two sections. Sections left without a
        // match lose their titles as well.
        type(QStringLiteral("COST"));
        QTRY_VERIFY(fullyShown(shownIn(panel, "Cost per Click")));
        QVERIFY(fullyShown(shownIn(panel, "Cost per Lead")));
        for (const char *text : {"Link Clicks", "Lead Count", "Front End", "FE Revenue", "ALL", "ROAS"})
            QVERIFY2(!shownIn(panel, text), text);
        QVERIFY(fullyShown(find("fieldSearchClear")));
        QTRY_VERIFY(popoverInsideWindow(panel));
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR),
                               QStringLiteral("table-columns-search.png")));

        // Clearing brings all columns back and leaves the focus in the field, so the next search
        // can be typed at once.
        click(find("fieldSearchClear"));
        QTRY_VERIFY(fullyShown(shownIn(panel, "Link Clicks")));
        QCOMPARE(search->property("text").toString(), QString());
        QVERIFY(!find("fieldSearchClear")->isVisible());
        QVERIFY(search->hasActiveFocus());

        type(QStringLiteral("zzz"));
        QTRY_VERIFY(fullyShown(shownIn(panel, "No fields match")));
        for (const char *text : {"Ads", "Spend", "ROAS"})
            QVERIFY2(!shownIn(panel, text), text);

        // Escape closes the picker and only the picker.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!panel->property("visible").toBool());
        QVERIFY(window()->isVisible());
        // The button's own state must follow too, since the list was closed by a key and not by a
        // second click.
        QVERIFY(!find("tableColumnsMenu")->property("open").toBool());
    }

    // A click on a row saves through the Store, which shows the change at once; the list stays open.
    void pickerRowToggles_data()
    {
        QTest::addColumn<QByteArray>("menu");
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("checked"); // after the click
        // One row adds and one removes for each of the two pickers, which share their list but
        // save to different places.
        QTest::newRow("chart field added")
            << QByteArray("chartFieldsMenu") << QByteArray("Revenue") << "revenue" << true;
        QTest::newRow("chart field removed")
            << QByteArray("chartFieldsMenu") << QByteArray("Ad Spend") << "spend" << false;
        QTest::newRow("table column removed")
            << QByteArray("tableColumnsMenu") << QByteArray("Link Clicks") << "clicks" << false;
        QTest::newRow("table column added")
            << QByteArray("tableColumnsMenu") << QByteArray("FE Revenue") << "fe_revenue" << true;
    }
    void pickerRowToggles()
    {
        QFETCH(QByteArray, menu);
        QFETCH(QByteArray, label);
        QFETCH(QString, key);
        QFETCH(bool, checked);
        HeldService silent;
        // With the save held back, the change on screen can only come from the store itself and
        // not from an answer.
        silentService(silent);
        if (QTest::currentTestFailed()) return;
        m_store->setChart(pickerChart());
        m_store->setSourcesTable(pickerTable());
        showPickers();
        QObject *panel = nullptr;
        openPicker(menu.constData(), "fieldMenuPopover", panel);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY(checkRow(panel, label.constData()));
        // The row has to start out the other way round, or the click would have nothing to change.
        QCOMPARE(checkRow(panel, label.constData())->property("checked").toBool(), !checked);

        click(checkRow(panel, label.constData()));
        // Reads the store anew on each call, as a change may replace the whole chart or table.
        const auto picked = [&] {
            return menu == "chartFieldsMenu" ? m_store->chart()->selected
                                             : m_store->sourcesTable()->picked.value();
        };
        QTRY_COMPARE(picked().contains(key), checked);
        QTRY_COMPARE(checkRow(panel, label.constData())->property("checked").toBool(), checked);
        // The list stays open, so several columns can be picked one after the other.
        QVERIFY(panel->property("visible").toBool());
        hangUp(silent);
    }

    // With 16 fields charted the others cannot be picked until one is dropped.
    void chartFieldsLimit()
    {
        HeldService silent;
        silentService(silent);
        if (QTest::currentTestFailed()) return;
        DashboardChart chart = pickerChart();
        chart.selected = {"spend"};
        // Together with "spend" this makes exactly maxChartFields. The made-up keys match no
        // option, so "Ad Spend" is the only checked row in the list.
        for (int i = 1; i < Store::maxChartFields; ++i)
            chart.selected << QStringLiteral("other%1").arg(i);
        m_store->setChart(chart);
        showPickers();
        QObject *panel = nullptr;
        openPicker("chartFieldsMenu", "fieldMenuPopover", panel);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY(checkRow(panel, "Revenue"));
        QVERIFY(!checkRow(panel, "Revenue")->isEnabled());
        // At the limit, checked rows must stay usable, or no field could ever be dropped to make
        // room.
        QVERIFY(checkRow(panel, "Ad Spend")->isEnabled());
        click(checkRow(panel, "Revenue"));
        // The click before this one went to a disabled row. "revenue" is still missing after
        // "spend" has gone, so that click was ignored and not kept for later.
        click(checkRow(panel, "Ad Spend"));
        QTRY_VERIFY(!m_store->chart()->selected.contains(QStringLiteral("spend")));
        QVERIFY(!m_store->chart()->selected.contains(QStringLiteral("revenue")));
        QTRY_VERIFY(checkRow(panel, "Revenue")->isEnabled());
        hangUp(silent);
    }

    void chartSettingsPanel_data()
    {
        QTest::addColumn<std::optional<TrendChartDisplay>>("display");
        QTest::addColumn<QByteArray>("currentType");
        QTest::addColumn<bool>("smoothEnabled");
        QTest::newRow("no display settings: a line chart")
            << std::optional<TrendChartDisplay>() << QByteArray("Line chart") << true;
        // With a bar chart the switch for smooth lines stays in place but is disabled and drawn at
        // half opacity.
        QTest::newRow("bar chart: lines cannot be smoothed")
            << std::optional(TrendChartDisplay{"bar", true, true, true, "warm"}) << QByteArray("Bar chart")
            << false;
    }
    void chartSettingsPanel()
    {
        QFETCH(std::optional<TrendChartDisplay>, display);
        QFETCH(QByteArray, currentType);
        QFETCH(bool, smoothEnabled);
        HeldService silent;
        silentService(silent);
        if (QTest::currentTestFailed()) return;
        m_store->setChart(pickerChart(display));
        showPickers();
        QObject *panel = nullptr;
        openPicker("chartSettingsMenu", "chartSettingsPopover", panel);
        if (QTest::currentTestFailed()) return;
        for (const char *text : {"Chart type", "Line chart", "Bar chart", "Show value on each point",
                                 "Values that would overlap are left out, taking turns among the series.",
                                 "Show grid lines", "Smooth lines", "Color palette", "Default", "Warm"})
            QVERIFY2(fullyShown(shownIn(panel, text)), text);
        // The current type and palette carry the checkmark; the others keep the room for one.
        const auto checkmark = [panel](const char *label) {
            // The checkmark is the first item of the row. When the row is not found the result is
            // -1, which equals neither of the two expected values.
            QQuickItem *row = up(shownIn(panel, label), "QQuickRowLayout");
            return row ? row->childItems().first()->opacity() : -1.0;
        };
        QCOMPARE(checkmark(currentType), 1.0);
        QCOMPARE(checkmark(currentType == "Line chart" ? "Bar chart" : "Line chart"), 0.0);
        QCOMPARE(checkmark(display ? "Warm" : "Default"), 1.0);
        QCOMPARE(checkmark(display ? "Default" : "Warm"), 0.0);
        // The chart card's own settings menu holds switches of the same names: look in this panel.
        const auto inPanel = [panel](const char *name) {
            return panel->property("contentItem")
                .value<QQuickItem *>()
                ->findChild<QQuickItem *>(QLatin1String(name));
        };
        QQuickItem *smooth = inPanel("smoothSwitch");
        QCOMPARE(smooth->isEnabled(), smoothEnabled);
        QCOMPARE(smooth->opacity(), smoothEnabled ? 1.0 : 0.5);
        QVERIFY(inPanel("gridSwitch")->property("checked").toBool());
        // Without settings of its own a chart shows grid lines but no values; the bar chart's
        // settings turn both on.
        QCOMPARE(inPanel("valuesSwitch")->property("checked").toBool(), display.has_value());
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR),
                               display ? QStringLiteral("chart-settings-bar.png")
                                       : QStringLiteral("chart-settings.png")));

        // Each change goes to the Store, which shows it at once.
        click(inPanel("gridSwitch"));
        // The chart may have started without display settings. The first change has to create
        // them, and the lines below read them without asking again.
        QTRY_VERIFY(m_store->chart()->data.display);
        QCOMPARE(m_store->chart()->data.display->grid, false);
        QTRY_VERIFY(!inPanel("gridSwitch")->property("checked").toBool());
        // Goes over to the other type, from line to bar in one row and from bar to line in the
        // other.
        click(shownIn(panel, currentType == "Line chart" ? "Bar chart" : "Line chart"));
        QTRY_COMPARE(m_store->chart()->data.display->type,
                     QString::fromLatin1(currentType == "Line chart" ? "bar" : "line"));
        // The smoothing switch follows the type at once: it is disabled after the change to bars
        // and enabled after the change to lines.
        QTRY_COMPARE(inPanel("smoothSwitch")->isEnabled(), !smoothEnabled);
        QVERIFY(panel->property("visible").toBool());
        hangUp(silent);
    }

    // Ctrl+R starts a refresh; while one runs it does nothing more.
    void refreshShortcut()
    {
        HeldService held;
        silentService(held);
        show();
        QVERIFY(!m_store->loading());
        QVERIFY(find("refreshButton")->isEnabled());
        // Watches from here on, after the service and the popup are set up, so the first change
        // counted is the one from the shortcut.
        QSignalSpy loading(m_store.get(), &Store::loadingChanged);
        QTest::keyClick(window(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(m_store->loading());
        QCOMPARE(loading.size(), 1);
        QVERIFY(!find("refreshButton")->isEnabled());
        QTest::keyClick(window(), Qt::Key_R, Qt::ControlModifier);
        // Still the one signal: the second press neither starts a load nor restarts the one under
        // way.
        QCOMPARE(loading.size(), 1);

        hangUp(held);
        // The refresh ended in a 503, and the button has to come back after a failure too, so the
        // user can try again.
        QVERIFY(find("refreshButton")->isEnabled());
    }

    // Collapsing and expanding the table's sections moves the table and the popup in the same frames:
    // the popup follows the table's width instead of animating behind it, and nothing ticks afterwards.
    void funnelSectionsMoveThePopupInLockstep()
    {
        // With this table set the popup is no longer held at 600 but grows with the table once
        // that needs more.
        m_store->setSourcesTable(sourcesTable());
        show();
        auto *model = popover("sourcesFunnelTableModel");
        QQuickItem *table = find("sourcesFunnelTable");
        QVERIFY(model && table);
        PopupFrame *frame = m_controller->frame();
        // Reads the width the frame shows now. The window itself may get there a little later.
        const auto popupWidth = [frame] { return frame->displayed().width(); };

        double now = 0;
        // Its clock is the variable "now", so time stands still until the loop below moves it on,
        // and each step is the same on a slow machine.
        SectionMorph morph(FunnelSourcesTable::parse(m_store->sourcesCollapsedGroups()),
                           [&now] { return now; });
        model->setProperty("morph", QVariant::fromValue(&morph));
        // The table and the popup are given the same morph, so one step() moves both. With two of
        // them the widths could drift apart.
        m_controller->popover()->setMorph(&morph);
        // 542 and the 58 around the table make up exactly the minimum of 600, so the slightest
        // growth of the table has to show in the popup.
        QCOMPARE(drawnWidth(table), 542.0);
        QCOMPARE(popupWidth(), 600.0);
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR),
                               QStringLiteral("funnel-table-collapsed.png")));

        QQuickItem *button = find("toggleAllSections");
        QVERIFY(fullyShown(button));
        QVERIFY(shownText("Expand"));
        click(button);
        // The new state is saved with the click, before the movement ends. The sections still
        // listed as collapsed, "be", "leads" and "ov", add nothing to the width worked out below.
        QCOMPARE(m_settings->value(FunnelSourcesTable::collapsedKey()).toString(),
                 QStringLiteral("be,leads,ov"));
        QVERIFY(morph.ticking());

        // Frame by frame: whenever the table widens the popup widens with it, at once. Every fifth frame
        // of the 120 Hz timer, so the steps stay well inside the lock-step window on a busy machine.
        const double frameTime = 5 * MorphStep::period;
        qreal lastTable = drawnWidth(table);
        int moved = 0;
        // Ten frames are the most it may take; the check of ticking() after the loop fails if the
        // movement has not ended by then.
        for (int step = 1; step <= 10 && morph.ticking(); ++step) {
            now += frameTime;
            morph.step();
            const qreal tableWidth = drawnWidth(table);
            // A table of 542 gives 600, and one of 616 gives 674. The comparison is exact, so a
            // popup even one frame behind would fail.
            QCOMPARE(popupWidth(), std::max(600.0, tableWidth + 58));
            // The frame must not start an animation of its own, which would trail behind the
            // table.
            QVERIFY2(!frame->animating(), qPrintable(QString::number(step)));
            if (tableWidth != lastTable) ++moved;
            lastTable = tableWidth;
        }
        QVERIFY(moved >= 3); // past the minimum width from half-way on
        // Every column open: ads gains CPC and CTR (2 × 54), fe its Sales (44).
        QCOMPARE(drawnWidth(table), 464.0 + 108 + 44);
        // 616 for the table and 58 around it, which is 674.
        QCOMPARE(popupWidth(), 464.0 + 108 + 44 + 58);
        // The window takes on the frame's size from the event loop, so this one is waited for.
        QTRY_COMPARE(window()->width(), int(464 + 108 + 44 + 58));
        QVERIFY(!morph.ticking());
        // No timer or animation may go on once everything is at rest, or the popup would keep
        // using the processor while nothing moves.
        QTRY_COMPARE(Tickers::find({window(), &morph, frame}), QStringList());
        QVERIFY(shownText("Collapse"));
        QVERIFY(fullyShown(shownText("CTR")));
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR),
                               QStringLiteral("funnel-table-expanded.png")));

        // And back, from one section header.
        QList<QQuickItem *> items;
        allItems(table, items);
        QQuickItem *ads = nullptr;
        for (QQuickItem *item : items) {
            // The section is found by name inside the table, and its header below inside the
            // section, as the headers share one object name.
            if (item->objectName() == QLatin1String("section_ads")) ads = item;
        }
        QVERIFY(ads);
        QQuickItem *header = ads->findChild<QQuickItem *>(QStringLiteral("sectionHeader"));
        QVERIFY(fullyShown(header));

        click(header);
        // Only "ads" joins the collapsed ones; "fe" stays open, so one header does not touch the
        // other sections.
        QCOMPARE(m_store->sourcesCollapsedGroups(), QStringLiteral("ads,be,leads,ov"));
        while (morph.ticking()) {
            now += frameTime;
            morph.step();
            QCOMPARE(popupWidth(), std::max(600.0, drawnWidth(table) + 58));
            QVERIFY(!frame->animating());
        }
        // Without the 108 of "ads" the columns would come to 508, but the table does not get
        // narrower than 542, which fills the popup at its minimum of 600.
        QCOMPARE(drawnWidth(table), 542.0);
    }

    // A click on a row's name opens it, two levels down to its accounts, and closes it again.
    void funnelRowsOpenOnTheirName()
    {
        m_settings->setValue(QStringLiteral("serverURL"), QStringLiteral("http://127.0.0.1:9"));
        m_store->setSourcesTable(sourcesTable());
        show();
        // The lines are made with the first frame that shows them.
        QTRY_VERIFY(fullyShown(shownText(QStringLiteral("Meta"))));
        QQuickItem *meta = shownText(QStringLiteral("Meta"));
        // The campaigns start out closed, so finding them after the click is due to the click.
        QVERIFY(!shownText(QStringLiteral("Spring sale")));
        click(meta);
        QTRY_VERIFY(fullyShown(shownText(QStringLiteral("Spring sale"))));
        QTRY_VERIFY(fullyShown(shownText(QStringLiteral("Other campaigns"))));
        QVERIFY(!shownText(QStringLiteral("Main account")));
        // A row without children stays as it is.
        click(shownText(QStringLiteral("Other campaigns")));
        // Opens the second level. The click on "Other campaigns" before it must have changed
        // nothing, as that row has no children.
        click(shownText(QStringLiteral("Spring sale")));
        QTRY_VERIFY(fullyShown(shownText(QStringLiteral("Main account"))));
        QTRY_VERIFY(fullyShown(shownText(QStringLiteral("Second account"))));
        // Accounts sit below their campaign, indented under it.
        QVERIFY(shownText("Main account")->mapToScene({}).x() > shownText("Spring sale")->mapToScene({}).x());
        QVERIFY(shownText("Main account")->mapToScene({}).y() > shownText("Spring sale")->mapToScene({}).y());
        // "TikTok" is the next source, so the opened rows push it down and do not cover it.
        QVERIFY(shownText("TikTok")->mapToScene({}).y() > shownText("Second account")->mapToScene({}).y());
        auto *model = qobject_cast<SourcesFunnelTableModel *>(popover("sourcesFunnelTableModel"));
        // Waits until the rows have finished opening, so the screenshot shows them at their full
        // height.
        QTRY_VERIFY(!model->rowMorph().ticking());
        QVERIFY(saveScreenshot(window(), besideTest(SCREENSHOTS_DIR),
                               QStringLiteral("funnel-table-rows-open.png")));

        // Closing the source takes the accounts two levels down with it, not only the campaigns
        // right below.
        click(shownText(QStringLiteral("Meta")));
        QTRY_VERIFY(!shownText(QStringLiteral("Main account")));
        QTRY_VERIFY(!shownText(QStringLiteral("Spring sale")));
        QVERIFY(fullyShown(shownText(QStringLiteral("TikTok"))));
    }

    // A row's chevron turns as the row opens and closes, and the rows that stay keep their views while
    // rows come and go and while a section opens.
    void funnelRowChevronTurns()
    {
        m_settings->setValue(QStringLiteral("serverURL"), QStringLiteral("http://127.0.0.1:9"));
        m_store->setSourcesTable(sourcesTable());
        show();
        auto *model = qobject_cast<SourcesFunnelTableModel *>(popover("sourcesFunnelTableModel"));
        QTRY_VERIFY(fullyShown(shownText(QStringLiteral("Meta"))));
        QQuickItem *metaName = shownText(QStringLiteral("Meta"));
        // A QPointer turns null when its item is deleted, so it shows later whether the view was
        // kept or made anew.
        const QPointer<QQuickItem> chevron = findAny(up(metaName, "rowName"), QStringLiteral("rowChevron"));
        const QPointer<QQuickItem> tiktok = shownText(QStringLiteral("TikTok"));
        QVERIFY(chevron && tiktok);
        QCOMPARE(chevron->rotation(), 0.0);
        QList<qreal> turns;
        // Every change of the angle is noted down, since looking only at the end could not tell a
        // turn from a jump.
        connect(chevron, &QQuickItem::rotationChanged, this, [&] { turns.append(chevron->rotation()); });
        // True when some noted angle lies strictly between the two: 30, 60, 90 is a turn from 0 to
        // 90, while 90 alone is a jump.
        const auto turnedPart = [&turns](qreal from, qreal to) {
            return std::any_of(turns.cbegin(), turns.cend(),
                               [&](qreal r) { return r > std::min(from, to) && r < std::max(from, to); });
        };

        click(metaName);
        QTRY_VERIFY(chevron && chevron->rotation() == 90);
        QVERIFY2(turnedPart(0, 90), qPrintable(QString::number(turns.size()) + " steps"));
        QTRY_VERIFY(!model->rowMorph().ticking());
        QTRY_VERIFY(fullyShown(shownText(QStringLiteral("Spring sale"))));
        QVERIFY(tiktok);
        // The very same item and not just one with the same text: a rebuilt row would pass the
        // check of the text but fail this one.
        QCOMPARE(shownText(QStringLiteral("TikTok")), tiktok.data());

        // Emptied, so the angles from opening cannot pass for those of closing.
        turns.clear();
        click(metaName);
        QTRY_VERIFY(chevron && chevron->rotation() == 0);
        QVERIFY(turnedPart(90, 0));
        QTRY_VERIFY(!model->rowMorph().ticking());
        QTRY_VERIFY(!shownText(QStringLiteral("Spring sale")));
        QVERIFY(chevron && tiktok);

        // Opening every section widens the columns of the rows already drawn.
        const QPointer<QQuickItem> revenue = findText(window()->contentItem(), QStringLiteral("$3,000"));
        QVERIFY(revenue);
        click(find("toggleAllSections"));
        QTRY_VERIFY(fullyShown(shownText(QStringLiteral("Collapse"))));
        // All three views have outlived the change of columns, so the rows were widened in place
        // and not built again.
        QVERIFY(chevron && tiktok && revenue);
        QCOMPARE(shownText(QStringLiteral("TikTok")), tiktok.data());
        QCOMPARE(findText(window()->contentItem(), QStringLiteral("$3,000")), revenue.data());
    }

    // A name shows itself whole in a tooltip under the pointer, on rows that open and on rows that do not.
    void funnelNameToolTips()
    {
        m_store->setSourcesTable(sourcesTable());
        show();
        QTRY_VERIFY(fullyShown(shownText(QStringLiteral("Meta"))));
        // Opens the source to bring up "Other campaigns", a row without children, whose name needs
        // a tooltip as well.
        click(shownText(QStringLiteral("Meta")));
        QTRY_VERIFY(fullyShown(shownText(QStringLiteral("Other campaigns"))));
        const auto tip = [this]() -> QObject * {
            // A tooltip is a popup and not an item, so the search goes through all objects. Its
            // parent has to lie in the funnel table, as other parts of the page can show tooltips
            // too.
            for (QObject *object : window()->contentItem()->findChildren<QObject *>()) {
                if (QByteArray(object->metaObject()->className()).startsWith("PlainToolTip") &&
                    object->property("visible").toBool() &&
                    up(qobject_cast<QQuickItem *>(object->parent()), "sourcesFunnelTable"))
                    return object;
            }
            return nullptr;
        };
        for (const char *name : {"Other campaigns", "TikTok", "Meta"}) {
            QQuickItem *text = shownText(QString::fromUtf8(name));
            QVERIFY2(text, name);
            // Two moves, the first one pixel off, so the pointer really moves and hovering starts
            // even if it was already at the centre.
            QTest::mouseMove(window(), centre(text) + QPoint(0, 1));
            QTest::mouseMove(window(), centre(text));
            // The text is compared as well, since the tooltip of the name before may still be on
            // screen for a moment.
            QTRY_VERIFY2(tip() && tip()->property("text").toString() == QString::fromUtf8(name), name);
        }
    }

    // The column picker sits in the table's top-left header, no taller than the header, and opens its
    // list inside the popup.
    void funnelColumnPicker()
    {
        m_settings->setValue(QStringLiteral("serverURL"), QStringLiteral("http://127.0.0.1:9"));
        m_store->setSourcesTable(sourcesTable());
        show();
        QList<QQuickItem *> items;
        allItems(window()->contentItem(), items);
        QQuickItem *picker = nullptr;
        // Found by its type, as it sits in the table under no name this test relies on.
        for (QQuickItem *item : items)
            if (QByteArray(item->metaObject()->className()).startsWith("TableColumnsMenu")) picker = item;
        QVERIFY(picker);
        QVERIFY(fullyShown(picker));
        // A taller button would stretch the header line and push the rows of the table down.
        QVERIFY(picker->height() <= 16);
        const QQuickItem *source = shownText(QStringLiteral("Source"));
        // The picker ends where the text "Source" begins, with half a pixel allowed for rounding,
        // so the two do not overlap.
        QVERIFY(picker->mapToScene({0, picker->height()}).y() <= source->mapToScene({}).y() + 0.5);

        click(picker);
        // Looked up under the picker, since other pickers give their popover the same name.
        QObject *panel = picker->findChild<QObject *>(QStringLiteral("fieldMenuPopover"));
        QVERIFY(panel);
        QTRY_VERIFY(popoverInsideWindow(panel));
        QTRY_VERIFY(fullyShown(shownText(QStringLiteral("Ads"))));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!panel->property("visible").toBool());
        // Escape was meant for the list; the popup around it must stay.
        QVERIFY(window()->isVisible());
    }
};

// Unlike the tests that need no window, this one opens real windows and sends input to them, so it
// needs a full GUI application.
QTEST_MAIN(tst_DashboardView)
#include "tst_DashboardView.moc"
