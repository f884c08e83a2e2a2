#pragma once

#include <QObject>
#include <QTime>
#include <QTimer>

// The time of day, and the wake-ups of the clock: the local time, and a precise single-shot timer
// re-armed for each wake-up, so that the clock wakes only when its face may change. Tests give the
// clock a time of their own by overriding now() and wakeIn(), and wake it themselves (due()).
class WallClock : public QObject
{
    Q_OBJECT

public:
    explicit WallClock(QObject *parent = nullptr);

    virtual QTime now() const;
    // Wakes the clock once, `milliseconds` from now, in place of any wake-up asked for before.
    virtual void wakeIn(int milliseconds);
    virtual void stop();

signals:
    void due();

private:
    QTimer m_timer;
};
