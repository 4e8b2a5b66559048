/*
 * Holds the state a tray host reads over D-Bus and passes the host's clicks on. The label and icon
 * setters store the new value before they signal, because hosts respond by reading the properties
 * back. Activate, SecondaryActivate and ContextMenu all end in activated().
 */
#include "platform/StatusNotifierItem.h"

#include <QDBusMetaType>

StatusNotifierItem::StatusNotifierItem(QString id, QString title, QDBusObjectPath menu, QObject *parent)
    : QObject(parent), m_id(std::move(id)), m_title(std::move(title)), m_menu(std::move(menu))
{
    registerTypes();
}

// Qt D-Bus can only marshal types it has been told of; the image list needs its own registration
// besides its element type.
void StatusNotifierItem::registerTypes()
{
    qDBusRegisterMetaType<DBusImage>();
    qDBusRegisterMetaType<QList<DBusImage>>();
    qDBusRegisterMetaType<DBusToolTip>();
}

DBusToolTip StatusNotifierItem::toolTip() const
{
    // Hosts may render the body as markup; the line carries account and template names from the service.
    return {QString(), {}, m_title, m_label.toHtmlEscaped()};
}

void StatusNotifierItem::setLabel(const QString &label)
{
    if (label == m_label) return;
    m_label = label;
    // The label feeds both the tooltip's body and the Ayatana label, and each has its own change
    // signal.
    emit NewToolTip();
    emit XAyatanaNewLabel(m_label, labelGuide());
}

void StatusNotifierItem::setIcon(const QString &name, const QString &themePath,
                                 const QList<DBusImage> &pixmaps)
{
    if (name == m_iconName && themePath == m_iconThemePath && pixmaps == m_icon) return;
    m_iconName = name;
    m_iconThemePath = themePath;
    m_icon = pixmaps;
    emit NewIcon();
}

void StatusNotifierItem::setMenu(const QDBusObjectPath &menu)
{
    // No signal goes out here, so StatusItem sets the menu before it registers the item with the
    // watcher.
    m_menu = menu;
}

// Every click opens or closes the popup, whichever button it was.
void StatusNotifierItem::Activate(int x, int y)
{
    // G_IO_ERROR_CANCELLED is code 19 of GIO's error domain.
    if (m_activateAnsweredCancelled && calledFromDBus())
        sendErrorReply(QStringLiteral("org.gtk.GDBus.UnmappedGError.Quark._g_2dio_2derror_2dquark.Code19"),
                       QStringLiteral("Handled; keep sending single clicks"));
    // The error reply replaces the slot's normal one but does not end the function, so the click
    // is still passed on.
    emit activated({x, y});
}
void StatusNotifierItem::SecondaryActivate(int x, int y)
{
    emit activated({x, y});
}
void StatusNotifierItem::ContextMenu(int x, int y)
{
    emit activated({x, y});
}

void StatusNotifierItem::Scroll(int delta, const QString &orientation)
{
    Q_UNUSED(delta)
    Q_UNUSED(orientation)
}
