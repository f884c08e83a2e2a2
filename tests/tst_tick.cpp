// The tick without a window: hours, the next picture, missing files and when the face is due.

#include "core/ClockTick.h"

#include <QSet>
#include <QTest>

namespace {

// A tick whose time the test sets, with files that exist only where the test says.
struct TickFixture
{
    QTime now{10, 0, 30};
    QSet<QString> files;
    ClockTick tick{[this] { return now; }, [this](const QString &path) { return files.contains(path); }};
    Settings settings;
    QList<QTime> draws;

    void listPictures(int count, int existing)
    {
        settings.pictureCount = count;
        for (int i = 1; i <= MaxPictures; ++i) {
            *settings.picture(i) = i <= count ? QString("p%1.bmp").arg(i) : QString();
            if (i <= existing)
                files.insert(*settings.picture(i));
        }
    }

    // One tick at `time`; a draw it asks for is done and recorded.
    ClockTick::Action tickAt(QTime time)
    {
        now = time;
        const ClockTick::Action action = tick.advance(settings);
        if (action == ClockTick::Action::Draw) {
            draws.append(time);
            tick.drawn();
        }
        return action;
    }
};

} // namespace

class TestTick : public QObject
{
    Q_OBJECT

private slots:
    void firstTickIsANewHour_data();
    void firstTickIsANewHour();
    void pictureIndexWraps_data();
    void pictureIndexWraps();
    void missingPicture_data();
    void missingPicture();
    void pictureGoneOrBackIsDrawnAtOnce_data();
    void pictureGoneOrBackIsDrawnAtOnce();
    void drawSchedule_data();
    void drawSchedule();
    void drawOutsideTheTick_data();
    void drawOutsideTheTick();
    void failedDrawIsTriedAgain_data();
    void failedDrawIsTriedAgain();
    void wallClockSet_data();
    void wallClockSet();
    void earlyDrawKeepsTheHoursPicture_data();
    void earlyDrawKeepsTheHoursPicture();
    void nextTickIsDue_data();
    void nextTickIsDue();
    void timerWakesOnlyToDraw_data();
    void timerWakesOnlyToDraw();
};

void TestTick::firstTickIsANewHour_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("pictureNumber");

    QTest::newRow("no pictures") << 0 << 1;
    QTest::newRow("one picture") << 1 << 1;
    QTest::newRow("three pictures start on the second") << 3 << 2;
}

void TestTick::firstTickIsANewHour()
{
    QFETCH(int, files);
    QFETCH(int, pictureNumber);

    TickFixture clock;
    clock.listPictures(files, files);
    QCOMPARE(clock.tick.pictureNumber(), 1);
    QCOMPARE(clock.tickAt({10, 0, 30}), ClockTick::Action::Draw);
    QCOMPARE(clock.tick.pictureNumber(), pictureNumber);
    QCOMPARE(clock.tick.lastHour(), 10);
}

void TestTick::pictureIndexWraps_data()
{
    QTest::addColumn<bool>("byHand");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    for (bool byHand : {true, false}) {
        const char *how = byHand ? "asked for" : "new hour";
        QTest::addRow("%s, no pictures", how) << byHand << 0 << 1 << 1;
        QTest::addRow("%s, one picture", how) << byHand << 1 << 1 << 1;
        QTest::addRow("%s, next of three", how) << byHand << 3 << 1 << 2;
        QTest::addRow("%s, last of three wraps", how) << byHand << 3 << 3 << 1;
        QTest::addRow("%s, list shortened below the index", how) << byHand << 2 << 5 << 1;
    }
}

void TestTick::pictureIndexWraps()
{
    QFETCH(bool, byHand);
    QFETCH(int, files);
    QFETCH(int, from);
    QFETCH(int, to);

    TickFixture clock;
    clock.tickAt({9, 59, 59});
    clock.listPictures(files, files);
    clock.tick.setPictureNumber(from);

    if (byHand)
        clock.tick.nextPicture(clock.settings);
    else
        clock.tickAt({10, 0, 0});
    QCOMPARE(clock.tick.pictureNumber(), to);
}

void TestTick::missingPicture_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("pictureNumber");
    QTest::addColumn<bool>("missing");

    QTest::newRow("listed file there") << 3 << 3 << 3 << false;
    QTest::newRow("listed file gone") << 3 << 2 << 3 << true;
    QTest::newRow("index past a shortened list") << 2 << 2 << 5 << true;
    QTest::newRow("index past the six entries") << 9 << 6 << 7 << true;
    QTest::newRow("no pictures: nothing is looked up") << 0 << 0 << 4 << false;
}

void TestTick::missingPicture()
{
    QFETCH(int, files);
    QFETCH(int, existing);
    QFETCH(int, pictureNumber);
    QFETCH(bool, missing);

    TickFixture clock;
    clock.tickAt({10, 0, 1});
    clock.draws.clear();
    clock.listPictures(qMin(files, MaxPictures), existing);
    clock.settings.pictureCount = files;
    clock.tick.setPictureNumber(pictureNumber);

    QCOMPARE(clock.tickAt({10, 0, 2}), ClockTick::Action::Draw);
    QCOMPARE(clock.tick.pictureMissing(), missing);
    // The hands are drawn every second while the picture is missing, and the index stays.
    QCOMPARE(clock.tickAt({10, 0, 3}), ClockTick::Action::Draw);
    QCOMPARE(clock.tick.pictureMissing(), missing);
    QCOMPARE(clock.draws, (QList<QTime>{{10, 0, 2}, {10, 0, 3}}));
    QCOMPARE(clock.tick.pictureNumber(), pictureNumber);
}

void TestTick::pictureGoneOrBackIsDrawnAtOnce_data()
{
    QTest::addColumn<bool>("thereAtFirst");
    QTest::newRow("picture comes back") << false;
    QTest::newRow("picture goes") << true;
}

void TestTick::pictureGoneOrBackIsDrawnAtOnce()
{
    QFETCH(bool, thereAtFirst);

    // With the second hand hidden the face is due only once a minute; a picture that changes
    // between there and missing shows at the next tick all the same.
    TickFixture clock;
    clock.settings.hideSecondHand = 1;
    clock.listPictures(1, thereAtFirst ? 1 : 0);
    clock.tickAt({10, 5, 1});
    QCOMPARE(clock.tick.pictureMissing(), !thereAtFirst);
    QCOMPARE(clock.tickAt({10, 5, 2}), ClockTick::Action::None);

    if (thereAtFirst)
        clock.files.clear();
    else
        clock.files.insert(*clock.settings.picture(1));
    QCOMPARE(clock.tickAt({10, 5, 3}), ClockTick::Action::Draw);
    QCOMPARE(clock.tick.pictureMissing(), thereAtFirst);
    QCOMPARE(clock.tickAt({10, 5, 4}), ClockTick::Action::None);
    QCOMPARE(clock.draws, (QList<QTime>{{10, 5, 1}, {10, 5, 3}}));
}

void TestTick::drawSchedule_data()
{
    QTest::addColumn<int>("hideSecondHand");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QList<QTime>>("expected");

    QTest::newRow("second hand shown: every new second")
        << 0 << QTime(10, 0, 58) << 5 << QList<QTime>{{10, 0, 58}, {10, 0, 59}, {10, 1, 0}, {10, 1, 1}, {10, 1, 2}};
    QTest::newRow("second hand shown, started at second 0: drawn at once")
        << 0 << QTime(10, 7, 0) << 2 << QList<QTime>{{10, 7, 0}, {10, 7, 1}};
    QTest::newRow("second hand shown, started at midnight: drawn at once")
        << 0 << QTime(0, 0, 0) << 2 << QList<QTime>{{0, 0, 0}, {0, 0, 1}};
    QTest::newRow("second hand hidden: the minute moves at second 0 and 1 of alternate minutes")
        << 1 << QTime(10, 4, 59) << 184 << QList<QTime>{{10, 4, 59}, {10, 5, 0}, {10, 6, 1}, {10, 7, 0}, {10, 8, 1}};
    QTest::newRow("second hand hidden, started in minute 0: drawn at once, then at the next minute")
        << 1 << QTime(10, 0, 5) << 60 << QList<QTime>{{10, 0, 5}, {10, 1, 0}};
    QTest::newRow("second hand hidden, started at second 0: drawn at once")
        << 1 << QTime(10, 30, 0) << 3 << QList<QTime>{{10, 30, 0}};
    QTest::newRow("second hand hidden, started at midnight: drawn at once")
        << 1 << QTime(0, 0, 0) << 3 << QList<QTime>{{0, 0, 0}};
    QTest::newRow("a stored 2 is not 0: hidden") << 2 << QTime(10, 30, 0) << 3 << QList<QTime>{{10, 30, 0}};
}

void TestTick::drawSchedule()
{
    QFETCH(int, hideSecondHand);
    QFETCH(QTime, start);
    QFETCH(int, seconds);
    QFETCH(QList<QTime>, expected);

    TickFixture clock;
    clock.settings.hideSecondHand = hideSecondHand;
    for (int i = 0; i < seconds; ++i) {
        // Two ticks in some seconds, as a timer may fire twice before the second changes.
        clock.tickAt(start.addSecs(i));
        if (i % 3 == 0)
            clock.tickAt(start.addSecs(i));
    }
    QCOMPARE(clock.draws, expected);
}

void TestTick::drawOutsideTheTick_data()
{
    QTest::addColumn<int>("hideSecondHand");
    QTest::addColumn<QTime>("next");
    QTest::addColumn<bool>("drawsAgain");

    // A change was drawn at once at 10:20:10; the last tick had drawn at 10:20:09.
    QTest::newRow("second hand shown: the next second draws") << 0 << QTime(10, 20, 11) << true;
    QTest::newRow("second hand shown: the same second does not") << 0 << QTime(10, 20, 10) << false;
    QTest::newRow("second hand hidden: the same minute does not") << 1 << QTime(10, 20, 11) << false;
    QTest::newRow("second hand hidden: the next minute draws") << 1 << QTime(10, 21, 1) << true;
}

void TestTick::drawOutsideTheTick()
{
    QFETCH(int, hideSecondHand);
    QFETCH(QTime, next);
    QFETCH(bool, drawsAgain);

    TickFixture clock;
    clock.settings.hideSecondHand = hideSecondHand;
    clock.tickAt({10, 19, 9});
    clock.tickAt({10, 20, 9});
    clock.now = {10, 20, 10};
    clock.tick.sampleNow(clock.settings);
    QCOMPARE(clock.tick.second(), 10);
    clock.tick.drawn();

    clock.draws.clear();
    clock.tickAt(next);
    QCOMPARE(clock.draws.size(), drawsAgain ? 1 : 0);
}

void TestTick::earlyDrawKeepsTheHoursPicture_data()
{
    QTest::addColumn<int>("hideSecondHand");
    QTest::addColumn<QTime>("lastDrawn"); // by the tick, in the hour before

    // The tick after lastDrawn is due only after the draw below, in the new hour.
    QTest::newRow("hidden, second 0 drawn") << 1 << QTime(10, 59, 0);
    QTest::newRow("hidden, second 1 drawn") << 1 << QTime(10, 59, 1);
    QTest::newRow("second hand shown") << 0 << QTime(10, 59, 59);
}

void TestTick::earlyDrawKeepsTheHoursPicture()
{
    QFETCH(int, hideSecondHand);
    QFETCH(QTime, lastDrawn);

    TickFixture clock;
    clock.listPictures(4, 4);
    clock.settings.hideSecondHand = hideSecondHand;
    clock.tickAt(lastDrawn.addSecs(-60));
    clock.tickAt(lastDrawn);
    QCOMPARE(clock.tick.pictureNumber(), 2); // the first tick was a new hour

    // A double-click in the new hour's first second, before any tick of that hour.
    clock.tick.nextPicture(clock.settings);
    clock.now = QTime(11, 0, 0, 500);
    clock.tick.sampleNow(clock.settings);
    clock.tick.drawn();
    // The hour's step and the click's step are both on the face drawn now.
    QCOMPARE(clock.tick.pictureNumber(), 4);

    // The ticks that follow, as the timer brings them, take no further step this hour.
    QTime time = clock.now;
    for (ClockTick::Action action = ClockTick::Action::Draw; time < QTime(11, 2, 30);) {
        time = time.addMSecs(clock.tick.millisecondsToNextTick(clock.settings, action));
        action = clock.tickAt(time);
    }
    QCOMPARE(clock.tick.pictureNumber(), 4);
    QCOMPARE(clock.tick.lastHour(), 11);
}

void TestTick::failedDrawIsTriedAgain_data()
{
    QTest::addColumn<int>("hideSecondHand");
    QTest::addColumn<QTime>("first"); // the first tick

    QTest::newRow("second hand shown") << 0 << QTime(10, 0, 1);
    QTest::newRow("second hand shown, at second 0") << 0 << QTime(10, 0, 0);
    QTest::newRow("second hand hidden") << 1 << QTime(10, 30, 1);
    QTest::newRow("second hand hidden, in minute 0") << 1 << QTime(10, 0, 30);
    QTest::newRow("second hand hidden, at midnight") << 1 << QTime(0, 0, 0);
}

void TestTick::failedDrawIsTriedAgain()
{
    QFETCH(int, hideSecondHand);
    QFETCH(QTime, first);

    // The first tick draws whatever time it reads, and goes on asking until the draw is done.
    TickFixture clock;
    clock.settings.hideSecondHand = hideSecondHand;
    clock.now = first;
    QCOMPARE(clock.tick.advance(clock.settings), ClockTick::Action::Draw);
    // Not recorded as drawn: the same second asks again.
    QCOMPARE(clock.tick.advance(clock.settings), ClockTick::Action::Draw);
    clock.tick.drawn();
    QCOMPARE(clock.tick.advance(clock.settings), ClockTick::Action::None);
}

void TestTick::wallClockSet_data()
{
    QTest::addColumn<int>("hideSecondHand");
    QTest::addColumn<QTime>("setTo"); // what the first tick after the set reads
    QTest::addColumn<bool>("draws");
    QTest::addColumn<int>("milliseconds"); // to the tick after it

    // Drawn last at 10:20:30.000; the wall clock is set, and the clock woken at once.
    QTest::newRow("hidden, forward 1 h to the same minute") << 1 << QTime(11, 20, 40) << true << 20001;
    QTest::newRow("hidden, back 1 h to the same minute") << 1 << QTime(9, 20, 10) << true << 50001;
    QTest::newRow("hidden, back into minute 0") << 1 << QTime(10, 0, 40) << true << 20001;
    QTest::newRow("hidden, forward 1 h to the same second: a second later") << 1 << QTime(11, 20, 30) << false << 1001;
    QTest::newRow("hidden, within the minute: the face is right") << 1 << QTime(10, 20, 50) << false << 10001;
    QTest::newRow("shown, back 1 h") << 0 << QTime(9, 20, 31) << true << 1001;
}

void TestTick::wallClockSet()
{
    QFETCH(int, hideSecondHand);
    QFETCH(QTime, setTo);
    QFETCH(bool, draws);
    QFETCH(int, milliseconds);

    TickFixture clock;
    clock.settings.hideSecondHand = hideSecondHand;
    clock.tickAt({10, 19, 50});
    clock.tickAt({10, 20, 30});
    clock.draws.clear();

    const ClockTick::Action action = clock.tickAt(setTo);
    QCOMPARE(clock.draws, draws ? QList<QTime>{setTo} : QList<QTime>());
    QCOMPARE(clock.tick.millisecondsToNextTick(clock.settings, action), milliseconds);
    // The tick it asks for draws, if this one did not.
    if (!draws)
        QCOMPARE(clock.tickAt(setTo.addMSecs(milliseconds)), ClockTick::Action::Draw);
}

void TestTick::nextTickIsDue_data()
{
    QTest::addColumn<int>("hideSecondHand");
    QTest::addColumn<QTime>("previous"); // a tick before, drawn if due
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("milliseconds");

    QTest::newRow("second hand shown: just after the next second")
        << 0 << QTime(10, 5, 0) << QTime(10, 5, 1, 250) << 751;
    QTest::newRow("hidden, a draw this minute: just after the next minute")
        << 1 << QTime(10, 4, 59) << QTime(10, 5, 1, 250) << 58751;
    QTest::newRow("hidden, the minute already shown: the next minute")
        << 1 << QTime(10, 5, 1) << QTime(10, 5, 30, 0) << 30001;
    // At 10:06:00 the second equals the last drawn one (0), so nothing is drawn yet: the face
    // waits for 10:06:01, a second away.
    QTest::newRow("hidden, new minute not drawn: the next second") << 1 << QTime(10, 5, 0) << QTime(10, 6, 0, 2) << 999;
    // Second 0 is drawn now, so the next minute's second 0 would draw nothing.
    QTest::newRow("hidden, second 0 drawn: the next minute's second 1")
        << 1 << QTime(10, 4, 59) << QTime(10, 5, 0, 250) << 60751;
}

void TestTick::nextTickIsDue()
{
    QFETCH(int, hideSecondHand);
    QFETCH(QTime, previous);
    QFETCH(QTime, now);
    QFETCH(int, milliseconds);

    TickFixture clock;
    clock.settings.hideSecondHand = hideSecondHand;
    clock.tickAt(previous);
    clock.now = now;
    const ClockTick::Action action = clock.tick.advance(clock.settings);
    QCOMPARE(clock.tick.millisecondsToNextTick(clock.settings, action), milliseconds);
}

void TestTick::timerWakesOnlyToDraw_data()
{
    QTest::addColumn<int>("hideSecondHand");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<int>("minutes");

    QTest::newRow("second hand shown") << 0 << QTime(10, 4, 58, 300) << 3;
    QTest::newRow("second hand hidden, started at second 0") << 1 << QTime(10, 5, 0, 300) << 6;
    QTest::newRow("second hand hidden, started at second 59") << 1 << QTime(10, 5, 59, 300) << 6;
    QTest::newRow("second hand hidden, started within a minute") << 1 << QTime(10, 5, 30, 300) << 6;
}

void TestTick::timerWakesOnlyToDraw()
{
    QFETCH(int, hideSecondHand);
    QFETCH(QTime, start);
    QFETCH(int, minutes);

    // The clock woken by its own timer draws the faces of a clock that ticks every second, and,
    // after its first tick, never wakes to draw nothing.
    const QTime end = QTime(start.hour(), start.minute(), start.second()).addSecs(minutes * 60);
    const auto toTheSecond = [](const QList<QTime> &times) {
        QList<QTime> seconds;
        for (const QTime &time : times)
            seconds << QTime(time.hour(), time.minute(), time.second());
        return seconds;
    };
    TickFixture everySecond;
    everySecond.settings.hideSecondHand = hideSecondHand;
    for (QTime time = start; time < end; time = time.addSecs(1))
        everySecond.tickAt(time);

    TickFixture timed;
    timed.settings.hideSecondHand = hideSecondHand;
    QList<QTime> idleTicks;
    for (QTime time = start; time < end;) {
        const ClockTick::Action action = timed.tickAt(time);
        if (action == ClockTick::Action::None && time != start)
            idleTicks << time;
        time = time.addMSecs(timed.tick.millisecondsToNextTick(timed.settings, action));
    }
    QCOMPARE(toTheSecond(timed.draws), toTheSecond(everySecond.draws));
    QCOMPARE(idleTicks, QList<QTime>());
}

QTEST_GUILESS_MAIN(TestTick)
#include "tst_tick.moc"
