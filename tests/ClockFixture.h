#pragma once

#include "TestStore.h"

#include "clock/MainForm.h"

#include <QImage>
#include <QTimer>

#include <memory>

// A clock window on a store of its own whose time the test sets. Timer1 is stopped: the test calls
// the tick itself, and every draw is recorded with the time it happened at.
class ClockFixture
{
public:
    // Creates the window, which loads the store as the test has prepared it.
    TForm1 &start(const QByteArray &storeLines = {})
    {
        if (!storeLines.isEmpty())
            store.writeRaw(storeLines);
        form = std::make_unique<TForm1>();
        form->Timer1->stop();
        form->setTimeSource([this] { return now; });
        QObject::connect(form.get(), &TForm1::clockDrawn, [this] { draws.append(now); });
        return *form;
    }

    void tickAt(QTime time)
    {
        now = time;
        form->Timer1Timer();
        form->Timer1->stop();
    }

    // A picture file in the fixture's folder, filled with one colour.
    QString makePicture(const QString &name, QColor color = Qt::blue, QSize size = {16, 16}) const
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(color);
        const QString path = store.path(name);
        picture.save(path, "BMP");
        return path;
    }

    TestStore store;
    std::unique_ptr<TForm1> form;
    QTime now{10, 0, 30};
    QList<QTime> draws;
};
