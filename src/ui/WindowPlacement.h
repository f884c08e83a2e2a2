#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class QTimer;
class QWidget;

// Keeps a window where its user puts it. It places the window at a stored point, pulled back onto
// a screen when it would be wholly off every one; moves it by a drag with the left button (the
// window manager's move, or the window's own where there is none); and tells when a user's move
// has ended. Only a move by the user is a new place to store: a place pulled onto a screen, or
// one beyond what X can hold, stays in the store as the user left it.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    // Watches `window`'s mouse and move events; it must outlive nothing but this.
    explicit WindowPlacement(QWidget *window);

    // Moves the window to `stored` (logical pixels), or to the nearest place on a screen.
    void place(QPoint stored);
    // Corrects Qt's record of where the window is from the X server's.
    void adoptServerPosition();
    // Where the window is, if the user has moved it since it was placed or this was last asked;
    // none on Wayland, which tells no window where it is.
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

    static constexpr int DragStartDistance = 3;
    static constexpr int MoveSettleMs = 700;
    enum class Drag { None, Pressed, Manual };

    QWidget *m_window;
    Drag m_drag = Drag::None;
    QPoint m_placedAt; // where the window was put or last taken, in logical pixels
    QPoint m_pressGlobal;
    QPoint m_windowAtPress;
    bool m_systemMove = false;       // the window manager is moving the window
    QTimer *m_moveSettled = nullptr; // tells of the end of that move once the window stands still
};
