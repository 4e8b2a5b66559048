/*
 * Listens for raw button presses on the X root window over a private connection and emits
 * pressed() for those that are not wheel steps. start() connects on first use and selects the
 * events; from then on a socket notifier calls read(), which empties the queue before it emits.
 * stop() only deselects, so the connection stays open for the next start().
 */
#include "platform/PointerPressWatch.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {

// xcb returns replies in malloc'd memory that the caller must release with free(), hence this
// deleter.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Buttons 4 to 7 are the scroll wheels: scrolling another window is no click elsewhere.
bool isWheel(quint32 button)
{
    return button >= 4 && button <= 7;
}

} // namespace

PointerPressWatch::PointerPressWatch(QObject *parent) : QObject(parent) {}

PointerPressWatch::~PointerPressWatch()
{
    // The notifier watches the connection's descriptor, so it goes before xcb_disconnect closes
    // that descriptor.
    delete m_notifier;
    if (m_connection) xcb_disconnect(m_connection);
}

bool PointerPressWatch::start()
{
    if (m_watching) return true;
    if (!m_connection && !connectToDisplay()) return false;
    select(true);
    m_watching = true;
    return true;
}

void PointerPressWatch::stop()
{
    if (!m_watching) return;
    m_watching = false;
    select(false);
}

bool PointerPressWatch::connectToDisplay()
{
    // xcb_connect returns an object even when it fails, and that too must be disconnected; each
    // early exit therefore goes through drop.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const auto drop = [connection] {
        xcb_disconnect(connection);
        return false;
    };
    if (xcb_connection_has_error(connection)) return drop();
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present) return drop();
    // Raw events reach a client of XInput 2.1 or later even while another client grabs the pointer, as
    // a panel does while its menu is open.
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr),
        &std::free);
    // A server that answers 2.1 is refused, one that answers 2.2 passes.
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2))
        return drop();
    // Members are set only after the checks have passed, so a failed attempt leaves m_connection
    // null and a later start() tries again.
    m_connection = connection;
    m_opcode = extension->major_opcode;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &PointerPressWatch::read);
    return true;
}

void PointerPressWatch::select(bool presses)
{
    if (!m_connection) return;
    // The request reads the mask words straight after the header, so bits must follow head
    // directly; the 1 is the mask's length in 32-bit words. Zero bits deselect.
    struct {
        xcb_input_event_mask_t head;
        quint32 bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           presses ? quint32(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS) : 0u};
    xcb_input_xi_select_events(m_connection, m_root, 1, &mask.head);
    // xcb buffers requests, and without the flush this one could sit unsent.
    xcb_flush(m_connection);
}

void PointerPressWatch::read()
{
    int presses = 0;
    // Reads until the queue is empty, since events xcb has already taken off the socket would not
    // trigger the notifier again.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC) continue;
        const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
        if (generic->extension != m_opcode || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS) continue;
        const auto *raw = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event);
        if (!isWheel(raw->detail)) ++presses;
    }
    if (xcb_connection_has_error(m_connection)) {
        // The display went away: nothing more to read, and the notifier would fire for ever.
        m_notifier->setEnabled(false);
        m_watching = false;
        return;
    }
    // m_watching is tested before each signal: if a slot calls stop() on the first of three
    // presses, the other two are dropped.
    for (; presses > 0 && m_watching; --presses)
        emit pressed();
}
