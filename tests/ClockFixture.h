#pragma once

#include "TestStore.h"

#include "ui/ClockWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

// The clock's menu entry of that object name.
inline QAction *action(const ClockWindow &form, const char *name)
{
    return form.menu()->findChild<QAction *>(QLatin1String(name));
}

// A clock window on a store of its own whose time the test sets. The tick timer is stopped: the
// test calls the tick itself, and every draw is recorded with the time it happened at.
class ClockFixture
{
public:
    // Creates the window, which loads the store as the test has prepared it.
    ClockWindow &start(const QByteArray &storeLines = {})
    {
        if (!storeLines.isEmpty())
            store.writeRaw(storeLines);
        form = std::make_unique<ClockWindow>(settings);
        // Pictures are read on the spot, so that a draw shows them at once; tst_bigpictures
        // looks at reading them off the GUI thread.
        form->composer().setBlockingDecoding(true);
        // Set before the load: a dialog that the load opens runs an event loop, and the tick that
        // comes in it must read the test's time, not the real one.
        form->setTimeSource([this] { return now; });
        form->load();
        form->tickTimer()->stop();
        QObject::connect(form.get(), &ClockWindow::clockDrawn, [this] { draws.append(now); });
        return *form;
    }

    void tickAt(QTime time)
    {
        now = time;
        form->tick();
        form->tickTimer()->stop();
    }

    // Waits until the clock's watch on its picture files has seen what is on disk at `path` now.
    void waitUntilSeen(const QString &path)
    {
        QTRY_VERIFY(form->composer().pictureFiles().isFile(path) == QFileInfo(path).isFile()
                    && form->composer().pictureFiles().identity(path) == FileIdentity::of(path));
    }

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
    Settings settings;
    std::unique_ptr<ClockWindow> form;
    QTime now{10, 0, 30};
    QList<QTime> draws;
};
