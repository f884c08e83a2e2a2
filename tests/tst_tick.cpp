#include "ClockFixture.h"
#include "ModalWatcher.h"

#include <QTest>

class TestTick : public QObject
{
    Q_OBJECT

private slots:
    void firstTickIsANewHour_data();
    void firstTickIsANewHour();
    void pictureIndexWraps_data();
    void pictureIndexWraps();
    void missingPictureIsPromptedOnce_data();
    void missingPictureIsPromptedOnce();
    void drawSchedule_data();
    void drawSchedule();
    void oneShotFlags_data();
    void oneShotFlags();
};

static QByteArray listedPictures(ClockFixture &clock, int existing, int files)
{
    QByteArray lines = "Files=" + QByteArray::number(files) + '\n';
    for (int i = 1; i <= existing; ++i)
        lines += "File" + QByteArray::number(i) + '=' + clock.makePicture(QString("p%1.bmp").arg(i)).toUtf8() + '\n';
    return lines;
}

void TestTick::firstTickIsANewHour_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("picIndex");

    QTest::newRow("no pictures") << 0 << 1;
    QTest::newRow("one picture") << 1 << 1;
    QTest::newRow("three pictures start on the second") << 3 << 2;
}

void TestTick::firstTickIsANewHour()
{
    QFETCH(int, files);
    QFETCH(int, picIndex);

    ClockFixture clock;
    clock.start(listedPictures(clock, files, files));
    QCOMPARE(clock.form->PicIndex, 1);
    clock.tickAt({10, 0, 30});
    QCOMPARE(clock.form->PicIndex, picIndex);
    QCOMPARE(clock.form->LastHour, 10);
    QCOMPARE(clock.draws.size(), 1);
}

void TestTick::pictureIndexWraps_data()
{
    QTest::addColumn<bool>("byDoubleClick");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    for (bool byDoubleClick : {true, false}) {
        const char *how = byDoubleClick ? "double-click" : "new hour";
        QTest::addRow("%s, no pictures", how) << byDoubleClick << 0 << 1 << 1;
        QTest::addRow("%s, one picture", how) << byDoubleClick << 1 << 1 << 1;
        QTest::addRow("%s, next of three", how) << byDoubleClick << 3 << 1 << 2;
        QTest::addRow("%s, last of three wraps", how) << byDoubleClick << 3 << 3 << 1;
        QTest::addRow("%s, list shortened below the index", how) << byDoubleClick << 2 << 5 << 1;
    }
}

void TestTick::pictureIndexWraps()
{
    QFETCH(bool, byDoubleClick);
    QFETCH(int, files);
    QFETCH(int, from);
    QFETCH(int, to);

    ClockFixture clock;
    clock.start();
    clock.tickAt({9, 59, 59});
    ClockSettings.Files = files;
    clock.form->PicIndex = from;
    clock.draws.clear();

    if (byDoubleClick) {
        QTest::mouseDClick(clock.form.get(), Qt::LeftButton, {}, {60, 60});
        QCOMPARE(clock.form->PicIndex, to);
        QCOMPARE(ClockSettings.RedrawRequest, 1);
    } else {
        for (int i = 1; i <= files; ++i)
            ClockSettings.File[i] = clock.makePicture(QString("p%1.bmp").arg(i));
        clock.tickAt({10, 0, 0});
        QCOMPARE(clock.form->PicIndex, to);
        QCOMPARE(ClockSettings.RedrawRequest, 0);
    }
}

void TestTick::missingPictureIsPromptedOnce_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("picIndex");
    QTest::addColumn<int>("prompted");
    QTest::addColumn<bool>("entryEmptied");

    QTest::newRow("listed file gone") << 3 << 3 << 0 << true;
    QTest::newRow("already prompted: entry kept") << 3 << 3 << 1 << false;
    QTest::newRow("index past a shortened list") << 2 << 5 << 0 << true;
    QTest::newRow("index past the six entries") << 9 << 7 << 0 << false;
}

void TestTick::missingPictureIsPromptedOnce()
{
    QFETCH(int, files);
    QFETCH(int, picIndex);
    QFETCH(int, prompted);
    QFETCH(bool, entryEmptied);

    ClockFixture clock;
    clock.start();
    clock.tickAt({10, 0, 1});
    clock.draws.clear();
    ClockSettings.Files = files;
    ClockSettings.File[1] = clock.makePicture("p1.bmp");
    ClockSettings.File[2] = clock.makePicture("p2.bmp");
    ClockSettings.File[3] = clock.store.path("gone.bmp");
    ClockSettings.File[5] = QString();
    ClockSettings.MissingPrompted = prompted;
    clock.form->PicIndex = picIndex;
    const QString *entry = ClockSettings.pictureEntry(picIndex);
    const QString before = entry ? *entry : QString();

    ModalWatcher watcher;
    clock.tickAt({10, 0, 2});
    // The picture list opens once, and only when the flag was down.
    QCOMPARE(watcher.titles, prompted ? QStringList() : QStringList{"Graphics"});
    QCOMPARE(ClockSettings.MissingPrompted, 1);
    QCOMPARE(entry ? entry->isEmpty() : true, entryEmptied || before.isEmpty());
    QCOMPARE(ClockSettings.Files, files);
    QVERIFY(clock.draws.isEmpty());

    // The face stays as it was while the picture is missing, also at later seconds.
    clock.tickAt({10, 0, 3});
    QVERIFY(clock.draws.isEmpty());
    QCOMPARE(clock.form->PicIndex, picIndex);
    QCOMPARE(watcher.titles.size(), prompted ? 0 : 1);
}

void TestTick::drawSchedule_data()
{
    QTest::addColumn<int>("secPrint");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QList<QTime>>("expected");

    QTest::newRow("second hand shown: every new second")
        << 0 << QTime(10, 0, 58) << 5
        << QList<QTime>{{10, 0, 58}, {10, 0, 59}, {10, 1, 0}, {10, 1, 1}, {10, 1, 2}};
    QTest::newRow("second hand shown, started at second 0: white until the second changes")
        << 0 << QTime(10, 7, 0) << 2 << QList<QTime>{{10, 7, 1}};
    QTest::newRow("second hand hidden: the minute moves at second 0 and 1 of alternate minutes")
        << 1 << QTime(10, 4, 59) << 184
        << QList<QTime>{{10, 4, 59}, {10, 5, 0}, {10, 6, 1}, {10, 7, 0}, {10, 8, 1}};
    QTest::newRow("second hand hidden, started in minute 0: nothing until the minute changes")
        << 1 << QTime(10, 0, 5) << 60 << QList<QTime>{{10, 1, 1}};
    QTest::newRow("second hand hidden, started later: first tick not at second 0 draws")
        << 1 << QTime(10, 30, 0) << 3 << QList<QTime>{{10, 30, 1}};
}

void TestTick::drawSchedule()
{
    QFETCH(int, secPrint);
    QFETCH(QTime, start);
    QFETCH(int, seconds);
    QFETCH(QList<QTime>, expected);

    ClockFixture clock;
    clock.start("Sec_Print=" + QByteArray::number(secPrint) + '\n');
    for (int i = 0; i < seconds; ++i) {
        // Two ticks in some seconds, as a timer may fire twice before the second changes.
        clock.tickAt(start.addSecs(i));
        if (i % 3 == 0)
            clock.tickAt(start.addSecs(i));
    }
    QCOMPARE(clock.draws, expected);
}

void TestTick::oneShotFlags_data()
{
    QTest::addColumn<int>("secPrint");
    QTest::addColumn<int>("secToggled");
    QTest::addColumn<QTime>("at");
    QTest::addColumn<int>("draws");

    // The last draw was at 10:20:10.
    QTest::newRow("options confirmed, second hand hidden: draws twice")
        << 1 << 1 << QTime(10, 20, 11) << 2;
    QTest::newRow("redraw request, second hand shown: drawn again after the second")
        << 0 << 0 << QTime(10, 20, 11) << 2;
    QTest::newRow("redraw request, second hand hidden, same minute") << 1 << 0 << QTime(10, 20, 11) << 1;
    QTest::newRow("redraw request waits for a new second") << 0 << 0 << QTime(10, 20, 10) << 0;
}

void TestTick::oneShotFlags()
{
    QFETCH(int, secPrint);
    QFETCH(int, secToggled);
    QFETCH(QTime, at);
    QFETCH(int, draws);

    ClockFixture clock;
    clock.start("Sec_Print=" + QByteArray::number(secPrint) + '\n');
    clock.tickAt({10, 20, 9});
    clock.tickAt({10, 20, 10});
    ClockSettings.RedrawRequest = 1;
    ClockSettings.SecToggled = secToggled;
    clock.draws.clear();

    clock.tickAt(at);
    QCOMPARE(clock.draws.size(), draws);
    QCOMPARE(ClockSettings.RedrawRequest, draws ? 0 : 1);
    QCOMPARE(ClockSettings.SecToggled, draws ? 0 : secToggled);
    if (draws) {
        QCOMPARE(clock.form->LastSec, at.second());
        QCOMPARE(clock.form->LastMin, at.minute());
    }
}

QTEST_MAIN(TestTick)
#include "tst_tick.moc"
