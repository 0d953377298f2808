#include "common/platform/x11windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tavrin {
namespace {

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
    const auto cookie = xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return std::nullopt;
    const int length = xcb_get_property_value_length(reply.get());
    const auto *bytes = static_cast<const char *>(xcb_get_property_value(reply.get()));
    const QByteArray value(bytes, length);
    const qsizetype instanceEnd = value.indexOf('\0');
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
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

} // namespace

std::optional<std::vector<TopLevelWindow>> listTopLevelWindows()
{
    std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(xcb_connect(nullptr, nullptr));
    if (!connection || xcb_connection_has_error(connection.get()))
        return std::nullopt;
    std::vector<TopLevelWindow> result;
    const xcb_setup_t *setup = xcb_get_setup(connection.get());
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        for (xcb_window_t window : childWindows(connection.get(), screens.data->root)) {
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
