#pragma once

#include <QList>
#include <QObject>
#include <QRect>

class QSocketNotifier;
struct xcb_connection_t;

// An XEmbed system tray on the test's X display, as another client such as polybar: it owns the tray
// selection with a window at `geometry`, and embeds the icons that asked to dock only when told, as a
// tray that is slow to take them.
class FakeXEmbedTray : public QObject {
public:
    explicit FakeXEmbedTray(QRect geometry);
    ~FakeXEmbedTray() override;

    bool start();
    // The icons' windows that asked to dock and wait.
    QList<quint32> waiting() const { return m_waiting; }
    // Embeds the waiting icons from the tray's left edge, each as high as the tray.
    void dock();

private:
    quint32 atom(const char *name) const;
    void read();

    QRect m_geometry;
    xcb_connection_t *m_connection = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    quint32 m_window = 0;
    QList<quint32> m_waiting;
};
