#pragma once

#include <QObject>

class ClockWindow;
struct Settings;

// Makes the clock's window sit on the desktop as the display settings say: its size (the face
// drawn as at that many times the screen's resolution), its shape, its opacity, its layer (on top,
// below, or neither) and whether clicks pass through it; and whether the desktop can show through
// its face, which takes a compositing manager.
class WindowLook : public QObject
{
    Q_OBJECT

public:
    explicit WindowLook(ClockWindow &window);

    // Sizes the window first: its top-left corner stays where it is, unless the new size would
    // leave it wholly off the screens. Then the shape, which follows the size, and the rest.
    void apply(const Settings &settings);
    // Whether the desktop shows through the face, as apply() last found: the settings make it less
    // than opaque, the window has an alpha channel, and a compositing manager runs. Without one
    // the face stays opaque.
    bool seesThrough() const { return m_seesThrough; }

private:
    void applySize(int side);
    void switchWindowFlags(Qt::WindowFlags flags);

    ClockWindow &m_window;
    bool m_seesThrough = false;
};
