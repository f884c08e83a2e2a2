#pragma once

#include "core/Settings.h"

#include <QTime>

#include <functional>

// The clock's tick without its window: it samples the time of day, moves to the next picture at
// every new hour, notices when the current picture's file is missing, and says when the face must
// be drawn again: at a new second, or at a new minute while the second hand is hidden, and at once
// when the current picture goes missing or comes back. A missing picture never stops the draws:
// the hands go on telling the time on a white face.
class ClockTick
{
public:
    using TimeSource = std::function<QTime()>;
    using FileCheck = std::function<bool(const QString &path)>;
    // Moves on within row `row`, which holds `path` (to a folder's next picture); false when the row
    // has no next picture of its own, and the list moves on to its next row.
    using TurnInRow = std::function<bool(qint32 row, const QString &path)>;

    enum class Action {
        None, // the face still shows the right time
        Draw, // draw the face, then call drawn()
    };

    // By default the local time of day, and a file counts as there when it is a regular file.
    explicit ClockTick(TimeSource timeSource = {}, FileCheck fileExists = {});

    void setTimeSource(TimeSource timeSource);
    void setFileCheck(FileCheck fileExists);
    // By default a row has one picture.
    void setTurnInRow(TurnInRow turnInRow) { m_turnInRow = std::move(turnInRow); }

    // One tick.
    Action advance(const Settings &settings);
    // Whether the current picture's file was missing at the last tick.
    bool pictureMissing() const { return m_pictureMissing; }

    // The face was drawn for the time last sampled. A draw that failed is not recorded, so the next
    // tick tries again.
    void drawn();
    // Samples the time for a draw asked for outside the tick (a changed setting, a double-click);
    // call drawn() once it has been drawn. A new hour found here moves the picture on as the tick
    // would have, so that the draw, which counts as this minute's, never puts the hour's picture
    // off to the next minute.
    void sampleNow(const Settings &settings);

    // How long after the time sampled last the next tick is due, given what this tick does: the
    // next second, or, once the face shows this minute with the second hand hidden, the next
    // minute's first draw (at its second 1 when the face shows second 0).
    int millisecondsToNextTick(const Settings &settings, Action action) const;

    // The row's next picture where it has one, else the next row of the list, or the first after
    // the last.
    void nextPicture(const Settings &settings);

    qint32 pictureNumber() const { return m_pictureNumber; }
    void setPictureNumber(qint32 number) { m_pictureNumber = number; }
    bool currentPictureExists(const Settings &settings) const;

    // The time last sampled: what the face shows once drawn.
    qint32 hour() const { return m_hour; }
    qint32 minute() const { return m_minute; }
    qint32 second() const { return m_second; }
    qint32 lastHour() const { return m_lastHour; }

private:
    void sample();
    // The hour and minute sampled, as one number: a clock set by whole hours still changes it.
    qint32 minuteOfDay() const { return m_hour * 60 + m_minute; }
    // Moves to the next picture at a new hour.
    void turnHour(const Settings &settings);

    static constexpr qint32 NoHour = 25;
    // Before the first draw: no time of day equals it, so the first tick draws whatever it reads.
    static constexpr qint32 NotDrawn = -1;

    TimeSource m_timeSource;
    FileCheck m_fileExists;
    TurnInRow m_turnInRow;

    qint32 m_pictureNumber = 1;
    qint32 m_hour = 0;
    qint32 m_minute = 0;
    qint32 m_second = 0;
    int m_millisecond = 0;
    qint32 m_lastHour = NoHour;     // the first tick counts as a new hour
    qint32 m_lastMinute = NotDrawn; // the minute of the day drawn last while it was due
    qint32 m_lastSecond = NotDrawn;
    bool m_recordMinute = false; // whether the pending draw is one that follows the minute
    bool m_pictureMissing = false;
};
