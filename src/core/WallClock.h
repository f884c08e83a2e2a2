#pragma once

#include <QObject>
#include <QTime>
#include <QTimer>

class QSocketNotifier;

// The time of day, and the wake-ups of the clock: the local time, and a precise single-shot timer
// re-armed for each wake-up, so that the clock wakes only when its face may change. The timer
// counts time as it passes, so the clock also wakes at once whenever the wall clock is set (by
// the user, by NTP, at a resume from suspend), while wake-ups are asked for. Tests give the clock
// a time of their own by overriding now() and wakeIn(), and wake it themselves (due()).
class WallClock : public QObject
{
    Q_OBJECT

public:
    explicit WallClock(QObject *parent = nullptr);
    ~WallClock() override;

    virtual QTime now() const;
    // Wakes the clock once, `milliseconds` from now, in place of any wake-up asked for before.
    virtual void wakeIn(int milliseconds);
    virtual void stop();

signals:
    void due();

private:
    void readSetWatch();

    QTimer m_timer;
    int m_setWatch = -1; // a timer that never expires, cancelled whenever the wall clock is set
    QSocketNotifier *m_setNotifier = nullptr;
};
