#pragma once

// How the clock is put together (ui/Clock makes and wires these parts):
// - SettingsKeeper (core) owns the settings: every change goes through it, is shown everywhere and
//   saved once.
// - ClockDriver (core) keeps the face current: it ticks just after each new second (or minute),
//   draws the face for the time with the keeper's settings, and tells what became of the picture.
// - ClockWindow, this file, only shows: the driver's face, its menu, and what the mouse does on it.
// - WindowLook and TrayIcon make the window sit on the desktop as the display settings say;
//   PictureNotices decides what to tell of a picture; ClockDialogs opens the dialogs and hands what
//   the user confirms to the keeper. Nothing waits in a nested event loop: every dialog, message
//   and menu opens and answers by signal.

#include "ui/FaceDisplay.h"

#include <functional>

class ClockDriver;
class ClockMenu;
class SettingsKeeper;
class WindowPlacement;

// The clock's window: a frameless tool window, off the task bar, that shows the face the driver
// keeps, opens the clock's menu on a right-click, moves with a drag, and tells of a double-click.
class ClockWindow : public FaceDisplay
{
    Q_OBJECT

public:
    ClockWindow(const SettingsKeeper &keeper, ClockDriver &driver, QWidget *parent = nullptr);
    ~ClockWindow() override;

    ClockMenu *menu() const { return m_menu; }
    WindowPlacement &placement() const { return *m_placement; }

    // Shows the clock wherever it went (iconified by a window manager, behind other windows) and
    // raises it and any dialog it has open. `done` learns, once the window system has shown it or
    // a short wait is over, whether the clock is mapped now.
    void bringToFront(std::function<void(bool shown)> done);

    // The time the face shows, in words, as far as its hands tell it: what a screen reader says.
    QString shownTime() const;
    // Today's date and the time, in the long form of the user's locale: what hovering shows.
    static QString dateAndTime();

signals:
    // A double-click with the left button: the next picture, please.
    void nextPictureAsked();
    // The user or the window system asked the window to close; it is hidden already.
    void closeAsked();
    // The wheel turned `notches` whole notches with Ctrl held, away from the user (up) for more.
    void sizeWheeled(int notches);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The face was drawn: show where it changed, and tell a screen reader.
    void showDrawn(const QRect &changed);

    const ClockDriver &m_driver;
    ClockMenu *m_menu = nullptr;
    WindowPlacement *m_placement = nullptr;
    int m_wheelAngle = 0; // eighths of a degree turned with Ctrl and not yet a whole notch
};
