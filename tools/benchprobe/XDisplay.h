#pragma once

// The probe's view of the X server: finding a program's window by its title and reading what the
// window shows, the way any other client could. It knows nothing of the program it watches.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Colour
{
    double r = 0;
    double g = 0;
    double b = 0;
};

// What a window showed at one moment, as 0xRRGGBB per pixel.
struct Frame
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    // The mean colour of the square of `side` pixels whose top-left corner is (x, y).
    Colour mean(int x, int y, int side) const;
    // Whether any pixel is within `tolerance` of `colour` in every channel.
    bool contains(uint32_t colour, int tolerance) const;
};

class XDisplay
{
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    int fileDescriptor() const;
    xcb_atom_t atom(const char *name);

    // A viewable window titled exactly `title`, searched through the root's children and the frames
    // a window manager puts around them.
    std::optional<xcb_window_t> findViewable(const std::string &title);
    // The window's pixels, or nothing while it is not viewable.
    std::optional<Frame> grab(xcb_window_t window);

private:
    std::vector<xcb_window_t> children(const std::vector<xcb_window_t> &parents);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    const xcb_setup_t *m_setup = nullptr;
    xcb_atom_t m_netWmName = 0;
    xcb_atom_t m_utf8String = 0;
};
