#include "app/X11Window.h"

#include "core/ScreenPlace.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSysInfo>
#include <QWidget>

#include <algorithm>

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
    const std::vector<xcb_atom_t> found = atoms(c, {"_NET_WM_STATE", "_NET_WM_DESKTOP", "_NET_WM_STATE_SKIP_TASKBAR",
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
        if (QRect(geometry.topLeft(), geometry.size() * candidate->devicePixelRatio()).contains(device))
            screen = candidate;
    }
    return ScreenPlace::logicalPosition(device, screen->geometry().topLeft(), screen->devicePixelRatio());
#endif
    return std::nullopt;
}

bool X11Window::isAvailable()
{
#ifdef VELMORA_HAVE_XCB
    return connection() != nullptr;
#endif
    return false;
}

QList<QRect> X11Window::putImageBands(const QRect &area, std::uint32_t maximumRequestBytes)
{
    QList<QRect> bands;
    if (area.isEmpty())
        return bands;
    // A PutImage request is a 24-byte header and the rows, each a multiple of 4 bytes already.
    constexpr std::uint32_t header = 24;
    const std::uint32_t rowBytes = std::uint32_t(area.width()) * 4;
    const int rows = maximumRequestBytes > header + rowBytes
        ? int(std::min<std::uint32_t>((maximumRequestBytes - header) / rowBytes, std::uint32_t(area.height())))
        : 1;
    for (int top = area.top(); top <= area.bottom(); top += rows)
        bands.append(QRect(area.left(), top, area.width(), std::min(rows, area.bottom() + 1 - top)));
    return bands;
}

X11Window::ImagePutter::ImagePutter([[maybe_unused]] QWidget *window)
{
#ifdef VELMORA_HAVE_XCB
    xcb_connection_t *c = connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return;
    m_window = xcb_window_t(window->winId());
    const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_window), nullptr), &std::free);
    if (!attributes)
        return;

    // The window's visual, and so its depth, must read a Format_RGB32 pixel as it is.
    const xcb_setup_t *setup = xcb_get_setup(c);
    const bool hostLittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostLittleEndian)
        return;
    bool trueColour = false;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id != attributes->visual)
                    continue;
                m_depth = depth.data->depth;
                trueColour = visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR
                    && visual.data->red_mask == 0xff0000 && visual.data->green_mask == 0xff00
                    && visual.data->blue_mask == 0xff;
            }
        }
    }
    bool thirtyTwoBitPixels = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format)) {
        if (format.data->depth == m_depth)
            thirtyTwoBitPixels = format.data->bits_per_pixel == 32;
    }
    if (!thirtyTwoBitPixels || !trueColour || (m_depth != 24 && m_depth != 32))
        return;

    // The server's limit counts 4-byte units.
    m_maximumRequestBytes = xcb_get_maximum_request_length(c) * 4;
    m_context = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    xcb_create_gc(c, m_context, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
#endif
}

X11Window::ImagePutter::~ImagePutter()
{
#ifdef VELMORA_HAVE_XCB
    if (xcb_connection_t *c = connection(); c && m_context != 0)
        xcb_free_gc(c, m_context);
#endif
}

void X11Window::ImagePutter::put([[maybe_unused]] const QImage &image, [[maybe_unused]] const QRect &area) const
{
#ifdef VELMORA_HAVE_XCB
    xcb_connection_t *c = connection();
    if (!c || m_context == 0)
        return;
    Q_ASSERT(image.format() == QImage::Format_RGB32);
    const QRect clipped = area & image.rect();
    for (const QRect &band : putImageBands(clipped, m_maximumRequestBytes)) {
        // The rows of a band are whole lines of the image only when it is as wide as the image;
        // otherwise they are gathered.
        const std::size_t rowBytes = std::size_t(band.width()) * 4;
        std::vector<uint8_t> gathered;
        const uint8_t *data = image.constScanLine(band.top()) + band.left() * 4;
        if (band.width() != image.width() || std::size_t(image.bytesPerLine()) != rowBytes) {
            gathered.resize(rowBytes * std::size_t(band.height()));
            for (int row = 0; row < band.height(); ++row)
                std::memcpy(gathered.data() + rowBytes * std::size_t(row),
                            image.constScanLine(band.top() + row) + band.left() * 4, rowBytes);
            data = gathered.data();
        }
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_context, uint16_t(band.width()),
                      uint16_t(band.height()), int16_t(band.left()), int16_t(band.top()), 0, m_depth,
                      uint32_t(rowBytes * std::size_t(band.height())), data);
    }
    xcb_flush(c);
#endif
}
