#pragma once

#include "app/PopupSurface.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <optional>

class AppState;
class Clock;
class PointerPressWatch;
class Popover;
class PopupFrame;
class QQmlEngine;
class QQuickView;
class QQuickWindow;
class QTimer;
class StatusItem;
class Telemetry;

// Owns the tray item and the popup under it: keeps the item's label in step with the Store, opens
// and closes the popup, and places it next to the item on the right screen.
class MenuBarController : public QObject {
    Q_OBJECT
public:
    struct Screen {
        QRect frame;
        QRect visible; // without panels and docks
    };

    static constexpr int margin = 8;
    static constexpr int gap = 5;
    static constexpr int revealIntervalMs = 16;
    static constexpr int maxRevealPasses = 25;
    // A click on the tray item first takes focus from the popup and closes it; the same click must not
    // open it again.
    static constexpr int refocusGraceMs = 400;
    static constexpr int releaseDelayMs = 1000;
    // How long an opening waits for a tray that has not docked the icon yet (the app was just started
    // to open the popup) before it goes by the pointer instead.
    static constexpr int dockPatienceMs = 2000;

    MenuBarController(AppState &state, StatusItem &item, QQmlEngine &engine, QObject *parent = nullptr);
    ~MenuBarController() override;

    void install();
    void updateLabel();
    // Where the popup reports its opening, its reveal and its closing; none by default.
    void setTelemetry(Telemetry *telemetry) { m_telemetry = telemetry; }

    // `anchor` is where the tray item is on screen, when known.
    // Builds the popup's views ahead of the first click, so that it opens at once; it stays hidden.
    void prepare();
    void toggle(QRect anchor = {});
    void show(QRect anchor = {});
    void hide();

    // Where a popup of `size` goes for a tray item at `anchor`: on the screen holding the anchor (else the
    // first, the primary), left edge on the item's left edge, 8 points inside the visible area, 5 points
    // below the item, or above it when the item sits in the lower half of its screen (a bottom panel),
    // never reaching above or below the visible area while it fits.
    static std::optional<QRect> place(const QRect &anchor, const QSize &size, const QList<Screen> &screens);

    QQuickWindow *panel() const;
    Popover *popover() const { return m_popover; }
    PopupFrame *frame() const { return m_frame; }
    bool isOpen() const;
    bool opening() const { return m_opening; }
    QRect anchor() const { return m_anchor; }

signals:
    void willShow();
    // The tray menu's "Settings": the settings window's job.
    void settingsRequested();
    void revealed();

private:
    void makePanel();
    // Goes on with an opening once the anchor is known, or as known as it gets.
    void open(QRect anchor);
    void stopWaitingForDock();
    // Where the tray item was last seen: the docked icon, or where it was last clicked.
    QRect itemAnchor() const;
    void closeOnPressOutside();
    // Hands the allocator's free pages back to the system once things have calmed down.
    void releaseMemoryLater();
    void reveal(QSizeF last, int pass);
    void placePanel(QSizeF size);
    static QList<Screen> screens();
    const Clock &clock() const;

    AppState &m_state;
    StatusItem &m_item;
    QQmlEngine &m_engine;
    QQuickView *m_panel = nullptr;
    Popover *m_popover = nullptr; // both live in the panel's QML tree
    PopupFrame *m_frame = nullptr;
    QRect m_anchor;
    QRect m_clickedAt; // where the item was last clicked, as far as known
    PopupSurface m_surface;
    PointerPressWatch *m_presses = nullptr;
    QTimer *m_dockWait = nullptr;
    QMetaObject::Connection m_docked;
    bool m_opening = false;
    QDateTime m_lostFocus;   // on the Store's clock
    QElapsedTimer m_clicked; // for the performance log
    bool m_labelled = false;
    Telemetry *m_telemetry = nullptr;
    QTimer *m_release = nullptr;
};
