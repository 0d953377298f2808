/*
 * Talks to the X server over a short-lived xcb connection, opened per call from DISPLAY and closed
 * by ConnectionCloser on every return. Both public functions walk each screen's root children, and
 * one level further down where a child has no WM_CLASS, to reach the client windows. Every reply
 * is owned by an XcbReply so it is freed on all paths. iconifyTopLevelWindows filters those
 * clients by WM_STATE and _NET_WM_WINDOW_TYPE and sends ICCCM iconify requests without waiting for
 * answers.
 */
#include "common/platform/x11windows.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tavrin {
namespace {

// xcb hands out replies allocated with malloc that the caller must free, so std::free is the
// deleter.
struct Freer {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, Freer>;

struct ConnectionCloser {
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};

// WM_CLASS holds two NUL-terminated strings: the instance name, then the class name.
std::optional<QString> windowClassName(xcb_connection_t *connection, xcb_window_t window)
{
    // Asks for at most 256 32-bit units, that is 1024 bytes, of a property of type STRING; a
    // longer WM_CLASS is cut there.
    const auto cookie = xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return std::nullopt;
    const int length = xcb_get_property_value_length(reply.get());
    const auto *bytes = static_cast<const char *>(xcb_get_property_value(reply.get()));
    const QByteArray value(bytes, length);
    const qsizetype instanceEnd = value.indexOf('\0');
    // A WM_CLASS without any NUL yields an empty name rather than nullopt, so the window still
    // counts as carrying WM_CLASS.
    if (instanceEnd < 0)
        return QString();
    QByteArray className = value.mid(instanceEnd + 1);
    const qsizetype classEnd = className.indexOf('\0');
    if (classEnd >= 0)
        className.truncate(classEnd);
    return QString::fromLocal8Bit(className);
}

std::vector<xcb_window_t> childWindows(xcb_connection_t *connection, xcb_window_t parent)
{
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr));
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    // A failed query, for instance on a window that has just gone away, gives an empty list, and
    // the walk skips that window.
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // only_if_exists is 0, so the server creates the atom if needed; a missing reply gives
    // XCB_ATOM_NONE.
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

std::vector<quint32> cardinalProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    // Accepts any property type but only 32-bit format, and reads at most 64 values.
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 8 bytes give 2 values.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// The client windows below the root: the root's children that carry WM_CLASS, else their
// children that do (under a reparenting window manager).
std::vector<xcb_window_t> clientWindows(xcb_connection_t *connection, xcb_window_t root)
{
    std::vector<xcb_window_t> result;
    for (xcb_window_t window : childWindows(connection, root)) {
        // A root child with WM_CLASS is taken as the client itself; otherwise it is treated as a
        // frame and only its direct children are searched.
        if (windowClassName(connection, window)) {
            result.push_back(window);
            continue;
        }
        for (xcb_window_t client : childWindows(connection, window))
            if (windowClassName(connection, client))
                result.push_back(client);
    }
    return result;
}

} // namespace

std::optional<int> iconifyTopLevelWindows(const std::vector<quint32> &keep)
{
    std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(xcb_connect(nullptr, nullptr));
    if (!connection || xcb_connection_has_error(connection.get()))
        return std::nullopt;
    xcb_connection_t *c = connection.get();
    const xcb_atom_t wmState = internAtom(c, "WM_STATE");
    const xcb_atom_t wmChangeState = internAtom(c, "WM_CHANGE_STATE");
    const xcb_atom_t windowType = internAtom(c, "_NET_WM_WINDOW_TYPE");
    // Docks and the desktop window are left alone; the tray host is among them.
    const std::vector<quint32> spared{internAtom(c, "_NET_WM_WINDOW_TYPE_DOCK"),
                                      internAtom(c, "_NET_WM_WINDOW_TYPE_DESKTOP")};
    // ICCCM WM_STATE values: only windows whose first WM_STATE value is NormalState are asked;
    // withdrawn or already iconic windows are skipped.
    constexpr quint32 kNormalState = 1;
    constexpr quint32 kIconicState = 3;
    int asked = 0;
    const xcb_setup_t *setup = xcb_get_setup(c);
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        const xcb_window_t root = screens.data->root;
        for (xcb_window_t window : clientWindows(c, root)) {
            // Ids in `keep` are compared to client window ids, not to frame ids.
            if (std::find(keep.begin(), keep.end(), window) != keep.end())
                continue;
            const auto state = cardinalProperty(c, window, wmState);
            if (state.empty() || state.front() != kNormalState)
                continue;
            const auto types = cardinalProperty(c, window, windowType);
            // A window is spared when any of its listed window types is a dock or desktop type; a
            // window without the property has an empty list and is not spared.
            if (std::any_of(types.begin(), types.end(), [&](quint32 type) {
                    return std::find(spared.begin(), spared.end(), type) != spared.end();
                }))
                continue;
            // The ICCCM request to iconify a client window.
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = wmChangeState;
            message.data.data32[0] = kIconicState;
            // ICCCM sends WM_CHANGE_STATE to the root with substructure redirect and notify, so
            // the window manager receives it; the count counts requests sent, not windows
            // iconified.
            xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&message));
            ++asked;
        }
    }
    // Nothing goes to the server until this flush, and the connection closes right after on
    // return.
    xcb_flush(c);
    return asked;
}

std::optional<std::vector<TopLevelWindow>> listTopLevelWindows()
{
    std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(xcb_connect(nullptr, nullptr));
    if (!connection || xcb_connection_has_error(connection.get()))
        return std::nullopt;
    std::vector<TopLevelWindow> result;
    const xcb_setup_t *setup = xcb_get_setup(connection.get());
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        for (xcb_window_t window : childWindows(connection.get(), screens.data->root)) {
            // Unlike clientWindows, a root child without WM_CLASS is listed too, with an empty
            // class name, followed by its own children that carry WM_CLASS.
            if (auto className = windowClassName(connection.get(), window)) {
                result.push_back({window, *className});
                continue;
            }
            result.push_back({window, QString()});
            for (xcb_window_t client : childWindows(connection.get(), window)) {
                if (auto className = windowClassName(connection.get(), client))
                    result.push_back({client, *className});
            }
        }
    }
    return result;
}

} // namespace tavrin
