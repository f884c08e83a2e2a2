#include "app/X11Window.h"

#include "core/ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#ifdef VELMORA_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>
#endif

namespace {

#ifdef VELMORA_HAVE_XCB
xcb_connection_t *connection()
{
    if (!qGuiApp) // the application is gone at exit
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && QGuiApplication::platformName() == QLatin1String("xcb") ? x11->connection() : nullptr;
}

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// The atoms of `names`, in one round trip to the X server: every request goes out before the
// first reply is awaited.
std::vector<xcb_atom_t> atoms(xcb_connection_t *c, std::initializer_list<const char *> names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char *name : names)
        cookies.push_back(xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name));
    std::vector<xcb_atom_t> result;
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
        result.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    return result;
}

// Marks a window that is not mapped yet (Qt keeps what is set before it maps the window) as one
// that task bars and pagers leave out, and a desktop clock also as shown on every workspace.
void markWindow(QWidget *window, bool desktopClock)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const std::vector<xcb_atom_t> found = atoms(c,
                                                {"_NET_WM_STATE", "_NET_WM_DESKTOP", "_NET_WM_STATE_SKIP_TASKBAR",
                                                 "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_STICKY"});
    // The states follow the first two atoms: the task-bar ones, then the sticky one.
    const uint32_t states = desktopClock ? 3 : 2;
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, found[0], XCB_ATOM_ATOM, 32, states, &found[2]);
    if (desktopClock) {
        // Desktop 0xFFFFFFFF is every workspace, as the sticky state asks for.
        const uint32_t allDesktops = 0xFFFFFFFF;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, found[1], XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    }
    xcb_flush(c);
}
#endif

} // namespace

void X11Window::keepOffTaskBar([[maybe_unused]] QWidget *window)
{
#ifdef VELMORA_HAVE_XCB
    markWindow(window, false);
#endif
}

void X11Window::showAsDesktopClock([[maybe_unused]] QWidget *window)
{
#ifdef VELMORA_HAVE_XCB
    markWindow(window, true);
#endif
}

std::optional<QPoint> X11Window::position([[maybe_unused]] QWidget *window)
{
#ifdef VELMORA_HAVE_XCB
    xcb_connection_t *c = connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const ReplyPointer<xcb_translate_coordinates_reply_t> reply(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, xcb_window_t(window->winId()), root, 0, 0),
                                        nullptr),
        &std::free);
    if (!reply)
        return std::nullopt;
    // The server counts device pixels; Qt places windows in logical ones.
    const QPoint device(reply->dst_x, reply->dst_y);
    const QScreen *screen = window->screen();
    for (const QScreen *candidate : QGuiApplication::screens()) {
        const QRect geometry = candidate->geometry();
        if (QRect(geometry.topLeft(), geometry.size() * candidate->devicePixelRatio()).contains(device))
            screen = candidate;
    }
    return ScreenPlace::logicalPosition(device, screen->geometry().topLeft(), screen->devicePixelRatio());
#endif
    return std::nullopt;
}

std::optional<bool> X11Window::leftButtonHeld()
{
#ifdef VELMORA_HAVE_XCB
    xcb_connection_t *c = connection();
    if (!c)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const ReplyPointer<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr),
                                                        &std::free);
    if (!reply)
        return std::nullopt;
    return (reply->mask & XCB_BUTTON_MASK_1) != 0;
#endif
    return std::nullopt;
}

bool X11Window::compositorRunning([[maybe_unused]] QWidget *window)
{
#ifdef VELMORA_HAVE_XCB
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    xcb_window_t root = XCB_WINDOW_NONE;
    if (window->testAttribute(Qt::WA_WState_Created)) {
        const ReplyPointer<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(window->winId())), nullptr), &std::free);
        if (tree)
            root = tree->root;
    }
    // A compositing manager owns the selection _NET_WM_CM_S<n> of the screen it composites.
    int number = 0;
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(c)); screen.rem;
         xcb_screen_next(&screen), ++number) {
        if (root != XCB_WINDOW_NONE && screen.data->root != root)
            continue;
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(number);
        const xcb_atom_t selection = atoms(c, {name.constData()}).front();
        const ReplyPointer<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
        if (owner && owner->owner != XCB_WINDOW_NONE)
            return true;
    }
#endif
    return false;
}
