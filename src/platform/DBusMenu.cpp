/*
 * Answers a tray host's questions about the menu from the entry list given at construction. Layout
 * and property calls all draw on properties, so an item is described the same way whichever call
 * asks. Events travel the other way: single and grouped ones pass through Event, which turns them
 * into the signals the program listens to.
 */
#include "platform/DBusMenu.h"

#include <QDBusMetaType>
#include <QTimer>

namespace {
constexpr uint kRevision = 1; // the menu never changes
}

DBusMenu::DBusMenu(QList<Entry> entries, QObject *parent) : QObject(parent), m_entries(std::move(entries))
{
    registerTypes();
}

// Qt can marshal these types only once they are registered, and a list counts as a type of its
// own, so both the items and their lists appear here.
void DBusMenu::registerTypes()
{
    qDBusRegisterMetaType<DBusMenuItem>();
    qDBusRegisterMetaType<QList<DBusMenuItem>>();
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<QList<DBusMenuEvent>>();
}

bool DBusMenu::known(int id) const
{
    return id == 0 ||
           std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
}

// Builds the full map first and then filters it. An empty name list means everything, names the
// item lacks are left out, and an unknown id gives an empty map.
QVariantMap DBusMenu::properties(int id, const QStringList &names) const
{
    QVariantMap all;
    if (id == 0) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else {
        for (const Entry &entry : m_entries) {
            if (entry.id != id) continue;
            if (entry.separator) {
                all.insert(QStringLiteral("type"), QStringLiteral("separator"));
            } else {
                all.insert(QStringLiteral("label"), entry.label);
                all.insert(QStringLiteral("enabled"), true);
                all.insert(QStringLiteral("visible"), true);
            }
        }
    }
    if (names.isEmpty()) return all;
    QVariantMap picked;
    for (const QString &name : names) {
        if (all.contains(name)) picked.insert(name, all.value(name));
    }
    return picked;
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                         DBusMenuLayoutItem &layout)
{
    layout = {parentId, properties(parentId, propertyNames), {}};
    // Entries have no children, so one level is the whole tree: a depth of -1 or 1 gives the same
    // answer, and 0 gives the root alone.
    if (parentId == 0 && recursionDepth != 0) {
        for (const Entry &entry : m_entries)
            layout.children.append({entry.id, properties(entry.id, propertyNames), {}});
    }
    return kRevision;
}

// Unknown ids are dropped, so the answer can be shorter than the request.
QList<DBusMenuItem> DBusMenu::GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
{
    QList<DBusMenuItem> items;
    for (int id : ids) {
        if (known(id)) items.append({id, properties(id, propertyNames)});
    }
    return items;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString &name)
{
    return QDBusVariant(properties(id, {}).value(name));
}

void DBusMenu::Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp)
{
    Q_UNUSED(data)
    Q_UNUSED(timestamp)
    if (id == 0 && eventId == QLatin1String("opened")) emit opened();
    // The root passes known, so it has to be excluded separately before a click is reported.
    if (eventId != QLatin1String("clicked") || id == 0 || !known(id)) return;
    // The host waits for the call to return before it closes its menu; act afterwards.
    QTimer::singleShot(0, this, [this, id] { emit triggered(id); });
}

// Known events are handled in the order given, and unknown ids are returned without stopping the
// rest.
QList<int> DBusMenu::EventGroup(const QList<DBusMenuEvent> &events)
{
    QList<int> idErrors;
    for (const DBusMenuEvent &event : events) {
        if (known(event.id))
            Event(event.id, event.eventId, event.data, event.timestamp);
        else
            idErrors.append(event.id);
    }
    return idErrors;
}

// False tells the host that its layout is still current, which holds because the entries are
// fixed.
bool DBusMenu::AboutToShow(int id)
{
    Q_UNUSED(id)
    return false;
}

// The returned list would name the menus needing an update, so it stays empty; unknown ids go into
// the out parameter.
QList<int> DBusMenu::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
{
    for (int id : ids) {
        if (!known(id)) idErrors.append(id);
    }
    return {};
}
