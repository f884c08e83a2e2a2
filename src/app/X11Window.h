#pragma once

#include <QPoint>

#include <optional>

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

// Whether the left mouse button is held down now, asked of the X server: a window manager that
// moves a window keeps the pointer's events to itself. None where that can't be asked.
std::optional<bool> leftButtonHeld();

// Whether a compositing manager runs on the X screen of `window` (any screen's while the window is
// not made yet): only then can the desktop show through a window. False elsewhere.
bool compositorRunning(QWidget *window);

} // namespace X11Window
