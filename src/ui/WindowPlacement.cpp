#include "ui/WindowPlacement.h"

#include "app/X11Window.h"
#include "core/ScreenPlace.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

WindowPlacement::WindowPlacement(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_systemMoveCheck = new QTimer(this);
    m_systemMoveCheck->setInterval(SystemMoveCheckMs);
    connect(m_systemMoveCheck, &QTimer::timeout, this, &WindowPlacement::checkSystemMove);
    window->installEventFilter(this);
}

void WindowPlacement::place(QPoint stored)
{
    // A window wholly off every screen (a monitor unplugged, say) would never be seen again: it
    // comes back to the nearest place on a screen. One that shows even in part stays where the user
    // put it. Hostile stored values are bounded for this look only, so that the rectangle can't
    // overflow.
    const auto bounded = [](int value) { return std::clamp(value, -(1 << 30), 1 << 30); };
    const QRect wanted(QPoint(bounded(stored.x()), bounded(stored.y())), m_window->size());
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    m_placedAt = ScreenPlace::pulledOnScreen(wanted, screens).value_or(wanted.topLeft());
    m_window->move(m_placedAt);
}

std::optional<QPoint> WindowPlacement::moveForUser(QPoint place)
{
    // A window manager's reparenting can leave Qt's record at (0, 0), and Qt skips a move to the
    // place it has on record: a rescue to the screen's corner would then do nothing.
    adoptServerPosition();
    m_window->move(place);
    // Stored as it is asked for: the X server has not moved the window yet, so a look at it now
    // would give the old place.
    if (QGuiApplication::platformName().startsWith(u"wayland"))
        return std::nullopt;
    m_placedAt = place;
    return place;
}

void WindowPlacement::adoptServerPosition()
{
    // Moving to where the window already is only corrects Qt's record of it.
    const std::optional<QPoint> actual = X11Window::position(m_window);
    if (actual && *actual != m_window->pos())
        m_window->move(*actual);
}

std::optional<QPoint> WindowPlacement::takeUserPlace()
{
    if (!m_userMoved || QGuiApplication::platformName().startsWith(u"wayland"))
        return std::nullopt;
    m_userMoved = false;
    adoptServerPosition();
    if (m_window->pos() == m_placedAt)
        return std::nullopt;
    m_placedAt = m_window->pos();
    return m_placedAt;
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (m_drag == Drag::System) // the pointer is the window's again: that move is over
            dragEnded();
        if (const auto *mouse = static_cast<QMouseEvent *>(event); mouse->button() == Qt::LeftButton)
            pressed(mouse->globalPosition().toPoint());
        break;
    case QEvent::MouseMove:
        if (const auto *mouse = static_cast<QMouseEvent *>(event); mouse->buttons() & Qt::LeftButton)
            dragged(mouse->globalPosition().toPoint());
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            released();
        break;
    default:
        break;
    }
    return false; // the window sees every event too
}

void WindowPlacement::pressed(QPoint global)
{
    adoptServerPosition(); // the window manager's move starts from where Qt thinks the window is
    m_drag = Drag::Pressed;
    m_pressGlobal = global;
    m_windowAtPress = m_window->pos();
}

void WindowPlacement::dragged(QPoint global)
{
    if (m_drag == Drag::None || m_drag == Drag::System)
        return;
    const QPoint moved = global - m_pressGlobal;
    if (m_drag == Drag::Pressed) {
        // The move starts once the mouse has moved, so that a click or a double-click never hands
        // the pointer to the window manager. The distance is kept small because the window
        // manager's move starts from where the pointer is then.
        if (moved.manhattanLength() < DragStartDistance)
            return;
        if (m_window->windowHandle() && m_window->windowHandle()->startSystemMove()) {
            // The window manager moves the window now, and the window hears nothing more of the
            // pointer until the button is up; the window's own moves would fight it.
            m_drag = Drag::System;
            m_systemMoveCheck->start();
            return;
        }
        m_drag = Drag::Manual; // no window manager to move it: follow the mouse here
    }
    m_window->move(m_windowAtPress + moved);
}

void WindowPlacement::released()
{
    if (m_drag == Drag::Manual || m_drag == Drag::System)
        dragEnded();
    m_drag = Drag::None;
}

void WindowPlacement::checkSystemMove()
{
    // Where the button can't be asked about (Wayland), the place is not known either: the move
    // counts as ended at once, and nothing of it is stored.
    if (m_drag != Drag::System) {
        m_systemMoveCheck->stop();
        return;
    }
    if (!X11Window::leftButtonHeld().value_or(false))
        dragEnded();
}

void WindowPlacement::dragEnded()
{
    m_drag = Drag::None;
    m_systemMoveCheck->stop();
    m_userMoved = true;
    emit moveEnded();
}
