#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class QTimer;
class QWidget;

// Keeps a window where its user puts it. It places the window at a stored point, pulled back onto
// a screen when it would be wholly off every one; moves it by a drag with the left button (the
// window manager's move, or the window's own where there is none); and tells when a user's move
// has ended, from the drag itself: the button's release. Only a drag by the user makes a new place
// to store: a place pulled onto a screen, one beyond what X can hold, or one that a window manager
// or compositor chose stays in the store as the user left it.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    // Watches `window`'s mouse and move events; it must outlive nothing but this.
    explicit WindowPlacement(QWidget *window);

    // Moves the window to `stored` (logical pixels), or to the nearest place on a screen.
    void place(QPoint stored);
    // Moves the window to `place` at the user's word (--reset-position). Returns the new place to
    // store, as a drag's is; none on Wayland, where a window can't be placed.
    std::optional<QPoint> moveForUser(QPoint place);
    // Corrects Qt's record of where the window is from the X server's.
    void adoptServerPosition();
    // Where the window is, if the user has dragged it elsewhere since it was placed or this was
    // last asked; none on Wayland, which tells no window where it is.
    std::optional<QPoint> takeUserPlace();

signals:
    // A drag has ended: the place is worth storing.
    void moveEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressed(QPoint global);
    void dragged(QPoint global);
    void released();
    // The window manager's move has ended once the button is up.
    void checkSystemMove();
    void dragEnded();

    static constexpr int DragStartDistance = 3;
    // How often the button is looked at while the window manager moves the window: the move's end
    // is stored this soon after the release.
    static constexpr int SystemMoveCheckMs = 50;
    enum class Drag { None, Pressed, Manual, System };

    QWidget *m_window;
    Drag m_drag = Drag::None;
    QPoint m_placedAt;        // where the window was put or last taken, in logical pixels
    bool m_userMoved = false; // a drag has ended since
    QPoint m_pressGlobal;
    QPoint m_windowAtPress;
    QTimer *m_systemMoveCheck = nullptr;
};
