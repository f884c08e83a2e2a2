#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QByteArray;
class QProcessEnvironment;

// The Qt platform to set as QT_QPA_PLATFORM, or empty to leave the choice to Qt. In a Wayland
// session with XWayland at hand (DISPLAY set) that is xcb: only on X11 can the clock place itself,
// stay on top and keep out of the task bar. A QT_QPA_PLATFORM already set is the user's choice.
QByteArray choosePlatform(const QProcessEnvironment &environment);

// The folder of the program's own Qt plugins (its HEIF reader, in imageformats/), for
// QCoreApplication::addLibraryPath: the build's when the program in `programFolder` is the one in
// its build folder, otherwise the installed one, found from the program's folder as `cmake
// --install` and the package lay them out.
QString pluginFolder(const QString &programFolder);

// Opens a connection to the X server at `display`: a handle that closes it when the last copy goes,
// or null when the server could not be reached.
using DisplayConnector = std::function<std::shared_ptr<void>(const QString &display)>;
DisplayConnector xcbConnector();
// Whether a Qt platform plugin of the family `name` ("wayland") is installed where Qt looks.
bool hasPlatformPlugin(const QString &name);

struct DisplayCheck
{
    // Why there is no display to show the clock on, in one line; empty when there is one.
    QString missing;
    // The check's own connection to the X server. Held until Qt has made its own, so that the
    // server has a client all along: an X server that resets when its last client leaves refuses
    // a connection that comes in mid-reset, and Qt aborts on a refused connection.
    std::shared_ptr<void> connection;
};

struct DisplayProbe
{
    DisplayConnector connect = xcbConnector();
    std::function<bool(const QString &name)> hasPlugin = hasPlatformPlugin;
    // How long a refused connection is tried again: a resetting or busy X server refuses for a
    // moment, and Xlib's clients try again too.
    std::chrono::milliseconds patience = std::chrono::seconds(3);
};

// Qt ends the program with an abort when its platform can't reach a display, so the clock looks
// first. `platform` and `display` are the -platform and -display arguments, empty when not given.
// A platform chosen explicitly other than xcb or Wayland (offscreen, for one) is left for Qt to
// judge.
DisplayCheck checkDisplay(const QProcessEnvironment &environment, const QString &platform, const QString &display,
                          const DisplayProbe &probe = {});

// Calls `attempt` until it returns true or `patience` is over, pausing a little longer after each
// failure. Returns whether an attempt succeeded.
bool retryForAWhile(const std::function<bool()> &attempt, std::chrono::milliseconds patience);
