#include "core/ClockTick.h"

#include <QFileInfo>

ClockTick::ClockTick(TimeSource timeSource, FileCheck fileExists)
{
    setTimeSource(std::move(timeSource));
    setFileCheck(std::move(fileExists));
}

void ClockTick::setFileCheck(FileCheck fileExists)
{
    m_fileExists = fileExists ? std::move(fileExists)
                              : FileCheck([](const QString &path) { return QFileInfo(path).isFile(); });
}

void ClockTick::setTimeSource(TimeSource timeSource)
{
    m_timeSource = timeSource ? std::move(timeSource) : TimeSource([] { return QTime::currentTime(); });
}

void ClockTick::sample()
{
    const QTime now = m_timeSource();
    m_millisecond = now.msec();
    m_hour = now.hour();
    m_minute = now.minute();
    m_second = now.second();
}

void ClockTick::turnHour(const Settings &settings)
{
    if (m_hour != m_lastHour) {
        nextPicture(settings);
        m_lastHour = m_hour;
    }
}

bool ClockTick::currentPictureExists(const Settings &settings) const
{
    const QString *path = settings.picture(m_pictureNumber);
    return path && !path->isEmpty() && m_fileExists(*path);
}

void ClockTick::nextPicture(const Settings &settings)
{
    const QString *row = settings.picture(m_pictureNumber);
    if (row && m_pictureNumber <= settings.pictureCount && m_turnInRow && m_turnInRow(m_pictureNumber, *row))
        return;
    if (m_pictureNumber < settings.pictureCount)
        ++m_pictureNumber;
    else
        m_pictureNumber = 1;
}

ClockTick::Action ClockTick::advance(const Settings &settings)
{
    sample();
    turnHour(settings);

    const bool missing = settings.pictureCount != 0 && !currentPictureExists(settings);
    if (missing != m_pictureMissing) {
        // The picture went or came back: the face changes now, not at the next due draw.
        m_pictureMissing = missing;
        m_recordMinute = true;
        return Action::Draw;
    }

    if (m_second == m_lastSecond)
        return Action::None;

    if (settings.hideSecondHand == 0) {
        m_recordMinute = false;
        return Action::Draw;
    }
    if (minuteOfDay() != m_lastMinute) {
        m_recordMinute = true;
        return Action::Draw;
    }
    return Action::None;
}

void ClockTick::sampleNow(const Settings &settings)
{
    sample();
    // The first tick's new hour is the tick's own; a later one may come first to a draw.
    if (m_lastHour != NoHour)
        turnHour(settings);
    m_recordMinute = true;
}

void ClockTick::drawn()
{
    if (m_recordMinute)
        m_lastMinute = minuteOfDay();
    m_lastSecond = m_second;
}

int ClockTick::millisecondsToNextTick(const Settings &settings, Action action) const
{
    // Just after the next full second, from the time sampled, so that the drift of one tick never
    // adds up and no second is skipped.
    const int toNextSecond = 1000 - m_millisecond + 1;
    // With the second hand hidden the face changes once a minute: once it shows this minute, the
    // next tick is due at the next minute's first draw, which is just after its second 0, or its
    // second 1 when the face shows second 0 (a draw needs a second other than the one drawn last).
    // The clock then wakes once a minute, never at a second that draws nothing.
    const bool minuteShown = action == Action::Draw || minuteOfDay() == m_lastMinute;
    if (settings.hideSecondHand == 0 || !minuteShown)
        return toNextSecond;
    const qint32 secondShown = action == Action::Draw ? m_second : m_lastSecond;
    const int firstDrawnSecond = secondShown == 0 ? 1 : 0;
    return (59 - m_second + firstDrawnSecond) * 1000 + toNextSecond;
}
