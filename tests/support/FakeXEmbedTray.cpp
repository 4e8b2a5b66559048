/*
 * Plays the tray's side of XEmbed over an xcb connection of its own. `start` creates the window,
 * takes the selection and ties the connection to Qt's event loop, so dock requests are noticed
 * only while that loop runs. `read` gathers them in `m_waiting`, and `dock` empties that list into
 * the window. `start` has to succeed before `dock` is called.
 */
#include "FakeXEmbedTray.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

constexpr quint32 requestDock = 0;    // _NET_SYSTEM_TRAY_OPCODE
constexpr quint32 embeddedNotify = 0; // _XEMBED

} // namespace

FakeXEmbedTray::FakeXEmbedTray(QRect geometry) : m_geometry(geometry) {}

FakeXEmbedTray::~FakeXEmbedTray()
{
    // Goes first, since it watches the descriptor that the disconnect closes.
    delete m_notifier;
    // Closing the connection destroys the tray's window, which tells the icons' side the tray is gone.
    if (m_connection) xcb_disconnect(m_connection);
}

quint32 FakeXEmbedTray::atom(const char *name) const
{
    // `false` creates the atom when no client has interned it yet. Each call waits for the
    // server's reply.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, false, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

bool FakeXEmbedTray::start()
{
    // Even a failed connection is a non-null object that needs `xcb_disconnect`; it is stored
    // before the check so the destructor does that.
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    // In the order of the mask's bits, lowest first, as xcb reads them. The 1 is
    // override-redirect, which keeps a window manager from moving the window off `m_geometry`.
    const quint32 values[] = {screen->black_pixel, 1, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, m_geometry.x(),
                      m_geometry.y(), m_geometry.width(), m_geometry.height(), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(m_connection, m_window);
    xcb_set_selection_owner(m_connection, m_window, atom("_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &FakeXEmbedTray::read);
    return true;
}

void FakeXEmbedTray::read()
{
    const xcb_atom_t opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // The top bit marks an event sent by another client: 161 & 0x7f is 33, a client message.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            const quint32 icon = message->data.data32[2];
            if (message->window == m_window && message->type == opcode &&
                message->data.data32[1] == requestDock && !m_waiting.contains(icon))
                m_waiting.append(icon);
        }
        std::free(event);
    }
}

void FakeXEmbedTray::dock()
{
    const quint32 size = m_geometry.height();
    const xcb_atom_t xembed = atom("_XEMBED");
    quint32 x = 0;
    // Emptied as it is read, so a second `dock` does not embed the same request again.
    for (const quint32 icon : std::exchange(m_waiting, {})) {
        xcb_reparent_window(m_connection, icon, m_window, x, 0);
        // With a tray 24 high, the icons land at x 0, 24 and 48.
        const quint32 box[] = {x, 0, size, size};
        xcb_configure_window(m_connection, icon,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             box);
        xcb_client_message_event_t notify{};
        notify.response_type = XCB_CLIENT_MESSAGE;
        notify.format = 32;
        notify.window = icon;
        notify.type = xembed;
        notify.data.data32[0] = XCB_CURRENT_TIME;
        notify.data.data32[1] = embeddedNotify;
        notify.data.data32[3] = m_window;
        // With an empty event mask, X delivers this to the client that created the icon's window.
        xcb_send_event(m_connection, false, icon, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&notify));
        x += size;
    }
    xcb_flush(m_connection);
}
