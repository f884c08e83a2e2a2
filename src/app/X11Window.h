#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <optional>

class QImage;
class QWidget;

// What the clock needs of X11 beyond Qt. Elsewhere (other platforms, the offscreen platform of the
// tests) these do nothing.
namespace X11Window {

// Marks a window, before it is mapped, as a desktop clock: one that task bars and pagers leave out
// (a tool window is only a utility window to X11, and some task bars still list those), shown on
// every workspace.
void showAsDesktopClock(QWidget *window);

// Marks a window, before it is mapped, as one that task bars and pagers leave out.
void keepOffTaskBar(QWidget *window);

// Where the X server has the window, in logical pixels. Qt's own record can be left stale when the window manager
// reparents a window as it maps it: it then reads (0, 0).
std::optional<QPoint> position(QWidget *window);

// Whether the application runs on X11, where a window can be given pixels directly.
bool isAvailable();

// The bands, top to bottom, that `area` of a 32-bit image is sent in so that no request is longer
// than `maximumRequestBytes`: a server without big requests takes at most 256 kB in one.
QList<QRect> putImageBands(const QRect &area, std::uint32_t maximumRequestBytes);

// Sends pixels of an image straight to a window, on Qt's own connection: a window that only ever
// shows one image, which it keeps itself, needs no backing store in between, and a tick then
// costs one request. Only for windows whose visual takes Format_RGB32 pixels as they are (true
// colour, red-green-blue masks of 8 bits in a 32-bit pixel in the host's byte order, which is
// every common X server); isValid() says whether this one does.
class ImagePutter
{
public:
    // `window` must have its native window.
    explicit ImagePutter(QWidget *window);
    ~ImagePutter();
    ImagePutter(const ImagePutter &) = delete;
    ImagePutter &operator=(const ImagePutter &) = delete;

    bool isValid() const { return m_context != 0; }
    // The native window the pixels go to.
    std::uint32_t window() const { return m_window; }
    // Puts `area` of `image` (Format_RGB32, in the window's device pixels) at the same place in
    // the window.
    void put(const QImage &image, const QRect &area) const;

private:
    std::uint32_t m_window = 0;
    std::uint32_t m_context = 0; // the graphics context; 0 when the window can't take the pixels
    std::uint8_t m_depth = 0;
    std::uint32_t m_maximumRequestBytes = 0;
};

} // namespace X11Window
