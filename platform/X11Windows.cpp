// Window lookup, raising, close requests and the bell over xcb. Requests for many windows are
// sent in one go and their replies collected afterwards, so a desktop with hundreds of windows
// costs one round trip per step, not one per window.
#include "platform/X11Windows.h"

#ifdef VEXO_HAVE_XCB

#include <xcb/xcb.h>

#include <QByteArray>
#include <QList>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace vexo::platform::x11 {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The atoms this file needs, interned together.
struct Atoms {
    xcb_atom_t netClientList = XCB_ATOM_NONE;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t wmProtocols = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow = XCB_ATOM_NONE;
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
    xcb_atom_t netCloseWindow = XCB_ATOM_NONE;
    xcb_atom_t netSupportingWmCheck = XCB_ATOM_NONE;
};

// A short connection to the display of DISPLAY; closed again when it goes out of scope.
class Connection {
public:
    Connection()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; it.rem > 0 && i < screenNumber; ++i)
            xcb_screen_next(&it);
        if (it.rem <= 0) {
            xcb_disconnect(c);
            return;
        }
        conn_ = c;
        root_ = it.data->root;
    }
    ~Connection()
    {
        if (conn_)
            xcb_disconnect(conn_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    explicit operator bool() const { return conn_ != nullptr; }
    xcb_connection_t* get() const { return conn_; }
    xcb_window_t root() const { return root_; }

    Atoms atoms() const
    {
        static const char* const names[] = {"_NET_CLIENT_LIST", "_NET_WM_NAME", "UTF8_STRING",
                                            "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_ACTIVE_WINDOW",
                                            "_NET_CLOSE_WINDOW", "_NET_SUPPORTING_WM_CHECK"};
        constexpr int count = int(sizeof(names) / sizeof(names[0]));
        xcb_intern_atom_cookie_t cookies[count];
        for (int i = 0; i < count; ++i)
            cookies[i] = xcb_intern_atom(conn_, 0, quint16(std::strlen(names[i])), names[i]);
        xcb_atom_t found[count];
        for (int i = 0; i < count; ++i) {
            Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(conn_, cookies[i], nullptr));
            found[i] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        Atoms a;
        a.netClientList = found[0];
        a.netWmName = found[1];
        a.utf8String = found[2];
        a.wmProtocols = found[3];
        a.wmDeleteWindow = found[4];
        a.netActiveWindow = found[5];
        a.netCloseWindow = found[6];
        a.netSupportingWmCheck = found[7];
        return a;
    }

    xcb_get_property_cookie_t askProperty(xcb_window_t window, xcb_atom_t property) const
    {
        // 16384 32-bit units: far more than any title or window list.
        return xcb_get_property(conn_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 16384);
    }

    Reply<xcb_get_property_reply_t> property(xcb_get_property_cookie_t cookie) const
    {
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(conn_, cookie, nullptr));
    }

    bool windowExists(xcb_window_t window) const
    {
        Reply<xcb_get_window_attributes_reply_t> r(
            xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr));
        return r != nullptr;
    }

    // Sends a 32-bit client message and waits until the server has taken it.
    bool sendClientMessage(xcb_window_t destination, quint32 eventMask, xcb_window_t window,
                           xcb_atom_t type, std::initializer_list<quint32> data) const
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        int i = 0;
        for (quint32 value : data)
            event.data.data32[i++] = value;
        const xcb_void_cookie_t cookie = xcb_send_event_checked(
            conn_, 0, destination, eventMask, reinterpret_cast<const char*>(&event));
        return succeeded(cookie);
    }

    bool succeeded(xcb_void_cookie_t cookie) const
    {
        Reply<xcb_generic_error_t> error(xcb_request_check(conn_, cookie));
        return !error;
    }

private:
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
};

constexpr quint32 kRootMessageMask =
    XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
// "Source indication" of EWMH: a request that comes from a direct user action.
constexpr quint32 kSourceUserAction = 2;

QString propertyText(const xcb_get_property_reply_t* reply, const Atoms& atoms)
{
    if (!reply || reply->format != 8 || reply->type == XCB_ATOM_NONE)
        return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
    const int length = xcb_get_property_value_length(reply);
    if (reply->type == atoms.utf8String)
        return QString::fromUtf8(bytes, length);
    // STRING is Latin-1; COMPOUND_TEXT starts in Latin-1 too, which covers plain titles.
    return QString::fromLatin1(bytes, length);
}

std::vector<xcb_window_t> windowList(const xcb_get_property_reply_t* reply)
{
    std::vector<xcb_window_t> windows;
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_WINDOW)
        return windows;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    windows.assign(ids, ids + xcb_get_property_value_length(reply) / 4);
    return windows;
}

// The children of every parent, in order, asked for all parents at once.
std::vector<xcb_window_t> children(const Connection& conn, const std::vector<xcb_window_t>& parents)
{
    std::vector<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(parents.size());
    for (xcb_window_t parent : parents)
        cookies.push_back(xcb_query_tree(conn.get(), parent));
    std::vector<xcb_window_t> all;
    for (xcb_query_tree_cookie_t cookie : cookies) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn.get(), cookie, nullptr));
        if (!tree)
            continue;
        const xcb_window_t* ids = xcb_query_tree_children(tree.get());
        all.insert(all.end(), ids, ids + xcb_query_tree_children_length(tree.get()));
    }
    return all;
}

// The first of the windows whose _NET_WM_NAME or WM_NAME is the title; 0 when none is.
xcb_window_t firstTitled(const Connection& conn, const Atoms& atoms,
                         const std::vector<xcb_window_t>& windows, const QString& title)
{
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size() * 2);
    for (xcb_window_t w : windows) {
        cookies.push_back(conn.askProperty(w, atoms.netWmName));
        cookies.push_back(conn.askProperty(w, XCB_ATOM_WM_NAME));
    }
    xcb_window_t found = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // Every reply is collected, also after a match, so none is left waiting in the queue.
        const auto netName = conn.property(cookies[2 * i]);
        const auto wmName = conn.property(cookies[2 * i + 1]);
        if (found == 0
            && (propertyText(netName.get(), atoms) == title
                || propertyText(wmName.get(), atoms) == title))
            found = windows[i];
    }
    return found;
}

} // namespace

bool displayAvailable()
{
    return bool(Connection());
}

WindowId findTopLevelWindow(const QString& title)
{
    const Connection conn;
    if (!conn)
        return 0;
    const Atoms atoms = conn.atoms();

    // A window manager that follows EWMH lists the managed windows on the root.
    if (atoms.netClientList != XCB_ATOM_NONE) {
        const auto list = conn.property(conn.askProperty(conn.root(), atoms.netClientList));
        if (const xcb_window_t w = firstTitled(conn, atoms, windowList(list.get()), title))
            return w;
    }
    // Without one (or for windows it does not manage) the top-level windows are the root's
    // children; a reparenting window manager puts each of them one level further down.
    const std::vector<xcb_window_t> top = children(conn, {conn.root()});
    if (const xcb_window_t w = firstTitled(conn, atoms, top, title))
        return w;
    return firstTitled(conn, atoms, children(conn, top), title);
}

bool raiseWindow(WindowId window)
{
    const Connection conn;
    if (!conn || window == 0 || window > 0xFFFFFFFFu || !conn.windowExists(xcb_window_t(window)))
        return false;
    const auto w = xcb_window_t(window);
    const Atoms atoms = conn.atoms();

    // The window manager decides about activation; the raise below covers a desktop without one.
    if (atoms.netActiveWindow != XCB_ATOM_NONE)
        conn.sendClientMessage(conn.root(), kRootMessageMask, w, atoms.netActiveWindow,
                               {kSourceUserAction, XCB_CURRENT_TIME, 0});
    const quint32 above = XCB_STACK_MODE_ABOVE;
    const bool raised =
        conn.succeeded(xcb_configure_window_checked(conn.get(), w, XCB_CONFIG_WINDOW_STACK_MODE, &above));

    const auto wmCheck = conn.property(conn.askProperty(conn.root(), atoms.netSupportingWmCheck));
    const bool haveWindowManager = wmCheck && wmCheck->type != XCB_ATOM_NONE;
    if (!haveWindowManager) {
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            conn.get(), xcb_get_window_attributes(conn.get(), w), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            conn.succeeded(xcb_set_input_focus_checked(conn.get(), XCB_INPUT_FOCUS_POINTER_ROOT, w,
                                                       XCB_CURRENT_TIME));
    }
    return raised;
}

bool postCloseRequest(WindowId window)
{
    const Connection conn;
    if (!conn || window == 0 || window > 0xFFFFFFFFu || !conn.windowExists(xcb_window_t(window)))
        return false;
    const auto w = xcb_window_t(window);
    const Atoms atoms = conn.atoms();

    // A window that takes part in WM_DELETE_WINDOW gets it directly, as from its close box.
    bool takesDelete = false;
    if (atoms.wmProtocols != XCB_ATOM_NONE && atoms.wmDeleteWindow != XCB_ATOM_NONE) {
        const auto protocols = conn.property(conn.askProperty(w, atoms.wmProtocols));
        if (protocols && protocols->format == 32) {
            const auto* list = static_cast<const xcb_atom_t*>(xcb_get_property_value(protocols.get()));
            const int count = xcb_get_property_value_length(protocols.get()) / 4;
            for (int i = 0; i < count && !takesDelete; ++i)
                takesDelete = list[i] == atoms.wmDeleteWindow;
        }
    }
    if (takesDelete)
        return conn.sendClientMessage(w, XCB_EVENT_MASK_NO_EVENT, w, atoms.wmProtocols,
                                      {atoms.wmDeleteWindow, XCB_CURRENT_TIME});
    // Otherwise the window manager is asked to close it in its own way.
    if (atoms.netCloseWindow == XCB_ATOM_NONE)
        return false;
    return conn.sendClientMessage(conn.root(), kRootMessageMask, w, atoms.netCloseWindow,
                                  {XCB_CURRENT_TIME, kSourceUserAction});
}

bool setTitleBarWithoutButtons(WindowId window)
{
    const Connection conn;
    if (!conn || window == 0 || window > 0xFFFFFFFFu)
        return false;
    static const char name[] = "_MOTIF_WM_HINTS";
    const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        conn.get(), xcb_intern_atom(conn.get(), 0, sizeof(name) - 1, name), nullptr));
    if (!atom)
        return false;
    // flags: functions and decorations given; functions: move only; decorations: border and
    // title, so no minimise, maximise or close button and no resize handle.
    constexpr quint32 kFunctionsAndDecorations = 1 | 2;
    constexpr quint32 kMove = 4;
    constexpr quint32 kBorderAndTitle = 2 | 8;
    const quint32 hints[5] = {kFunctionsAndDecorations, kMove, kBorderAndTitle, 0, 0};
    const xcb_void_cookie_t cookie = xcb_change_property_checked(
        conn.get(), XCB_PROP_MODE_REPLACE, xcb_window_t(window), atom->atom, atom->atom, 32, 5, hints);
    const Reply<xcb_generic_error_t> error(xcb_request_check(conn.get(), cookie));
    return !error;
}

bool ringBell()
{
    const Connection conn;
    return conn && conn.succeeded(xcb_bell_checked(conn.get(), 0));
}

} // namespace vexo::platform::x11

#else // no xcb at build time: there is never a display to talk to.

namespace vexo::platform::x11 {

bool displayAvailable() { return false; }
WindowId findTopLevelWindow(const QString&) { return 0; }
bool raiseWindow(WindowId) { return false; }
bool postCloseRequest(WindowId) { return false; }
bool setTitleBarWithoutButtons(WindowId) { return false; }
bool ringBell() { return false; }

} // namespace vexo::platform::x11

#endif
