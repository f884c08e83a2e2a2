// The driver of the face: one sequence for a tick and for a change, which draws when the face is
// due, tells what it drew, and asks to be woken when the face next changes.

#include "TestStore.h"
#include "TestWallClock.h"

#include "core/ClockDriver.h"
#include "core/SettingsKeeper.h"

#include <QImage>
#include <QSignalSpy>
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

QTEST_MAIN(TestClockDriver)
#include "tst_clockdriver.moc"
