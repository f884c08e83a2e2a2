#pragma once

#include "core/ClockTick.h"
#include "core/FaceComposer.h"
#include "core/PictureTurns.h"

#include <QObject>

class SettingsKeeper;
class WallClock;

// Keeps the clock's face current. It wakes when the face may change (just after each new second,
// or each new minute while the second hand is hidden), and whenever the settings, the picture
// files or the face's resolution change; each time it goes through one sequence: sample the time,
// move the picture on at a new hour, draw the face if it is due, and tell what was drawn and what
// became of the picture. It opens nothing: what to tell the user is decided by whoever listens.
class ClockDriver : public QObject
{
    Q_OBJECT

public:
    ClockDriver(const SettingsKeeper &keeper, WallClock &wallClock, QObject *parent = nullptr);

    const QImage &face() const { return m_composer.face(); }

    // Starts the clock: the first tick comes as soon as an event loop runs. Until then, and once
    // stopped, nothing is drawn.
    void start();
    void stop();

    // Device pixels of the face to a logical pixel of it; a new one draws the face again.
    void setRatio(qreal ratio);
    // Whether the window lets the desktop show through the face (FaceComposer::setSeeThrough); a
    // change draws the face again.
    void setSeeThrough(bool seeThrough);
    // Shows the next picture at once: the next of a folder, or of the list.
    void showNextPicture();

    // The time the face shows, and whether its second hand shows the seconds.
    ClockRenderer::ClockTime shownTime() const { return {m_tick.hour(), m_tick.minute(), m_tick.second()}; }
    bool showsSeconds() const;
    // The picture the clock is on, with `settings`' list of pictures, when it is missing: its path,
    // empty for an empty entry. None when it is there, or no picture is listed.
    std::optional<QString> missingPicture(const Settings &settings) const;

    // The dials of marks, then the user's own.
    const ImageList &originalDials() { return m_composer.originalDials(); }
    void setOriginalDials(const ImageList &dials);
    // Appends the user's dial from `file`; false when the file is not there to read.
    bool loadUserDial(const QString &file, qint32 mask) { return m_composer.loadUserDial(file, mask); }

signals:
    // The face was drawn; `changed` is where, in device pixels (empty when nothing changed).
    void drawn(const QRect &changed);
    // What became of the picture in the draw just told.
    void pictureNews(const FaceComposer::Result &result);
    // The picture the clock is on, `path` (empty for an empty entry), is missing.
    void pictureMissing(const QString &path);

private:
    enum class Cause {
        Tick,   // the time came
        Change, // something shown changed: draw now
    };
    void update(Cause cause);

    const SettingsKeeper &m_keeper;
    WallClock &m_wallClock;
    ClockTick m_tick;
    FaceComposer m_composer;
    PictureTurns m_turns{m_composer.pictureFiles()};
    qreal m_ratio = 1;
    bool m_running = false;
};
