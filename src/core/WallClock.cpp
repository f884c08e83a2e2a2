#include "core/WallClock.h"

WallClock::WallClock(QObject *parent)
    : QObject(parent)
{
    // A coarse timer armed to the next second can fire before the second changes.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &WallClock::due);
}

QTime WallClock::now() const
{
    return QTime::currentTime();
}

void WallClock::wakeIn(int milliseconds)
{
    m_timer.start(milliseconds);
}

void WallClock::stop()
{
    m_timer.stop();
}
