#include "ui/WindowLook.h"

#include "app/X11Window.h"
#include "core/ClockRenderer.h"
#include "core/Settings.h"
#include "ui/ClockWindow.h"
#include "ui/WindowPlacement.h"

#include <QRegion>
#include <QWindow>

WindowLook::WindowLook(ClockWindow &window)
    : QObject(&window)
    , m_window(window)
{
    // The window's visual is chosen as it is made, before any setting is read: one with an alpha
    // channel wherever a compositor could show it, so that the face can be made see-through later
    // without making the window again. The face stays opaque until it is.
    if (!window.testAttribute(Qt::WA_WState_Created) && X11Window::compositorRunning(&window))
        window.setAttribute(Qt::WA_TranslucentBackground);
}

void WindowLook::apply(const Settings &settings)
{
    applySize(settings.windowSide());

    if (settings.isRound())
        m_window.setMask(QRegion(m_window.rect(), QRegion::Ellipse));
    else
        m_window.clearMask();
    m_window.setWindowOpacity(settings.shownOpacityPercent() / 100.0);
    // Asked of the X server only for a face meant to be see-through.
    m_seesThrough = settings.shownFaceOpacityPercent() < 100 && m_window.testAttribute(Qt::WA_TranslucentBackground)
        && X11Window::compositorRunning(&m_window);

    Qt::WindowFlags flags = m_window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, settings.isStayOnTop());
    flags.setFlag(Qt::WindowStaysOnBottomHint, settings.isBelow());
    flags.setFlag(Qt::WindowTransparentForInput, settings.isClickThrough());
    switchWindowFlags(flags);
}

void WindowLook::applySize(int side)
{
    if (m_window.size() == QSize(side, side))
        return;
    const bool placed = m_window.isVisible();
    // Qt resizes a window at the place it has on record, which a window manager's reparenting can
    // leave at (0, 0).
    if (placed)
        m_window.placement().adoptServerPosition();
    m_window.setFixedSize(side, side);
    if (placed)
        m_window.placement().place(m_window.pos());
    // The face is drawn again for the new size, as for a screen of another ratio.
    m_window.setFaceScale(qreal(side) / ClockRenderer::Side);
}

void WindowLook::switchWindowFlags(Qt::WindowFlags flags)
{
    if (flags == m_window.windowFlags())
        return;
    if (QWindow *window = m_window.windowHandle()) {
        // Switching on the native window keeps it in place; QWidget::setWindowFlags would hide it
        // and make a new one.
        m_window.overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        m_window.setWindowFlags(flags);
    }
}
