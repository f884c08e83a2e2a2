// The driver of the face: one sequence for a tick and for a change, which draws when the face is
// due, tells what it drew, and asks to be woken when the face next changes.

#include "TestStore.h"
#include "TestWallClock.h"

#include "core/ClockDriver.h"
#include "core/SettingsKeeper.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestClockDriver : public QObject
{
    Q_OBJECT

private slots:
    void drawsOnlyWhileStarted();
    void changeDrawsAtOnce_data();
    void changeDrawsAtOnce();
    void newRatioDrawsAtThatRatio();
    void missingPictureIsToldAfterTheDraw_data();
    void missingPictureIsToldAfterTheDraw();
    void wallClockSetShowsAtOnce_data();
    void wallClockSetShowsAtOnce();
    void folderShowsItsPicturesInTurn_data();
    void folderShowsItsPicturesInTurn();
    void folderChangesAreSeen_data();
    void folderChangesAreSeen();
    void folderThatEmptiesOrGoesIsMissing_data();
    void folderThatEmptiesOrGoesIsMissing();
};

namespace {

// A driver on a store of its own, at a time the test sets.
struct Driven
{
    TestStore store;
    QTime now{10, 20, 30};
    TestWallClock wallClock{now};
    SettingsKeeper keeper;
    ClockDriver driver{keeper, wallClock};
    QSignalSpy drawn{&driver, &ClockDriver::drawn};

    void tickAt(QTime time)
    {
        now = time;
        emit wallClock.due();
    }

    void list(const PictureRows &rows)
    {
        keeper.update([&rows](Settings &settings) { settings.setPictures(rows); });
    }

    // The picture's colour, a letter of pictureColours, or "w" for the white of none.
    QString shown() const
    {
        const QRgb pixel = driver.face().pixel(5, 5);
        for (auto colour = pictureColours.cbegin(); colour != pictureColours.cend(); ++colour) {
            if (colour.value().rgb() == pixel)
                return colour.key();
        }
        return pixel == qRgb(255, 255, 255) ? "w" : QString::number(pixel, 16);
    }

    static inline const QMap<QString, QColor> pictureColours{{"r", Qt::red},  {"g", Qt::green},  {"b", Qt::blue},
                                                             {"c", Qt::cyan}, {"y", Qt::yellow}, {"m", Qt::magenta}};
};

// Pictures of one colour each in a temporary folder: "pictures/a.bmp" for "pictures/a.bmp:r".
struct PictureFolder
{
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    QString make(const QString &nameAndColour) const
    {
        const QStringList parts = nameAndColour.split(u':');
        const QString file = path(parts.value(0));
        QDir().mkpath(QFileInfo(file).path());
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Driven::pictureColours.value(parts.value(1)));
        picture.save(file, "BMP");
        return file;
    }

    void make(const QStringList &files) const
    {
        for (const QString &file : files)
            make(file);
    }

    // A row of the list: a name in the folder, as a file or a folder.
    PictureRows rows(const QStringList &names) const
    {
        PictureRows rows;
        for (int i = 0; i < names.size(); ++i)
            rows[std::size_t(i)] = path(names[i]);
        return rows;
    }
};

} // namespace

void TestClockDriver::drawsOnlyWhileStarted()
{
    Driven clock;
    clock.tickAt({10, 20, 31});
    clock.keeper.update([](Settings &settings) { settings.handColour = 255; });
    QCOMPARE(clock.drawn.size(), 0);

    // The first tick comes as soon as an event loop runs.
    clock.driver.start();
    QCOMPARE(clock.wallClock.lastWake, 0);
    clock.tickAt({10, 20, 32});
    QCOMPARE(clock.drawn.size(), 1);
    // Woken again just after the next second.
    QVERIFY(clock.wallClock.lastWake > 0 && clock.wallClock.lastWake <= 1001);

    clock.driver.stop();
    QCOMPARE(clock.wallClock.lastWake, -1);
    clock.tickAt({10, 20, 33});
    clock.keeper.update([](Settings &settings) { settings.handColour = 0; });
    QCOMPARE(clock.drawn.size(), 1);
}

void TestClockDriver::changeDrawsAtOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("drawn");

    QTest::newRow("hand colour") << "hand colour" << true;
    QTest::newRow("the same settings again, as a dialog's OK without a change") << "nothing" << true;
    QTest::newRow("the window's place: a drag") << "place" << false;
    QTest::newRow("the file of the user's dial: shown once chosen") << "user dial" << false;
}

void TestClockDriver::changeDrawsAtOnce()
{
    QFETCH(QString, change);
    QFETCH(bool, drawn);
    Driven clock;
    clock.driver.start();
    clock.tickAt({10, 20, 31});
    const QImage before = clock.driver.face();
    clock.drawn.clear();

    clock.keeper.update([&change](Settings &settings) {
        if (change == "hand colour")
            settings.handColour = 255;
        else if (change == "place")
            settings.windowLeft = 300;
        else if (change == "user dial")
            settings.userDialFile = QStringLiteral("/dial.bmp");
    });
    QCOMPARE(clock.drawn.size(), drawn ? 1 : 0);
    // The hands in red, at once.
    QCOMPARE(clock.driver.face() != before, change == "hand colour");
}

void TestClockDriver::newRatioDrawsAtThatRatio()
{
    Driven clock;
    clock.driver.setRatio(2); // before the start: drawn at the first tick
    QCOMPARE(clock.drawn.size(), 0);
    clock.driver.start();
    clock.tickAt({10, 20, 31});
    QCOMPARE(clock.driver.face().size(), QSize(256, 256));

    clock.driver.setRatio(1.5);
    QCOMPARE(clock.drawn.size(), 2);
    QCOMPARE(clock.driver.face().size(), QSize(192, 192));
    QCOMPARE(clock.driver.face().devicePixelRatio(), 1.5);
    // The time is read for that draw: the hands show 10:20:31, not a time never read.
    QCOMPARE(clock.driver.shownTime().minute, 20);
}

void TestClockDriver::missingPictureIsToldAfterTheDraw_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("told"); // the path told missing; none: nothing told

    QTest::newRow("no pictures") << QByteArray() << "-";
    QTest::newRow("a listed file gone") << QByteArray("Files=1\nFile1=/gone.bmp\n") << "/gone.bmp";
    QTest::newRow("an empty entry") << QByteArray("Files=1\nFile1=\n") << "";
}

void TestClockDriver::missingPictureIsToldAfterTheDraw()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, told);
    Driven clock;
    clock.store.writeRaw(stored);
    clock.keeper.load();
    clock.driver.start();
    QStringList missing;
    QList<int> drawsWhenTold;
    connect(&clock.driver, &ClockDriver::pictureMissing, this, [&](const QString &path) {
        missing << path;
        drawsWhenTold << int(clock.drawn.size());
    });

    clock.tickAt({10, 20, 31});
    // Told after the draw, so that the hands show the time behind whatever opens.
    QCOMPARE(missing, told == "-" ? QStringList() : QStringList{told});
    if (told != "-")
        QCOMPARE(drawsWhenTold, QList<int>{1});
}

void TestClockDriver::wallClockSetShowsAtOnce_data()
{
    QTest::addColumn<QTime>("setTo"); // what the clock reads when it is woken for the set
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<int>("wake"); // the wake-up it then asks for, in milliseconds

    // Second hand hidden, drawn last at 10:20:30, next due at 10:21:00.
    QTest::newRow("forward 1 h to the same minute") << QTime(11, 20, 40) << true << 20001;
    QTest::newRow("back 1 h to the same minute") << QTime(9, 20, 10) << true << 50001;
    QTest::newRow("back into minute 0") << QTime(10, 0, 40) << true << 20001;
    QTest::newRow("within the minute: the face is right") << QTime(10, 20, 50) << false << 10001;
}

void TestClockDriver::wallClockSetShowsAtOnce()
{
    QFETCH(QTime, setTo);
    QFETCH(bool, drawn);
    QFETCH(int, wake);

    // The wall clock wakes the driver as soon as it is set, out of the wake-ups asked for.
    Driven clock;
    clock.keeper.update([](Settings &settings) { settings.hideSecondHand = 1; });
    clock.driver.start();
    clock.tickAt({10, 20, 30});
    QCOMPARE(clock.wallClock.lastWake, 30001);
    clock.drawn.clear();

    clock.tickAt(setTo);
    QCOMPARE(clock.drawn.size(), drawn ? 1 : 0);
    if (drawn) {
        const ClockRenderer::ClockTime shown = clock.driver.shownTime();
        QCOMPARE(QTime(shown.hour, shown.minute, shown.second), setTo);
    }
    // Woken next for the minute after the time as set, not the one due before.
    QCOMPARE(clock.wallClock.lastWake, wake);
}

// The pictures of a folder in a row take turns as rows do, each for an hour or until a
// double-click, in the folder's order, and then the list goes on to its next row. The first tick
// counts as a new hour, as it does for the rows.
void TestClockDriver::folderShowsItsPicturesInTurn_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("steps"); // h: a new hour, c: a double-click
    QTest::addColumn<QString>("shown"); // after the first tick, then after each step

    QTest::newRow("a folder alone, by the hour") << QStringList{"pictures"} << "hhhh"
                                                 << "gbrgb";
    QTest::newRow("a folder alone, by double-clicks") << QStringList{"pictures"} << "cccc"
                                                      << "gbrgb";
    QTest::newRow("a folder between files") << QStringList{"one.bmp", "pictures", "two.bmp"} << "hchch"
                                            << "rgbycr";
    QTest::newRow("a folder first, a file after it") << QStringList{"pictures", "two.bmp"} << "hhh"
                                                     << "gbyr";
    QTest::newRow("the same folder twice: each row starts at its first")
        << QStringList{"pictures", "pictures"} << "hhhhh"
        << "gbrgbr";
}

void TestClockDriver::folderShowsItsPicturesInTurn()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, steps);
    QFETCH(QString, shown);
    PictureFolder folder;
    // By name as people read it, and only what the clock reads: no text file, no hidden file.
    folder.make({"pictures/IMG_9.bmp:r", "pictures/IMG_10.bmp:g", "pictures/img_11.bmp:b", "pictures/notes.txt:m",
                 "pictures/.hidden.bmp:m", "one.bmp:c", "two.bmp:y"});
    Driven clock;
    clock.list(folder.rows(rows));
    clock.driver.start();
    clock.tickAt({10, 20, 31});
    QTRY_COMPARE(clock.shown(), shown.left(1));
    int hour = 10;
    for (qsizetype step = 0; step < steps.size(); ++step) {
        // A second other than the last draw's, so that the tick draws.
        if (steps[step] == u'h')
            clock.tickAt({++hour, 0, int(step) + 1});
        else
            clock.driver.showNextPicture();
        QTRY_COMPARE(clock.shown(), shown.mid(step + 1, 1));
    }
}

// Pictures copied into the folder or taken out of it are seen while the clock runs; the clock
// stays on the picture it shows, by its name, while others come and go around it.
void TestClockDriver::folderChangesAreSeen_data()
{
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<int>("clicks"); // before the change
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("shown"); // after the change, then after a double-click

    const QStringList abc{"pictures/a.bmp:r", "pictures/b.bmp:g", "pictures/c.bmp:b"};
    QTest::newRow("a picture added after the last") << QStringList{"pictures/a.bmp:r"} << 0 << "+pictures/b.bmp:g"
                                                    << "rg";
    QTest::newRow("a picture added before the one shown")
        << QStringList{"pictures/b.bmp:g", "pictures/c.bmp:b"} << 0 << "+pictures/a.bmp:r"
        << "gb";
    QTest::newRow("the next picture removed") << abc << 0 << "-pictures/b.bmp"
                                              << "rb";
    QTest::newRow("the picture shown removed: the next takes its place") << abc << 0 << "-pictures/a.bmp"
                                                                         << "gb";
    QTest::newRow("the last picture removed while shown: the list goes on after it") << abc << 2 << "-pictures/c.bmp"
                                                                                     << "gm";
}

void TestClockDriver::folderChangesAreSeen()
{
    QFETCH(QStringList, pictures);
    QFETCH(int, clicks);
    QFETCH(QString, change);
    QFETCH(QString, shown);
    PictureFolder folder;
    folder.make(pictures);
    folder.make("one.bmp:m");
    Driven clock;
    // The first tick goes from the file to the folder's first picture.
    clock.list(folder.rows({"one.bmp", "pictures"}));
    clock.driver.start();
    clock.tickAt({10, 20, 31});
    for (int click = 0; click < clicks; ++click)
        clock.driver.showNextPicture();
    QTRY_COMPARE(clock.shown(), QString(pictures.value(clicks).back()));
    const qsizetype draws = clock.drawn.size();

    if (change.startsWith(u'+'))
        folder.make(change.mid(1));
    else
        QVERIFY(QFile::remove(folder.path(change.mid(1))));
    // Seen, and drawn at once, before the double-click.
    QTRY_VERIFY(clock.drawn.size() > draws);
    QTRY_COMPARE(clock.shown(), shown.left(1));
    clock.driver.showNextPicture();
    QTRY_COMPARE(clock.shown(), shown.mid(1, 1));
}

// A folder without a picture to show is a missing picture, as a missing file is: told after the
// draw, on white; pictures that come back show again.
void TestClockDriver::folderThatEmptiesOrGoesIsMissing_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("missing");

    QTest::newRow("emptied") << "emptied" << true;
    QTest::newRow("left with no picture the clock reads") << "text only" << true;
    QTest::newRow("removed") << "removed" << true;
    QTest::newRow("renamed away") << "renamed" << true;
    QTest::newRow("a picture of many removed") << "one removed" << false;
}

void TestClockDriver::folderThatEmptiesOrGoesIsMissing()
{
    QFETCH(QString, change);
    QFETCH(bool, missing);
    PictureFolder folder;
    folder.make({"pictures/a.bmp:r", "pictures/b.bmp:g"});
    const QString pictures = folder.path("pictures");
    Driven clock;
    clock.list(folder.rows({"pictures"}));
    clock.driver.start();
    QStringList told;
    connect(&clock.driver, &ClockDriver::pictureMissing, this, [&told](const QString &path) { told << path; });
    clock.tickAt({10, 20, 31});
    QTRY_COMPARE(clock.shown(), "g");
    QCOMPARE(told, QStringList());

    QDir dir(pictures);
    if (change == "emptied" || change == "text only") {
        QVERIFY(dir.remove("a.bmp") && dir.remove("b.bmp"));
        if (change == "text only")
            folder.make("pictures/notes.txt:r");
    } else if (change == "removed") {
        QVERIFY(dir.removeRecursively());
    } else if (change == "renamed") {
        QVERIFY(QDir().rename(pictures, folder.path("elsewhere")));
    } else {
        QVERIFY(dir.remove("b.bmp"));
    }
    if (missing) {
        QTRY_COMPARE(told.value(0), pictures);
        QCOMPARE(clock.shown(), "w");
        // Pictures that come back show without a restart.
        folder.make("pictures/c.bmp:b");
        QTRY_COMPARE(clock.shown(), "b");
    } else {
        QTRY_COMPARE(clock.shown(), "r");
        QCOMPARE(told, QStringList());
    }
}

QTEST_MAIN(TestClockDriver)
#include "tst_clockdriver.moc"
