#include "views/LazyRows.h"
#include "views/SourcesFunnelLines.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <memory>

Q_IMPORT_QML_PLUGIN(Marlowfin_ViewsPlugin)

namespace {
using Line = SourcesFunnelLines::Line;

QList<Line> lines(const QStringList &keys, double fraction = 1)
{
    QList<Line> out;
    for (const QString &key : keys)
        out.append({key, {{QStringLiteral("key"), key}}, fraction});
    return out;
}

QStringList keys(const QString &prefix, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(prefix + QString::number(i));
    return out;
}
} // namespace

// Rows laid out by their fractions inside a 100-point scroller: views only for the rows in sight, kept
// by the rows that stay, and made over several frames for rows that grow in.
class tst_LazyRows : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    SourcesFunnelLines m_model;
    QQuickItem *m_scroller = nullptr;
    LazyRows *m_rows = nullptr;

    // The views shown, top to bottom.
    QList<QQuickItem *> views() const
    {
        QList<QQuickItem *> out = m_rows->childItems();
        std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return out;
    }

    // The keys of the rows that have views, top to bottom.
    QStringList viewed() const
    {
        QStringList out;
        for (QQuickItem *item : views())
            out.append(item->property("line").toMap().value(QStringLiteral("key")).toString());
        return out;
    }

    QQuickItem *view(const QString &key) const
    {
        for (QQuickItem *item : views()) {
            if (item->property("line").toMap().value(QStringLiteral("key")) == key) return item;
        }
        return nullptr;
    }

    // One frame of the window, its polish included.
    void frame()
    {
        QSignalSpy swapped(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        QVERIFY(swapped.wait());
    }

private slots:
    void init()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\n"
                          "import Marlowfin.Views\n"
                          "Flickable {\n"
                          "    id: scroller\n"
                          "    width: 200; height: 100\n"
                          "    contentHeight: rows.height\n"
                          "    clip: true\n"
                          "    LazyRows {\n"
                          "        id: rows\n"
                          "        objectName: 'rows'\n"
                          "        width: 200\n"
                          "        rowHeight: 10\n"
                          "        viewport: scroller\n"
                          "        delegate: Item {\n"
                          "            required property var line\n"
                          "            required property real fraction\n"
                          "        }\n"
                          "    }\n"
                          "}\n",
                          QUrl());
        m_scroller = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(m_scroller, qPrintable(component.errorString()));
        m_rows = m_scroller->findChild<LazyRows *>(QStringLiteral("rows"));
        QVERIFY(m_rows);
        m_model.update({});
        m_rows->setModel(&m_model);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(200, 100);
        m_scroller->setParentItem(m_window->contentItem());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        delete m_scroller;
        m_window.reset();
    }

    void onlyRowsInSightHaveViews()
    {
        m_model.update(lines(keys("r", 100)));
        frame();
        QCOMPARE(m_rows->implicitHeight(), 1000.0);
        QCOMPARE(viewed(), keys("r", 10));
        QCOMPARE(view("r7")->y(), 70.0);
        QCOMPARE(view("r7")->height(), 10.0);
        QCOMPARE(view("r7")->width(), 200.0);

        // A scroll to the middle: the rows that show get views, those scrolled away give theirs up.
        m_scroller->setProperty("contentY", 505);
        frame();
        QCOMPARE(viewed(), keys("r", 61).mid(50));
        QCOMPARE(view("r50")->y(), 500.0);

        // A viewport outside the window shows nothing.
        m_scroller->setY(300);
        frame();
        QCOMPARE(viewed(), QStringList());
    }

    // A view stays with its row while rows come, go and move around it, and follows the row's data.
    void rowsThatStayKeepTheirViews()
    {
        m_model.update(lines(keys("r", 8)));
        frame();
        const QPointer<QQuickItem> kept = view("r5");
        QVERIFY(kept);

        m_model.update(lines(QStringList{"n0", "n1"} + keys("r", 8)));
        frame();
        QCOMPARE(view("r5"), kept.data());
        QCOMPARE(kept->y(), 70.0);

        m_model.update(lines({"r5", "r0", "r1"}));
        frame();
        QCOMPARE(viewed(), QStringList({"r5", "r0", "r1"}));
        QCOMPARE(view("r5"), kept.data());
        QCOMPARE(kept->y(), 0.0);

        QList<Line> changed = lines({"r5", "r0", "r1"});
        changed[0].line.insert(QStringLiteral("name"), QStringLiteral("Renamed"));
        changed[0].fraction = 0.5;
        m_model.update(changed);
        frame();
        QCOMPARE(kept->property("line").toMap().value(QStringLiteral("name")), QStringLiteral("Renamed"));
        QCOMPARE(kept->property("fraction").toDouble(), 0.5);
        QCOMPARE(kept->height(), 5.0);
        QCOMPARE(view("r0")->y(), 5.0);
        QCOMPARE(m_rows->implicitHeight(), 25.0);
    }

    // Growing rows get their views one frame at a time when the budget allows none, and at once when they
    // come to rest; rows at rest never wait, and a row with no height gets none.
    void growingRowsGetViewsOverSeveralFrames()
    {
        m_rows->setGrowBudget(0);
        m_model.update(lines(keys("r", 3)) + lines(keys("g", 5), 0.5) + lines(keys("z", 2), 0));
        frame();
        QCOMPARE(viewed(), QStringList({"r0", "r1", "r2", "g0"}));
        QCOMPARE(m_rows->implicitHeight(), 55.0);
        frame();
        QCOMPARE(viewed(), QStringList({"r0", "r1", "r2", "g0", "g1"}));

        m_model.setFractions({{"z0", 0}, {"z1", 0}});
        frame();
        QCOMPARE(viewed(), QStringList({"r0", "r1", "r2", "g0", "g1", "g2", "g3", "g4"}));
        QCOMPARE(view("g4")->y(), 70.0);
    }

    // The view under a point, as the names' tooltip asks for it.
    void itemAtAPoint()
    {
        m_model.update(lines(keys("r", 4)));
        frame();
        QCOMPARE(m_rows->itemAt(25), view("r2"));
        QCOMPARE(m_rows->itemAt(45), nullptr);
    }
};

QTEST_MAIN(tst_LazyRows)
#include "tst_LazyRows.moc"
