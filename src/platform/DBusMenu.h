/*
 * Declares the bus side and the program side of one menu object. The scriptable slots and signals
 * form the D-Bus interface, so their names, argument types and order are what hosts rely on, and a
 * non-const reference parameter becomes a further output after the return value. The plain signals
 * carry the user's actions to the program.
 */
#pragma once

#include "platform/DBusMenuEvent.h"
#include "platform/DBusMenuItem.h"
#include "platform/DBusMenuLayoutItem.h"

#include <QDBusVariant>
#include <QObject>
#include <QStringList>

// A flat, fixed menu served as com.canonical.dbusmenu, for tray hosts that open it on right click
// (KDE's, Xfce's, waybar's).
class DBusMenu : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    // Ids should be unique, because property lookups and clicks identify an entry by its id alone.
    struct Entry {
        int id = 0; // above 0; 0 is the root
        QString label;
        bool separator = false;
    };

    explicit DBusMenu(QList<Entry> entries, QObject *parent = nullptr);

    // The protocol version, which is separate from the layout revision returned by GetLayout.
    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // Static, so the types can also be registered before a menu exists.
    static void registerTypes();

public slots:
    Q_SCRIPTABLE uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                                DBusMenuLayoutItem &layout);
    Q_SCRIPTABLE QList<DBusMenuItem> GetGroupProperties(const QList<int> &ids,
                                                        const QStringList &propertyNames);
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString &name);
    Q_SCRIPTABLE void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    Q_SCRIPTABLE QList<int> EventGroup(const QList<DBusMenuEvent> &events);
    Q_SCRIPTABLE bool AboutToShow(int id);
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

signals:
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);
    Q_SCRIPTABLE void ItemActivationRequested(int id, uint timestamp);

    // Emitted from the event loop after the host's call has returned, never for the root.
    void triggered(int id);
    // The host opened the menu, as a rule under a click on the item.
    void opened();

private:
    QVariantMap properties(int id, const QStringList &names) const;
    bool known(int id) const;

    // Not changed after construction. The constant revision and the negative answer of AboutToShow
    // depend on that.
    QList<Entry> m_entries;
};
