#include "app/MenuBarController.h"

#include "app/Popover.h"
#include "app/PopupFrame.h"
#include "backend/Perf.h"
#include "platform/PointerPressWatch.h"
#include "platform/StatusItem.h"
#include "state/Clock.h"
#include "state/Store.h"
#include "state/Telemetry.h"
#include "views/AppState.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <malloc.h>

MenuBarController::MenuBarController(AppState &state, StatusItem &item, QQmlEngine &engine, QObject *parent)
    : QObject(parent), m_state(state), m_item(item), m_engine(engine),
      m_surface(PopupSurface::forPlatform(QGuiApplication::platformName())), m_release(new QTimer(this))
{
    m_release->setSingleShot(true);
    m_release->setInterval(releaseDelayMs);
    connect(m_release, &QTimer::timeout, this, [] { ::malloc_trim(0); });
    m_dockWait = new QTimer(this);
    m_dockWait->setSingleShot(true);
    m_dockWait->setInterval(dockPatienceMs);
    connect(m_dockWait, &QTimer::timeout, this, [this] { open({}); });
    // Only X11 lets an application see presses on other clients' windows; Wayland compositors move the
    // focus on such a press instead.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_presses = new PointerPressWatch(this);
        connect(m_presses, &PointerPressWatch::pressed, this, &MenuBarController::closeOnPressOutside);
    }
}

MenuBarController::~MenuBarController()
{
    delete m_panel;
}

void MenuBarController::install()
{
    connect(&m_item, &StatusItem::activated, this, [this](QRect anchor) {
        if (!anchor.isNull()) m_clickedAt = anchor;
        toggle(anchor);
    });
    // Hosts that open the menu on a click (GNOME's) tell nothing of where the item is; the pointer is
    // on it then.
    connect(&m_item, &StatusItem::menuOpened, this,
            [this] { m_clickedAt = QRect(QCursor::pos(), QSize(1, 1)); });
    connect(&m_item, &StatusItem::menuTriggered, this, [this](StatusItem::MenuAction action) {
        switch (action) {
        case StatusItem::MenuAction::Open:
            // The pointer is on the menu by now, below the item.
            show(itemAnchor());
            break;
        case StatusItem::MenuAction::Refresh:
            m_state.refresh();
            break;
        case StatusItem::MenuAction::Settings:
            emit settingsRequested();
            break;
        case StatusItem::MenuAction::Quit:
            m_state.quit();
            break;
        }
    });
    updateLabel();
    Store &store = m_state.store();
    for (auto signal : {&Store::titleChanged, &Store::showIconChanged})
        connect(&store, signal, this, &MenuBarController::updateLabel);
    // Decoding a refresh's answers leaves the worker threads' pools full of freed parsing memory.
    connect(&store, &Store::fetchesSettled, this, &MenuBarController::releaseMemoryLater);
    m_item.install();
}

void MenuBarController::updateLabel()
{
    const Store &store = m_state.store();
    const QString title = store.title();
    // Without text the item would vanish, so the icon stays while the title is empty.
    m_item.setIconShown(store.showIcon() || title.isEmpty());
    m_item.setTitle(title);
    if (!title.isEmpty() && !std::exchange(m_labelled, true))
        qCDebug(Perf::log).noquote() << "first status line:" << title;
}

QQuickWindow *MenuBarController::panel() const
{
    return m_panel;
}

const Clock &MenuBarController::clock() const
{
    return m_state.store().clock();
}

bool MenuBarController::isOpen() const
{
    return m_panel && m_panel->isVisible();
}

void MenuBarController::toggle(QRect anchor)
{
    if (isOpen() || m_opening) {
        hide();
        return;
    }
    if (m_lostFocus.isValid() && clock().now() < m_lostFocus.addMSecs(refocusGraceMs)) {
        m_lostFocus = {};
        return;
    }
    show(anchor);
}

void MenuBarController::prepare()
{
    if (!m_panel) makePanel();
    // The software renderer can draw a window that is not on screen: doing it now lays out the texts and
    // fills the glyph caches that the first opening would otherwise wait for. Other renderers would
    // build a whole graphics context here, which the popup gives back when hidden anyway.
    if (m_panel && m_panel->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        m_panel->grabWindow();
}

void MenuBarController::show(QRect anchor)
{
    if (isOpen() || m_opening) return;
    m_clicked.start();
    if (!m_panel) makePanel();
    if (!m_panel) return;
    m_lostFocus = {};
    emit willShow();
    m_opening = true;
    if (m_telemetry) {
        m_telemetry->setActive(true);
        m_telemetry->screen(Telemetry::Feature::Menubar);
    }
    // Started to open the popup, the app may be ahead of the tray: until the tray docks the icon, its
    // place is unknown.
    if (anchor.isNull() && m_item.fallbackDocking()) {
        m_docked = connect(&m_item, &StatusItem::fallbackGeometryChanged, this, [this] { open({}); });
        m_dockWait->start();
        return;
    }
    open(anchor);
}

void MenuBarController::open(QRect anchor)
{
    stopWaitingForDock();
    if (!m_opening) return;
    if (anchor.isNull()) anchor = m_item.fallbackGeometry();
    if (anchor.isNull()) anchor = QRect(QCursor::pos(), QSize(1, 1));
    m_anchor = anchor;
    QTimer::singleShot(0, this, [this] { reveal({}, 0); });
}

void MenuBarController::stopWaitingForDock()
{
    m_dockWait->stop();
    disconnect(m_docked);
}

QRect MenuBarController::itemAnchor() const
{
    const QRect docked = m_item.fallbackGeometry();
    return docked.isNull() ? m_clickedAt : docked;
}

void MenuBarController::closeOnPressOutside()
{
    if (!isOpen() || m_panel->geometry().contains(QCursor::pos())) return;
    hide();
    // The press may be on the tray item, whose click must not open the popup again.
    m_lostFocus = clock().now();
}

void MenuBarController::hide()
{
    if (m_telemetry && (m_opening || isOpen())) m_telemetry->setActive(false);
    m_opening = false;
    stopWaitingForDock();
    if (m_presses) m_presses->stop();
    if (!m_panel) return;
    m_panel->hide();
    if (m_surface.fades) m_panel->setOpacity(1);
    // Gone from screen: no size animation may keep ticking.
    if (m_frame) m_frame->reset();
    m_panel->releaseResources();
    // What the renderer freed stays in the allocator's pools unless handed back.
    releaseMemoryLater();
}

void MenuBarController::releaseMemoryLater()
{
    m_release->start();
}

void MenuBarController::makePanel()
{
    auto *view = new QQuickView(&m_engine, nullptr);
    view->setTitle(QStringLiteral("Marlowfin"));
    view->setFlags(m_surface.flags);
    QSurfaceFormat format = view->format();
    format.setAlphaBufferSize(8);
    view->setFormat(format);
    view->setColor(Qt::transparent);
    // A hidden popup gives back its graphics context, scene graph and textures; they are rebuilt on
    // the next opening.
    view->setPersistentGraphics(false);
    view->setPersistentSceneGraph(false);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(360, 200);
    if (m_surface.fixedSize) {
        view->setMinimumSize(view->size());
        view->setMaximumSize(view->size());
    }
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Marlowfin/App/PopupRoot.qml")));
    QQuickItem *root = view->rootObject();
    if (!root) {
        for (const QQmlError &error : view->errors())
            qWarning("%s", qPrintable(error.toString()));
        delete view;
        return;
    }
    m_panel = view;
    m_popover = root->property("popover").value<Popover *>();
    m_frame = root->property("frame").value<PopupFrame *>();
    if (m_frame) {
        connect(m_frame, &PopupFrame::sizeReported, this, [this](QSizeF size) {
            if (isOpen() || m_opening) placePanel(size);
        });
    }
    if (m_popover) {
        connect(m_popover, &Popover::cancelled, this, &MenuBarController::hide);
        connect(this, &MenuBarController::willShow, m_popover, &Popover::willShow);
        if (m_frame) connect(m_popover, &Popover::resetFrame, m_frame, &PopupFrame::reset);
    }
    connect(view, &QWindow::activeChanged, this, [this] {
        // Focus went to another application: close, as a click outside would.
        if (m_panel->isVisible() && !m_panel->isActive() && !m_opening) {
            hide();
            m_lostFocus = clock().now();
        }
    });
}

void MenuBarController::reveal(QSizeF last, int pass)
{
    if (!m_opening || !m_panel || !m_frame) return;
    if (pass == 0) {
        if (m_surface.fades) m_panel->setOpacity(0);
        m_panel->show();
        // Presses that the focus does not tell of; only those after the popup appeared count.
        if (m_presses) m_presses->start();
    }
    const QSizeF size = m_frame->displayed();
    placePanel(size);
    if ((pass == 0 || size != last) && pass < maxRevealPasses) {
        QTimer::singleShot(revealIntervalMs, this, [this, size, pass] { reveal(size, pass + 1); });
        return;
    }
    m_opening = false;
    if (m_surface.fades) m_panel->setOpacity(1);
    m_panel->requestActivate();
    if (Perf::log().isDebugEnabled()) {
        connect(
            m_panel, &QQuickWindow::frameSwapped, this,
            [this] {
                qCDebug(Perf::log) << "popup first frame" << m_clicked.elapsed() << "ms after the click";
            },
            Qt::SingleShotConnection);
        m_panel->update();
    }
    if (m_telemetry) m_telemetry->screenReady();
    emit revealed();
}

void MenuBarController::placePanel(QSizeF size)
{
    const QSize whole(int(std::ceil(size.width())), int(std::ceil(size.height())));
    if (!m_surface.placeable) {
        if (!m_panel || whole.isEmpty() || m_panel->size() == whole) return;
        // Fixed at each size it takes, so that tiling compositors keep it floating.
        if (m_surface.fixedSize) {
            // Never a minimum above the maximum, growing or shrinking.
            m_panel->setMaximumSize(m_panel->maximumSize().expandedTo(whole));
            m_panel->setMinimumSize(whole);
            m_panel->setMaximumSize(whole);
        }
        m_panel->resize(whole);
        return;
    }
    const std::optional<QRect> frame = place(m_anchor, whole, screens());
    if (!frame || !m_panel || m_panel->geometry() == *frame) return;
    m_panel->setGeometry(*frame);
}

QList<MenuBarController::Screen> MenuBarController::screens()
{
    QList<Screen> list;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        list.append({primary->geometry(), primary->availableGeometry()});
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            list.append({screen->geometry(), screen->availableGeometry()});
    }
    return list;
}

std::optional<QRect> MenuBarController::place(const QRect &anchor, const QSize &size,
                                              const QList<Screen> &screens)
{
    if (size.width() <= 0 || size.height() <= 0 || screens.isEmpty()) return std::nullopt;
    const QPoint middle = anchor.center();
    Screen chosen = screens.first();
    for (const Screen &screen : screens) {
        if (screen.frame.contains(middle)) {
            chosen = screen;
            break;
        }
    }
    const QRect &visible = chosen.visible;
    const int right = visible.x() + visible.width();
    const int bottom = visible.y() + visible.height();
    int x = std::min(right - margin - size.width(), anchor.x());
    x = std::max(x, visible.x() + margin);
    const bool below = middle.y() < chosen.frame.y() + chosen.frame.height() / 2;
    int y = below ? std::max(visible.y(), anchor.y() + anchor.height()) + gap
                  : std::min(bottom, anchor.y()) - gap - size.height();
    // Without a panel the anchor is wherever the pointer was; the popup still stays on screen, its top
    // edge first.
    y = std::max(visible.y(), std::min(y, bottom - size.height()));
    return QRect(QPoint(x, y), size);
}
