#pragma once

class QProcessEnvironment;
class QString;

// Qt ends the program with an abort when its platform can't reach a display, so the clock looks
// first. Returns, in one line, why there is no display to show the clock on, or an empty text when
// there is one. `platform` and `display` are the -platform and -display arguments, empty when not
// given. A platform chosen explicitly other than xcb (offscreen, for one) is left for Qt to judge.
QString missingDisplay(const QProcessEnvironment &environment, const QString &platform, const QString &display);
