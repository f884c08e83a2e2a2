#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;
struct Settings;

// The way back to the clock's menu while clicks pass through the clock: an icon in the desktop's
// tray, shown whenever clicks pass through, whether or not the desktop has a tray at this moment,
// since Qt puts it in a tray that comes up later (a panel slower than the clock at login) or again.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    TrayIcon(QMenu *menu, QObject *parent = nullptr);

    void apply(const Settings &settings);

private:
    QMenu *m_menu;
    QSystemTrayIcon *m_icon = nullptr; // made the first time clicks pass through
};
