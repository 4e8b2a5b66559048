#pragma once

#include "platform/DBusImage.h"
#include "platform/DBusToolTip.h"

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QPoint>

// The tray item as served over D-Bus (org.kde.StatusNotifierItem), with the Ayatana label that hosts
// such as GNOME's AppIndicator extension draw beside the icon. Qt's own tray icon cannot carry text and
// drops the click position, hence this one.
class StatusNotifierItem : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QList<DBusImage> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ noIconName)
    Q_PROPERTY(QList<DBusImage> OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ noIconName)
    Q_PROPERTY(QList<DBusImage> AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(DBusToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)
    Q_PROPERTY(uint XAyatanaOrderingIndex READ orderingIndex)

public:
    static inline const QString objectPath = QStringLiteral("/StatusNotifierItem");

    StatusNotifierItem(QString id, QString title, QDBusObjectPath menu, QObject *parent = nullptr);

    static void registerTypes();

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconName() const { return m_iconName; }
    QString iconThemePath() const { return m_iconThemePath; }
    QString noIconName() const { return {}; }
    QList<DBusImage> iconPixmap() const { return m_icon; }
    QList<DBusImage> noPixmaps() const { return {}; }
    DBusToolTip toolTip() const;
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return m_menu; }
    QString label() const { return m_label; }
    QString labelGuide() const { return {}; }
    uint orderingIndex() const { return 0; }

    // Each announces itself to the host only when the value changes.
    void setLabel(const QString &label);
    // "/" tells hosts there is no menu.
    void setMenu(const QDBusObjectPath &menu);
    // GNOME's AppIndicator extension keeps sending single left clicks only while it has not seen an
    // Activate succeed; after one, it wants a double click. Answering with GIO's "cancelled" (as GDBus
    // maps it onto D-Bus) keeps it at one click and out of its log; the click is acted on all the same.
    void setActivateAnsweredCancelled(bool cancelled) { m_activateAnsweredCancelled = cancelled; }

    // Hosts take the named icon from the theme (and the extra theme folder) where they find it, and
    // the pixmaps otherwise. No name and no pixmaps leave the item without an icon.
    void setIcon(const QString &name, const QString &themePath, const QList<DBusImage> &pixmaps);

public slots:
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString &orientation);

signals:
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewAttentionIcon();
    Q_SCRIPTABLE void NewOverlayIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString &status);
    Q_SCRIPTABLE void XAyatanaNewLabel(const QString &label, const QString &guide);

    // The position is the host's click point; hosts that do not know it send 0, 0.
    void activated(QPoint position);

private:
    QString m_id;
    QString m_title;
    QDBusObjectPath m_menu;
    QString m_label;
    QString m_iconName;
    QString m_iconThemePath;
    QList<DBusImage> m_icon;
    bool m_activateAnsweredCancelled = false;
};
