#pragma once

#include <QObject>
#include <QPointF>
#include <QRect>

class ClockWindow;
class SettingsKeeper;

// Sizes the clock by the wheel (Ctrl held): each notch a step of Settings::SizeStep, within the
// sizes the clock takes. The window keeps its centre where it is, within its screen, and the size
// and the place are saved once the wheel has stopped.
class SizeWheel : public QObject
{
    Q_OBJECT

public:
    // `keeper` must outlive this; `window` owns it.
    SizeWheel(SettingsKeeper &keeper, ClockWindow &window);

    // The wheel turned `notches` notches, up (positive) for a larger clock.
    void turn(int notches);

private:
    SettingsKeeper &m_keeper;
    ClockWindow &m_window;
    // The centre of a run of turns, kept exact: a side that is odd can't keep it to the pixel, and
    // turning back and forth must not walk the clock away.
    QPointF m_centre;
    QRect m_turnedTo; // where the last turn left the window
};
