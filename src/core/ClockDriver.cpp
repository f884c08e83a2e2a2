#include "core/ClockDriver.h"

#include "core/SettingsKeeper.h"
#include "core/WallClock.h"

namespace {

// Whether a change of the settings from `before` to `now` leaves the face as it is until the next
// tick: a new place for the window, which a drag makes, or the file of the user's own dial, which
// shows once it is chosen. Anything else confirmed (even the same settings again, as a dialog's OK
// without a change) draws the face at once.
bool drawnAtTheNextTick(const Settings &now, const Settings &before)
{
    Settings unchanged = now;
    unchanged.windowLeft = before.windowLeft;
    unchanged.windowTop = before.windowTop;
    unchanged.userDialFile = before.userDialFile;
    unchanged.userDialMask = before.userDialMask;
    return now != before && unchanged == before;
}

} // namespace

ClockDriver::ClockDriver(const SettingsKeeper &keeper, WallClock &wallClock, QObject *parent)
    : QObject(parent)
    , m_keeper(keeper)
    , m_wallClock(wallClock)
{
    setObjectName(QStringLiteral("clockDriver"));
    m_tick.setTimeSource([this] { return m_wallClock.now(); });
    // The tick learns of the picture files and folders from the watch on them, as the draw does.
    m_tick.setFileCheck([this](const QString &path) { return m_turns.exists(path); });
    m_tick.setTurnInRow([this](qint32 row, const QString &path) { return m_turns.next(row, path); });

    connect(&m_wallClock, &WallClock::due, this, [this] { update(Cause::Tick); });
    connect(&keeper, &SettingsKeeper::changed, this, [this](const Settings &now, const Settings &before) {
        if (!drawnAtTheNextTick(now, before))
            update(Cause::Change);
    });
    // A picture file that goes, comes back or is rewritten shows at once, even while the clock
    // wakes only once a minute; so does a picture read off the GUI thread.
    connect(&m_composer.pictureFiles(), &PictureFiles::changed, this, [this] { update(Cause::Change); });
    connect(&m_composer, &FaceComposer::pictureRead, this, [this] { update(Cause::Change); });
}

void ClockDriver::start()
{
    m_running = true;
    m_wallClock.wakeIn(0);
}

void ClockDriver::stop()
{
    m_running = false;
    m_wallClock.stop();
}

bool ClockDriver::showsSeconds() const
{
    const Settings &settings = m_keeper.settings();
    return settings.hideSecondHand == 0 && settings.hideHandsAndDial == 0;
}

std::optional<QString> ClockDriver::missingPicture(const Settings &settings) const
{
    if (settings.pictureCount == 0 || m_tick.currentPictureExists(settings))
        return std::nullopt;
    const QString *path = settings.picture(m_tick.pictureNumber());
    return path ? *path : QString();
}

void ClockDriver::setRatio(qreal ratio)
{
    if (ratio == m_ratio)
        return;
    m_ratio = ratio;
    update(Cause::Change);
}

void ClockDriver::setSeeThrough(bool seeThrough)
{
    if (seeThrough == m_composer.seeThrough())
        return;
    m_composer.setSeeThrough(seeThrough);
    update(Cause::Change);
}

void ClockDriver::showNextPicture()
{
    m_tick.nextPicture(m_keeper.settings());
    update(Cause::Change);
}

void ClockDriver::setOriginalDials(const ImageList &dials)
{
    // Shown at the next tick, as the file it came from is.
    m_composer.setOriginalDials(dials);
}

void ClockDriver::update(Cause cause)
{
    if (!m_running)
        return;
    const Settings &settings = m_keeper.settings();
    ClockTick::Action action = ClockTick::Action::Draw;
    if (cause == Cause::Tick) {
        action = m_tick.advance(settings);
    } else {
        // A change shows at once, under the tick's own rule for a new hour.
        m_tick.sampleNow(settings);
    }
    // Armed from the time just read, before anything is told, so that no second is skipped.
    m_wallClock.wakeIn(m_tick.millisecondsToNextTick(settings, action));

    if (action == ClockTick::Action::Draw) {
        const qint32 row = m_tick.pictureNumber();
        const QString *rowPath = row <= settings.pictureCount ? settings.picture(row) : nullptr;
        const QString picture = rowPath ? m_turns.picture(row, *rowPath) : QString();
        const FaceComposer::Result result = m_composer.draw(settings, shownTime(), picture, m_ratio);
        m_tick.drawn();
        emit drawn(result.changed);
        emit pictureNews(result);
    }
    // After the draw, so that the hands show the time behind whatever is told.
    if (const std::optional<QString> missing = missingPicture(settings))
        emit pictureMissing(*missing);
}
