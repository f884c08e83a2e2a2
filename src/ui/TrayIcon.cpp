#include "ui/TrayIcon.h"

#include "art/Artwork.h"
#include "core/Settings.h"

#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
{}

void TrayIcon::apply(const Settings &settings)
{
    if (settings.isClickThrough() && !m_icon) {
        m_icon = new QSystemTrayIcon(Artwork::programIcon(), this);
        m_icon->setObjectName(QStringLiteral("trayIcon"));
        m_icon->setToolTip(QStringLiteral("Velmora"));
        m_icon->setContextMenu(m_menu);
    }
    if (m_icon)
        m_icon->setVisible(settings.isClickThrough());
}
