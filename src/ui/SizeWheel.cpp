/*
 * Turns wheel notches into a new size percentage, lets the settings update resize the window, then
 * moves the window back around its centre and queues the new corner for saving.
 */
#include "ui/SizeWheel.h"

#include "core/ScreenPlace.h"
#include "core/SettingsKeeper.h"
#include "ui/ClockWindow.h"
#include "ui/WindowPlacement.h"

#include <QScreen>

SizeWheel::SizeWheel(SettingsKeeper &keeper, ClockWindow &window)
    : QObject(&window)
    , m_keeper(keeper)
    , m_window(window)
{}

void SizeWheel::turn(int notches)
{
    const Settings &settings = m_keeper.settings();
    const qint32 size = Settings::wheeledSize(settings.shownSizePercent(), notches);
    if (size == settings.sizePercent)
        return;
    WindowPlacement &placement = m_window.placement();
    placement.adoptServerPosition();
    // Needs the position corrected just above: a window that isn't where the last turn left it
    // starts a new run.
    if (m_window.geometry() != m_turnedTo)
        m_centre = QRectF(m_window.geometry()).center();
    // The look sizes the window, keeping its top-left corner; it is then moved to keep its centre.
    m_keeper.updateSoon([size](Settings &next) { next.sizePercent = size; });
    // Read only after the update has resized the window. Side 101 about x 200 gives 149.5, rounded
    // to 150, while m_centre stays 200.
    const QSize side = m_window.size();
    const QRect centred(QPointF(m_centre.x() - side.width() / 2.0, m_centre.y() - side.height() / 2.0).toPoint(), side);
    const QPoint place = ScreenPlace::placedOn(centred, m_window.screen()->geometry());
    if (const std::optional<QPoint> stored = placement.moveForUser(place)) {
        m_keeper.updateSoon([stored](Settings &next) {
            next.windowLeft = stored->x();
            next.windowTop = stored->y();
        });
    }
    m_turnedTo = QRect(place, side);
}
