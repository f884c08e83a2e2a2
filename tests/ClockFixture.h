#pragma once

#include "TestStore.h"
#include "TestWallClock.h"

#include "core/ClockDriver.h"
#include "core/SettingsKeeper.h"
#include "ui/Clock.h"
#include "ui/ClockMenu.h"
#include "ui/ClockWindow.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <memory>

// The clock's menu entry of that object name.
inline QAction *action(const ClockWindow &form, const char *name)
{
    return form.menu()->findChild<QAction *>(QLatin1String(name));
}

// Chooses the clock's menu entry of that object name, as a user does, and waits until every window
// it opened (a dialog, and any message or chooser of it) is closed again: by the answers the test
// has set up.
inline void chooseAndWait(const ClockWindow &form, const char *name)
{
    action(form, name)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
}

// Whether the window is kept above all others.
inline bool isOnTop(const QWidget &form)
{
    return form.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// A clock on a store of its own whose time the test sets, made as the program makes it. The test
// wakes it itself (tickAt), and every draw of the face is recorded with the time it happened at.
class ClockFixture
{
public:
    // Makes the clock, which loads the store as the test has prepared it, and waits until it shows:
    // a question of the start (a dialog, a message) must be answered by the test.
    ClockWindow &start(const QByteArray &storeLines = {}, const DisplayChange &change = {})
    {
        if (!storeLines.isEmpty())
            store.writeRaw(storeLines);
        clock = std::make_unique<Clock>(keeper, wallClock);
        QObject::connect(driver(), &ClockDriver::drawn, [this] { draws.append(now); });
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("clockWindow"))
                form = static_cast<ClockWindow *>(window);
        }
        clock->start(change);
        if (!QTest::qWaitFor([this] { return form->isVisible(); }, 10000) || !QTest::qWaitForWindowExposed(form))
            qFatal("the clock never showed");
        draws.clear();
        return *form;
    }

    const Settings &settings() const { return keeper.settings(); }
    // The part that keeps the face, found by its name.
    ClockDriver *driver() const { return clock->findChild<ClockDriver *>(QStringLiteral("clockDriver")); }

    void tickAt(QTime time)
    {
        now = time;
        emit wallClock.due();
    }

    // What the window shows, in its device pixels.
    QImage face() const { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // A picture file in the fixture's folder, filled with one colour.
    QString makePicture(const QString &name, QColor colour = Qt::blue, QSize size = {16, 16}) const
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = store.path(name);
        picture.save(path, "BMP");
        return path;
    }

    TestStore store;
    QTime now{10, 0, 30};
    TestWallClock wallClock{now};
    SettingsKeeper keeper;
    std::unique_ptr<Clock> clock;
    ClockWindow *form = nullptr;
    QList<QTime> draws;
};
