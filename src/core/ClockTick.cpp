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
    m_hour = now.hour();
    m_minute = now.minute();
    m_second = now.second();
}

bool ClockTick::currentPictureExists(const Settings &settings) const
{
    const QString *path = settings.picture(m_pictureNumber);
    return path && !path->isEmpty() && m_fileExists(*path);
}

void ClockTick::nextPicture(const Settings &settings)
{
    if (m_pictureNumber < settings.pictureCount)
        ++m_pictureNumber;
    else
        m_pictureNumber = 1;
}

ClockTick::Action ClockTick::advance(const Settings &settings)
{
    sample();

    if (m_hour != m_lastHour) {
        nextPicture(settings);
        m_lastHour = m_hour;
    }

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
    if (m_minute != m_lastMinute) {
        m_recordMinute = true;
        return Action::Draw;
    }
    return Action::None;
}

void ClockTick::sampleNow()
{
    sample();
    m_recordMinute = true;
}

void ClockTick::drawn()
{
    if (m_recordMinute)
        m_lastMinute = m_minute;
    m_lastSecond = m_second;
}
