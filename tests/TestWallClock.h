#pragma once

#include "core/WallClock.h"

#include <QTime>

// The time of day of a test: whatever the test sets. The clock wakes only when the test wakes it
// (emit due()); what it asks for is kept.
class TestWallClock : public WallClock
{
public:
    explicit TestWallClock(const QTime &now)
        : m_now(now)
    {}

    QTime now() const override { return realTime ? WallClock::now() : m_now; }
    void wakeIn(int milliseconds) override
    {
        lastWake = milliseconds;
        if (realTime)
            WallClock::wakeIn(milliseconds);
    }
    void stop() override
    {
        lastWake = -1;
        WallClock::stop();
    }

    int lastWake = -1;     // the wake-up asked for last, in milliseconds; -1 for none
    bool realTime = false; // the real time of day and real wake-ups, as the program has them

private:
    const QTime &m_now;
};
