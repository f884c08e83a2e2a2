#pragma once

#include <QTest>
#include <QWidget>

// Drags `window` by `by` with the left button as a user does, in one move of the mouse; the window
// is shown first, since only a shown window hears the mouse. Where no window manager takes the
// move over (the offscreen platform), the window follows the mouse itself.
inline void dragBy(QWidget *window, QPoint by)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QPoint at(40, 40);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseMove(window, at + by);
    // The window has moved by `by`: the pointer is over the same point of it again.
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}
