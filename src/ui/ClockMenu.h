#pragma once

#include <QMenu>

class DisplayMenu;
class SettingsKeeper;
struct Settings;

// The clock's menu, on a right-click on the face or on the tray icon: the dialogs, start at login,
// the "表示" submenu, the calendar, the version and the way out. It shows the settings as they are (the two dial
// entries are enabled while their options are on) and tells what the user chose; it changes
// nothing itself but the autostart entry, which is not one of the clock's settings.
class ClockMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ClockMenu(const SettingsKeeper &keeper, QWidget *parent = nullptr);

    DisplayMenu *displayMenu() const { return m_displayMenu; }

signals:
    void handColourChosen();
    void dialColourChosen();
    void picturesChosen();
    void originalDialChosen();
    void optionsChosen();
    void calendarChosen();
    void aboutChosen();
    void quitChosen();

private:
    void showSettings(const Settings &settings);
    // Writes or removes the autostart entry; a failure is told and the entry shows as it is.
    void setStartAtLogin(bool enabled);
    // Ticks the start at login as the entry is now.
    void showStartAtLogin();

    QAction *m_dialColour = nullptr;
    QAction *m_originalDial = nullptr;
    QAction *m_startAtLogin = nullptr;
    DisplayMenu *m_displayMenu = nullptr;
};
