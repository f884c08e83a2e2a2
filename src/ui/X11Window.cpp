/*
 * Writes window-manager hints on a widget's native window and asks the X server where that window
 * is. The work starts from connection(), which is null off the xcb platform; the hints are then
 * skipped and position() returns no value. Property names are turned into atoms by a round trip to
 * the server before they are used.
 */
#include "ui/X11Window.h"

#include "core/ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#ifdef VELMORA_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>
#include <memory>
#endif

namespace {

#ifdef VELMORA_HAVE_XCB
xcb_connection_t *connection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && QGuiApplication::platformName() == QLatin1String("xcb") ? x11->connection() : nullptr;
}

// xcb hands out replies allocated with malloc, so they must be released with free, not delete.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// The 0 is only_if_exists: a name the server doesn't know yet is created, so XCB_ATOM_NONE here
// means that the request failed.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}
#endif

} // namespace

#ifdef VELMORA_HAVE_XCB
namespace {

// Adds states to a window that is not mapped yet; Qt keeps them when it maps the window.
void addStates(xcb_connection_t *c, xcb_window_t id, std::initializer_list<const char *> names)
{
    std::vector<xcb_atom_t> states;
    for (const char *name : names)
        states.push_back(atom(c, name));
    // Appending lets the sticky state join the two that keepOffTaskBar wrote; replacing would drop
    // them.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());
}

} // namespace
#endif

void X11Window::keepOffTaskBar([[maybe_unused]] QWidget *window)
{
#ifdef VELMORA_HAVE_XCB
    if (xcb_connection_t *c = connection()) {
        addStates(c, xcb_window_t(window->winId()), {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
        xcb_flush(c);
    }
#endif
}

void X11Window::showAsDesktopClock(QWidget *window)
{
    keepOffTaskBar(window);
#ifdef VELMORA_HAVE_XCB
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    addStates(c, id, {"_NET_WM_STATE_STICKY"});
    // Desktop 0xFFFFFFFF is every workspace, as the sticky state asks for.
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    xcb_flush(c);
#endif
}

std::optional<QPoint> X11Window::position([[maybe_unused]] QWidget *window)
{
#ifdef VELMORA_HAVE_XCB
    xcb_connection_t *c = connection();
    // winId() would create a native window for a widget that has none yet, so such a widget is
    // turned away first.
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Translating the window's own (0, 0) to the root gives its client corner, even when a window
    // manager has put it inside a frame.
    const ReplyPointer<xcb_translate_coordinates_reply_t> reply(
        xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, xcb_window_t(window->winId()), root, 0, 0), nullptr),
        &std::free);
    if (!reply)
        return std::nullopt;
    // The server counts device pixels; Qt places windows in logical ones.
    const QPoint device(reply->dst_x, reply->dst_y);
    const QScreen *screen = window->screen();
    for (const QScreen *candidate : QGuiApplication::screens()) {
        const QRect geometry = candidate->geometry();
        // Only the size is scaled, not the corner: a 1920x1080 logical screen at (1920, 0) with
        // ratio 2 covers device x 1920 to 5759. If no screen holds the point, the widget's own
        // screen is used.
        if (QRect(geometry.topLeft(), geometry.size() * candidate->devicePixelRatio()).contains(device))
            screen = candidate;
    }
    return ScreenPlace::logicalPosition(device, screen->geometry().topLeft(), screen->devicePixelRatio());
#endif
    return std::nullopt;
}
