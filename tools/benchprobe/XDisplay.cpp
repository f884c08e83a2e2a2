/*
 * Talks to the X server over one xcb connection, to find a window by its title and to copy its
 * image into a Frame. Where several answers are needed, the requests go out first and the replies
 * are read afterwards, so that they share a round trip. grab() uses the server's setup data to
 * turn the window's own pixel layout into 0xRRGGBB, and the Frame methods then work on that copy
 * without the server.
 */
#include "XDisplay.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// xcb allocates replies with malloc and leaves them to the caller; this frees them on every way
// out, early returns and exceptions included.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// The result points into the connection's setup data: don't free it, and don't use it after
// disconnecting. It is null if the screen has no such visual.
const xcb_visualtype_t *findVisual(const xcb_screen_t *screen, xcb_visualid_t id)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        auto visuals = xcb_depth_visuals_iterator(depths.data);
        for (; visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id)
                return visuals.data;
        }
    }
    return nullptr;
}

// Depth counts the meaningful bits, while this is the space a pixel takes in an image: depth 24 is
// commonly stored in 32 bits. Zero means the server lists no format for the depth, which grab()
// rejects.
int bitsPerPixel(const xcb_setup_t *setup, uint8_t depth)
{
    auto formats = xcb_setup_pixmap_formats_iterator(setup);
    for (; formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    }
    return 0;
}

// The 8-bit value of the channel that `mask` selects.
uint32_t channel(uint32_t pixel, uint32_t mask)
{
    // An empty mask has 32 trailing zeros, and shifting a 32-bit value that far is undefined.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t value = (pixel & mask) >> shift;
    const int bits = std::popcount(mask);
    // Wide channels lose their low bits and narrow ones are stretched, so full intensity is 255
    // either way: 1023 in 10 bits gives 1023 >> 2 = 255, and 31 in 5 bits gives 31 * 255 / 31 =
    // 255.
    return bits >= 8 ? value >> (bits - 8) : value * 255 / ((1u << bits) - 1);
}

} // namespace

// The square is cut off at the right and bottom edges, and the mean is over the pixels left: side
// 8 at x = 4 in a frame 10 wide covers columns 4 to 9. x and y must not be negative, as only the
// far edges are checked.
Colour Frame::mean(int x, int y, int side) const
{
    Colour sum;
    int count = 0;
    for (int row = y; row < y + side && row < height; ++row) {
        for (int column = x; column < x + side && column < width; ++column) {
            const uint32_t pixel = pixels[size_t(row) * size_t(width) + size_t(column)];
            sum.r += (pixel >> 16) & 0xff;
            sum.g += (pixel >> 8) & 0xff;
            sum.b += pixel & 0xff;
            ++count;
        }
    }
    // A square wholly outside the frame has no pixels and comes back as black.
    if (count > 0) {
        sum.r /= count;
        sum.g /= count;
        sum.b /= count;
    }
    return sum;
}

bool Frame::contains(uint32_t colour, int tolerance) const
{
    const auto near = [tolerance](uint32_t a, uint32_t b, int shift) {
        return std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) <= tolerance;
    };
    // One pixel must match in all three channels; matches spread over different pixels don't
    // count. An empty frame contains nothing.
    for (uint32_t pixel : pixels) {
        if (near(pixel, colour, 16) && near(pixel, colour, 8) && near(pixel, colour, 0))
            return true;
    }
    return false;
}

XDisplay::XDisplay()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(m_connection))
        throw std::runtime_error("cannot open the X display named by DISPLAY");
    // The setup belongs to the connection and lives as long as it does, so it is never freed here.
    m_setup = xcb_get_setup(m_connection);
    auto screens = xcb_setup_roots_iterator(m_setup);
    // The screens can only be reached by stepping through them; screenNumber is the one that
    // DISPLAY selects.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    // Each lookup is a round trip, so these two are made once here rather than at every
    // findViewable().
    m_netWmName = atom("_NET_WM_NAME");
    m_utf8String = atom("UTF8_STRING");
}

XDisplay::~XDisplay()
{
    xcb_disconnect(m_connection);
}

int XDisplay::fileDescriptor() const
{
    return xcb_get_file_descriptor(m_connection);
}

xcb_atom_t XDisplay::atom(const char *name)
{
    // The 0 asks the server to create the atom if it doesn't exist yet. A failed request gives
    // XCB_ATOM_NONE.
    const auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name);
    const auto reply = own(xcb_intern_atom_reply(m_connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<xcb_window_t> XDisplay::children(const std::vector<xcb_window_t> &parents)
{
    std::vector<xcb_query_tree_cookie_t> cookies;
    // Sending every request before reading a reply makes this one round trip per call, not one per
    // parent.
    for (xcb_window_t parent : parents)
        cookies.push_back(xcb_query_tree(m_connection, parent));
    std::vector<xcb_window_t> windows;
    for (const auto cookie : cookies) {
        const auto reply = own(xcb_query_tree_reply(m_connection, cookie, nullptr));
        if (!reply)
            continue; // gone since it was listed
        const xcb_window_t *children = xcb_query_tree_children(reply.get());
        // The list lies inside the reply, so it is copied out before the reply is freed at the end
        // of the pass.
        windows.insert(windows.end(), children, children + xcb_query_tree_children_length(reply.get()));
    }
    return windows;
}

std::optional<xcb_window_t> XDisplay::findViewable(const std::string &wanted)
{
    // All requests of one level go out together: a look costs three round trips, however many
    // windows there are.
    std::vector<xcb_window_t> windows = children({m_root});
    // A window manager may wrap a program's window in a frame, which puts it one level below the
    // root's children. The first level stays in the list for windows without a frame.
    const std::vector<xcb_window_t> framed = children(windows);
    windows.insert(windows.end(), framed.begin(), framed.end());

    struct Asked
    {
        xcb_get_property_cookie_t netName;
        xcb_get_property_cookie_t name;
        xcb_get_window_attributes_cookie_t attributes;
    };
    // Kept in step with `windows`: asked[i] holds the requests for windows[i].
    std::vector<Asked> asked;
    for (xcb_window_t window : windows) {
        // The length is in units of four bytes, so up to 1024 bytes of a title are read.
        asked.push_back({xcb_get_property(m_connection, 0, window, m_netWmName, m_utf8String, 0, 256),
                         xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                         xcb_get_window_attributes(m_connection, window)});
    }
    const auto text = [this](xcb_get_property_cookie_t cookie) {
        const auto reply = own(xcb_get_property_reply(m_connection, cookie, nullptr));
        // A property that isn't set has format 0, so a missing title reads as empty, like that of
        // a window that has gone.
        if (!reply || reply->format != 8)
            return std::string();
        return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                           size_t(xcb_get_property_value_length(reply.get())));
    };
    std::optional<xcb_window_t> found;
    // The loop runs on after a match, because each reply still has to be collected or it would
    // stay queued in the connection. The first match is kept.
    for (size_t i = 0; i < windows.size(); ++i) {
        const std::string netName = text(asked[i].netName);
        const std::string name = text(asked[i].name);
        const auto attributes = own(xcb_get_window_attributes_reply(m_connection, asked[i].attributes, nullptr));
        // WM_NAME counts only where _NET_WM_NAME is empty.
        if (!found && (netName.empty() ? name : netName) == wanted && attributes
            && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            found = windows[i];
    }
    return found;
}

std::optional<Frame> XDisplay::grab(xcb_window_t window)
{
    const auto geometryCookie = xcb_get_geometry(m_connection, window);
    const auto attributesCookie = xcb_get_window_attributes(m_connection, window);
    const auto geometry = own(xcb_get_geometry_reply(m_connection, geometryCookie, nullptr));
    const auto attributes = own(xcb_get_window_attributes_reply(m_connection, attributesCookie, nullptr));
    // The server refuses to read the image of a window that isn't viewable.
    if (!geometry || !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    const xcb_visualtype_t *visual = findVisual(xcb_setup_roots_iterator(m_setup).data, attributes->visual);
    // The loop below relies on this: at 32 bits per pixel rows have no padding, so pixel i starts
    // at byte i * 4.
    if (!visual || bitsPerPixel(m_setup, geometry->depth) != 32
        || m_setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        throw std::runtime_error("only 32-bit pixels in LSB order are read");

    const auto image = own(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height, ~0u),
        nullptr));
    if (!image)
        return std::nullopt; // unmapped between the two requests
    Frame frame;
    frame.width = geometry->width;
    frame.height = geometry->height;
    frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
    const uint8_t *data = xcb_get_image_data(image.get());
    // Checked before the loop, which would otherwise read past the end of a short reply.
    if (size_t(xcb_get_image_data_length(image.get())) < frame.pixels.size() * 4)
        return std::nullopt;
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        uint32_t pixel;
        // Copying avoids reading the byte buffer through a pointer of another type.
        std::memcpy(&pixel, data + i * 4, 4);
        // The masks come from the window's visual, so a layout with red and blue swapped ends up
        // as the same 0xRRGGBB.
        frame.pixels[i] = channel(pixel, visual->red_mask) << 16 | channel(pixel, visual->green_mask) << 8
            | channel(pixel, visual->blue_mask);
    }
    return frame;
}
