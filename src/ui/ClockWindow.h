#pragma once

// ClockWindow is the clock: a frameless 128 × 128 tool window that shows the face and is the home
// of the menu, the dialogs and the saving of the settings. Its parts:
// - FaceDisplay (its base) shows the face at the screen's device-pixel ratio, paints it again when
//   it is uncovered, and tells of a move to a screen of another ratio.
// - WindowPlacement places the window, moves it by a drag, and tells when the user has moved it.
// - FaceComposer draws the face for a time (picture, dial, hands) and reports what became of the
//   picture; it never opens a dialog. The window decides, after the draw, what to tell the user.
// - ClockTick, driven by a precise single-shot timer just after every new second, samples the
//   time, moves the picture on at a new hour, notices a missing picture file, and says when the
//   face is due.
// - Settings: the application owns the one Settings and hands it to the window, which loads it
//   from the per-user store (SettingsStore) at load(), applies it, and writes it back whenever a
//   dialog confirms a change, a drag ends, and at every request to close.
// - Dialogs: each menu entry runs its dialog modally, handing it the values it edits. What a dialog
//   confirms comes back to the window, which applies it to the settings and redraws at once. The
//   tick keeps running inside every modal loop.

#include "core/ClockTick.h"
#include "core/DisplayChange.h"
#include "core/FaceComposer.h"
#include "core/Settings.h"
#include "ui/FaceDisplay.h"
#include "ui/WindowPlacement.h"

#include <QImage>

#include <functional>

class DisplayMenu;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

class ClockWindow : public FaceDisplay
{
    Q_OBJECT

public:
    // `settings` must outlive the window; load() fills them.
    explicit ClockWindow(Settings &settings, QWidget *parent = nullptr);
    ~ClockWindow() override;

    // Loads the settings from the store, applies them and starts the clock. A missing dial or
    // a faulty store opens a dialog here, so whatever must be able to close the clock (the
    // termination signals) is connected before this is called.
    void load();
    // Closes the clock for a logout or a termination signal, from any state: every dialog and
    // message open (even one of the load) is closed without its changes, none opens after it, and
    // a failed save is told on standard error, not in a message box that would hold the close up.
    void endSession();
    // Shows the clock wherever it went (iconified by a window manager, behind other windows) and
    // raises it and any dialog it has open. `done` learns, once the window system has shown it or
    // a short wait is over, whether the clock is mapped now.
    void bringToFront(std::function<void(bool shown)> done);
    // Moves the clock to the top-left corner of the primary screen, for one that was lost: the
    // place is the user's, stored as a drag's is.
    void resetPosition();

    // Replaces the local time of day that the tick samples; tests drive ticks at chosen times.
    void setTimeSource(ClockTick::TimeSource source);

    bool isStayOnTop() const;
    // Stay-on-top and staying below exclude each other: either clears the other.
    void setStayOnTop(bool onTop);

    // How the clock sits on the desktop (the "表示" submenu). Each applies at once and is saved.
    void setSizePercent(qint32 percent);
    void setShape(qint32 shape);
    void setOpacityPercent(qint32 percent);
    void setBelow(bool below);
    // Turning it on from the menu first tells, where there is no tray to reach the menu from, how
    // to turn it off again.
    void setClickThrough(bool clickThrough);
    // A change asked for on the command line, at start or while the clock runs.
    void applyDisplayChange(const DisplayChange &change);

    const Settings &settings() const { return m_settings; }
    FaceComposer &composer() { return m_composer; }
    const FaceComposer &composer() const { return m_composer; }
    WindowPlacement &placement() { return *m_placement; }
    ClockTick &clockTick() { return m_tick; }
    const ClockTick &clockTick() const { return m_tick; }
    QTimer *tickTimer() const { return m_tickTimer; }
    QMenu *menu() const { return m_menu; }
    DisplayMenu *displayMenu() const { return m_displayMenu; }
    // The way back to the menu while clicks pass through the clock, shown in the desktop's tray when
    // it has one, now or later; null at other times.
    QSystemTrayIcon *trayIcon() const;
    bool missingPrompted() const { return m_missingPrompted; }
    // The time the face shows, in words, as far as its hands tell it: what a screen reader says.
    QString shownTime() const;
    // Today's date and the time, in the long form of the user's locale: what hovering shows.
    static QString dateAndTime();

    // One tick of the clock.
    void tick();
    // Shows the next picture of the list at once.
    void showNextPicture();
    // Saves every setting. Returns false, after telling the user, when the store can't be written;
    // the close goes on all the same.
    bool saveSettings();
    // Saves every setting, telling a failure on standard error (the session is ending).
    bool saveSettingsForSessionEnd();
    // Draws the face now, for the time of day now. Returns false when the picture is missing (the
    // picture list opens, once, as at a tick) or could not be read: the hands are drawn on white.
    // A picture that goes between the tick's look and the draw leaves the one shown before.
    bool redraw();

    void chooseHandColour();
    void chooseDialColour();
    void choosePictures();
    void chooseOriginalDial();
    void editOptions();
    void showAbout();
    // Writes or removes the autostart entry; a failure is told and the entry shows as it is.
    void setStartAtLogin(bool enabled);
    // Ticks the start at login as the entry is now.
    void showStartAtLogin();

signals:
    void clockDrawn();
    void closed();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenu();
    // Sizes the window and its face for the settings; the top-left corner stays where it is, unless
    // the new size would leave the window wholly off the screens.
    void applySize();
    // The shape, the opacity, the stacking and the input of the window, and the tray icon, as the
    // settings say.
    void applyLook();
    void switchWindowFlags(Qt::WindowFlags flags);
    // Stores where the user has dragged the window since it was last stored.
    void takeUserPlace();
    // Rejects every dialog and message box of the program that is open, so that each modal loop,
    // even one run before the main loop, returns.
    static void closeOpenDialogs();
    void loadUserDial();
    void promptForMissingPicture();
    // Draws the face for the time the tick sampled last, shows what changed, and then tells the
    // user what became of the picture. False when the picture could not be shown.
    bool drawFace();
    // What the window tells of a picture after a draw.
    void tellAboutPicture(const FaceComposer::Result &result);
    void reportUnreadablePicture(const FileIdentity &file, const QString &reason);

    Settings &m_settings;
    ClockTick m_tick;
    QTimer *m_tickTimer = nullptr;
    FaceComposer m_composer;
    WindowPlacement *m_placement = nullptr;
    // A missing file has been asked about; the picture list's OK lowers it, unless the picture it
    // leaves current is missing still.
    bool m_missingPrompted = false;

    QMenu *m_menu = nullptr;
    QAction *m_dialColourAction = nullptr;
    QAction *m_originalDialAction = nullptr;
    QAction *m_autostartAction = nullptr;
    DisplayMenu *m_displayMenu = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;

    FileIdentity m_reportedPicture; // the last unreadable file told to the user
    QString m_vanishedPicture;      // the last file told as gone, until a picture shows
    bool m_reportShowing = false;
    bool m_reportOnStandardError = false; // while the session ends
    bool m_ending = false;                // the session ends: no dialog opens any more
};
