#pragma once

#include <QObject>

class ClockDriver;
class QMenu;
class QSystemTrayIcon;
struct Settings;

// The way back to the clock's menu while clicks pass through the clock: an icon in the desktop's
// tray, shown whenever clicks pass through, whether or not the desktop has a tray at this moment,
// since Qt puts it in a tray that comes up later (a panel slower than the clock at login) or again.
// Its tooltip tells the date and the time, as hovering the clock does when clicks stop there.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    TrayIcon(QMenu *menu, const ClockDriver &driver, QObject *parent = nullptr);

    void apply(const Settings &settings);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDateAndTime();

    QMenu *m_menu;
    QSystemTrayIcon *m_icon = nullptr; // made the first time clicks pass through
};
