#pragma once

#include <QObject>

class QSocketNotifier;
struct xcb_connection_t;

// Tells of pointer button presses anywhere on the X11 display, whichever client's window they land on,
// without grabbing the pointer: XInput 2 raw events, read on an X connection of its own. Some window
// managers (GNOME's) keep the focus where it was when the desktop background is clicked, so the focus
// alone does not tell that the user clicked elsewhere.
class PointerPressWatch : public QObject {
    Q_OBJECT
public:
    explicit PointerPressWatch(QObject *parent = nullptr);
    ~PointerPressWatch() override;

    // False where there is no X server with XInput 2.2 to ask (a Wayland session without XWayland).
    bool start();
    void stop();
    bool watching() const { return m_watching; }

signals:
    // A button press, scroll wheels aside.
    void pressed();

private:
    bool connectToDisplay();
    void select(bool presses);
    void read();

    xcb_connection_t *m_connection = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    quint32 m_root = 0;
    quint8 m_opcode = 0;
    bool m_watching = false;
};
