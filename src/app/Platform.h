#pragma once

class QByteArray;
class QProcessEnvironment;
class QString;

// The Qt platform to set as QT_QPA_PLATFORM, or empty to leave the choice to Qt. In a Wayland
// session with XWayland at hand (DISPLAY set) that is xcb: only on X11 can the clock place itself,
// stay on top and keep out of the task bar. A QT_QPA_PLATFORM already set is the user's choice.
QByteArray choosePlatform(const QProcessEnvironment &environment);

// Qt ends the program with an abort when its platform can't reach a display, so the clock looks
// first. Returns, in one line, why there is no display to show the clock on, or an empty text when
// there is one. `platform` and `display` are the -platform and -display arguments, empty when not
// given. A platform chosen explicitly other than xcb (offscreen, for one) is left for Qt to judge.
QString missingDisplay(const QProcessEnvironment &environment, const QString &platform, const QString &display);
