/*
 * Sets the EWMH skip-taskbar and skip-pager states of a window through xcb. It interns the three
 * atoms it needs. It then either writes _NET_WM_STATE directly on an unmapped window or sends a
 * client message to the root window for a mapped one, and finally flushes the connection.
 */
#include "common/desktop/windowhints.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tavrin {

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // With only_if_exists 0, the server creates the atom when it is missing. The reply call blocks
    // until the server answers.
    const auto cookie = xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    // A failed request gives no reply, and the result is XCB_ATOM_NONE.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

} // namespace

void hideFromTaskbar(QWindow *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!window || !connection || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // winId() makes the native window when it does not exist yet, so an id is there even before
    // the first showing.
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = internAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE)
        return;

    if (!window->isVisible()) {
        // An unmapped window carries the state itself; the window manager reads it on mapping.
        // The manager drops the property when the window is withdrawn (hidden), so each showing
        // sets it again; atoms already there stay, and none is added twice.
        std::vector<xcb_atom_t> atoms;
        // Asks for at most 1024 32-bit values, that is up to 1024 atoms.
        const auto cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
        if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            // A property of another type or format counts as empty and is replaced by the two
            // atoms.
            if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
                const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
                // The value length is in bytes, so dividing by 4 gives the number of atoms.
                atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
            }
            free(reply);
        }
        for (const xcb_atom_t wanted : {skipTaskbar, skipPager})
            if (std::find(atoms.begin(), atoms.end(), wanted) == atoms.end())
                atoms.push_back(wanted);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            quint32(atoms.size()), atoms.data());
    } else {
        // A mapped window asks the window manager through the root window.
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        // The three values after the action name the properties to add and the source of the
        // request.
        message.data.data32[0] = 1; // _NET_WM_STATE_ADD
        message.data.data32[1] = skipTaskbar;
        message.data.data32[2] = skipPager;
        message.data.data32[3] = 1; // normal application
        // The window manager listens on the root window with these masks, so the message must be
        // sent with them to reach it.
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
    }
    // xcb buffers requests; without the flush the change may not reach the server.
    xcb_flush(connection);
}

} // namespace tavrin
