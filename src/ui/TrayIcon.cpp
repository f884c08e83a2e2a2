#include "ui/TrayIcon.h"

#include "art/Artwork.h"
#include "core/ClockDriver.h"
#include "core/Settings.h"

#include <QDateTime>
#include <QEvent>
#include <QLocale>
#include <QSystemTrayIcon>

namespace {

// Today's date in the long form of the user's locale, and the time to the minute: the tooltip is
// kept to the minute, so it shows no seconds.
QString dateAndMinute()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    return QStringLiteral("%1 %2").arg(locale.toString(now.date(), QLocale::LongFormat),
                                       locale.toString(now.time(), QLocale::ShortFormat));
}

} // namespace

TrayIcon::TrayIcon(QMenu *menu, const ClockDriver &driver, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
{
    // The clock's own draws, at least one a minute, keep the tooltip current without a timer of
    // its own; desktops that read it ahead of showing it get it to the minute.
    connect(&driver, &ClockDriver::drawn, this, &TrayIcon::showDateAndTime);
}

void TrayIcon::apply(const Settings &settings)
{
    if (settings.isClickThrough() && !m_icon) {
        m_icon = new QSystemTrayIcon(Artwork::programIcon(), this);
        m_icon->setObjectName(QStringLiteral("trayIcon"));
        m_icon->setContextMenu(m_menu);
        // An icon in an X11 tray passes on the hover before it shows its tooltip.
        m_icon->installEventFilter(this);
    }
    if (m_icon) {
        m_icon->setVisible(settings.isClickThrough());
        showDateAndTime();
    }
}

bool TrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_icon && event->type() == QEvent::ToolTip)
        showDateAndTime();
    return QObject::eventFilter(watched, event);
}

void TrayIcon::showDateAndTime()
{
    if (!m_icon || !m_icon->isVisible())
        return;
    // Set only when it changes: a desktop's tray hears of every change.
    const QString text = dateAndMinute();
    if (text != m_icon->toolTip())
        m_icon->setToolTip(text);
}
