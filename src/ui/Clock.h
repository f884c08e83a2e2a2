#pragma once

#include "core/DisplayChange.h"
#include "core/SettingsKeeper.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>

class ClockDialogs;
class ClockDriver;
class ClockWindow;
class PictureNotices;
class QMessageBox;
class TrayIcon;
class WallClock;
class WindowLook;

// The clock as a whole: the parts that show the keeper's settings, wired to each other. The
// window shows; the driver keeps the face current; the look, the tray icon and the menu follow the
// settings; the notices and the dialogs talk to the user. See ClockWindow.h for the map.
class Clock : public QObject
{
    Q_OBJECT

public:
    // `keeper` and `wallClock` must outlive the clock.
    Clock(SettingsKeeper &keeper, WallClock &wallClock, QObject *parent = nullptr);
    ~Clock() override;

    // Loads the settings and shows the clock, once the questions of the start are answered (a store
    // that could not be read as it is, a dial of the user's own gone missing). Then the command
    // line's `change` is made, and the clock goes to the top-left corner of the main screen if
    // `resetPosition`. The clock ticks from the first turn of the event loop, questions or not.
    void start(const DisplayChange &change = {}, bool resetPosition = false);

    // See ClockWindow::bringToFront.
    void bringToFront(std::function<void(bool shown)> done);
    // Moves the clock to the top-left corner of the primary screen, for one that was lost: the
    // place is the user's, stored as a drag's is.
    void resetPosition();
    // Closes the clock for a logout or a termination signal, from any state: every dialog and
    // message open is closed without its changes, and a failed save is told on standard error, not
    // in a message box that would hold the close up.
    void endSession();
    // Saves for the session manager, telling a failure on standard error. Returns whether it saved.
    bool saveForSession();

signals:
    // The clock has closed; the program ends.
    void closed();

private:
    // The user or the window system closed the window: saved, and told if that failed.
    void close();
    // Stores where the user has dragged the window, if anywhere new.
    void storeUserPlace();
    void storePlace(std::optional<QPoint> place);
    // The user's dial at start: loaded, or asked for when it is missing. `then` runs once that is
    // settled.
    void checkUserDial(std::function<void()> then);
    void chooseClickThrough(bool on);
    void warnOfFailedSave(const SettingsKeeper::SaveResult &result);
    // A see-through face chosen where no compositor can show it is told of once.
    void chooseFaceOpacity(qint32 percent);

    SettingsKeeper &m_keeper;
    ClockDriver *m_driver;
    ClockWindow *m_window;
    WindowLook *m_look;
    TrayIcon *m_tray;
    PictureNotices *m_notices;
    ClockDialogs *m_dialogs;
    QPointer<QMessageBox> m_saveWarning; // the warning of a failed save, while it is open
    QPointer<QObject> m_startUp;         // the start's questions, while they are asked
    bool m_toldOpaqueFace = false;
};
