/*
 * Checks the clock's main window from start to close: stored settings reach the window, its menu
 * and the global ClockSettings, and closing writes them back to the store. Each test builds a
 * ClockFixture, starts it with store text or none, acts on the form, and then looks at the form,
 * at ClockSettings or at the store read again. ClockSettings is shared by the tests and the
 * window, so a test can change a setting there and see it saved by the next close. A ModalWatcher
 * has to exist before the step that brings up a message.
 */
#include "ClockFixture.h"
#include "ModalWatcher.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void loadAppliesToTheWindow_data();
    void loadAppliesToTheWindow();
    void wrongTypeInTheStoreIsTold();
    void menuEntries();
    void exitSavesEverySettingAndCloses();
    void everyCloseRequestSavesAgain();
    void failedSaveIsToldAndTheCloseGoesOn();
    void dragMovesTheWindowWithoutAWindowManager();
    void stayOnTopSwitchesInPlace();
    void ticksAboutOnceASecond();
};

// Each row gives the store's text and what the window makes of it. N6 and N7 are enabled only by a
// stored 1, while FormStyle puts the window on top with 1 and with 2.
void TestMainForm::loadAppliesToTheWindow_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<bool>("n6");
    QTest::addColumn<bool>("n7");
    QTest::addColumn<int>("handColor");

    QTest::newRow("first start") << QByteArray() << QPoint(0, 0) << false << false << false << 0;
    // The place is taken as stored, even where no screen shows it.
    QTest::newRow("place off the screen") << QByteArray("Left=-20\nTop=3000\n") << QPoint(-20, 3000) << false
                                          << false << false << 0;
    QTest::newRow("hand colour") << QByteArray("Color=0xFFFFFF\n") << QPoint(0, 0) << false << false << false
                                 << 0xFFFFFF;
    QTest::newRow("FormStyle 1") << QByteArray("FormStyle=1\n") << QPoint(0, 0) << true << false << false << 0;
    QTest::newRow("FormStyle 2 is on top too") << QByteArray("FormStyle=2\n") << QPoint(0, 0) << true << false
                                               << false << 0;
    QTest::newRow("dial shown enables its colour") << QByteArray("Moji=1\n") << QPoint(0, 0) << false << true
                                                   << false << 0;
    QTest::newRow("Moji 2 leaves it disabled") << QByteArray("Moji=2\n") << QPoint(0, 0) << false << false
                                               << false << 0;
    QTest::newRow("original faces enable their choice") << QByteArray("O_Moji=1\n") << QPoint(0, 0) << false
                                                        << false << true << 0;
}

void TestMainForm::loadAppliesToTheWindow()
{
    QFETCH(QByteArray, stored);
    QFETCH(QPoint, position);
    QFETCH(bool, onTop);
    QFETCH(bool, n6);
    QFETCH(bool, n7);
    QFETCH(int, handColor);

    ClockFixture clock;
    const TForm1 &form = clock.start(stored);
    QCOMPARE(form.size(), QSize(128, 128));
    // The centre is half of the 128 pixel side.
    QCOMPARE(ClockSettings.CenterX, 64);
    QCOMPARE(ClockSettings.CenterY, 64);
    QCOMPARE(form.pos(), position);
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The type is compared as a whole because Qt::Tool is several bits, and Qt::SplashScreen
    // contains all of them; testFlag would accept both.
    QCOMPARE(form.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QCOMPARE(form.windowTitle(), "Velmora");
    QCOMPARE(form.isStayOnTop(), onTop);
    QCOMPARE(form.N6->isEnabled(), n6);
    QCOMPARE(form.N7->isEnabled(), n7);
    QCOMPARE(form.Image2.penColor, handColor);
    QCOMPARE(form.PicIndex, 1);
    // No hour of the day is 25, so whatever hour the first tick brings differs from it.
    QCOMPARE(form.LastHour, 25);
}

void TestMainForm::wrongTypeInTheStoreIsTold()
{
    ClockFixture clock;
    clock.store.writeRaw("MColor=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\nMoji=1\n");
    // The message comes up during start(), so the watcher must be there first.
    ModalWatcher watcher;
    clock.start();
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().text, "'MColor' のﾃﾞｰﾀ型が不正です");
    // The unreadable value gives way to the default of 5, and the line after it is still read:
    // Moji=1 enables N6.
    QCOMPARE(ClockSettings.MColor, 5);
    QVERIFY(clock.form->N6->isEnabled());
}

void TestMainForm::menuEntries()
{
    ClockFixture clock;
    const TForm1 &form = clock.start();
    QStringList entries;
    for (const QAction *action : form.PopupMenu1->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + ' ' + action->text());
    QCOMPARE(entries, (QStringList{"N1 針の色の変更", "N6 文字盤の色変更", "N3 画像ファイルの変更",
                                   "N7 文字盤を指定する", "-", "N5 オプション", "N2 バージョン", "-",
                                   "Exit1 終了"}));
    // The list above shows both separators as "-", so which one is which is told by position: N8
    // after the first four entries, N4 before Exit1.
    QCOMPARE(form.N8, form.PopupMenu1->actions().at(4));
    QCOMPARE(form.N4, form.PopupMenu1->actions().at(7));
}

void TestMainForm::exitSavesEverySettingAndCloses()
{
    ClockFixture clock;
    // Six keys are stored here; the save at the end has to write all 22.
    TForm1 &form = clock.start("Left=10\nTop=20\nColor=255\nFiles=1\nFile1=/gone.bmp\nFormStyle=2\n");
    QSignalSpy closed(&form, &TForm1::closed);
    ClockSettings.MColor = 12;
    // The saved place is the window's at the moment of closing, 300 and 200, not the 10 and 20 it
    // was loaded with.
    form.move(300, 200);

    form.Exit1->trigger();

    QCOMPARE(closed.size(), 1);
    QVERIFY(!form.isVisible());
    const QMap<QString, QString> stored = clock.store.read();
    QCOMPARE(stored.size(), 22);
    QCOMPARE(stored.value("Left"), "300");
    QCOMPARE(stored.value("Top"), "200");
    QCOMPARE(stored.value("Color"), "255");
    QCOMPARE(stored.value("MColor"), "12");
    // A 2 survives load and save as it is; only OK in the options dialog turns it into 1.
    QCOMPARE(stored.value("FormStyle"), "2");
    QCOMPARE(stored.value("File1"), "/gone.bmp");
    QCOMPARE(stored.value("File2"), "");
}

void TestMainForm::everyCloseRequestSavesAgain()
{
    ClockFixture clock;
    TForm1 &form = clock.start();
    form.show();
    QVERIFY(form.close());
    QCOMPARE(clock.store.read().value("MColor"), "5");

    // The same window is closed a second time. If only its first close saved, the store would
    // still say 5.
    ClockSettings.MColor = 3;
    form.show();
    QVERIFY(form.close());
    QCOMPARE(clock.store.read().value("MColor"), "3");
}

void TestMainForm::failedSaveIsToldAndTheCloseGoesOn()
{
    ClockFixture clock;
    TForm1 &form = clock.start();
    // A plain file takes the name Kestrune in the store's folder, which makes the save fail. It is
    // put there after start(), so loading isn't disturbed.
    QFile blocker(clock.store.path("Kestrune"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSignalSpy closed(&form, &TForm1::closed);

    ModalWatcher watcher;
    // close() must return true in spite of the failure: the user is warned once, with the store's
    // file name, and the window still goes.
    QVERIFY(form.close());
    QCOMPARE(watcher.boxes.size(), 1);
    QVERIFY(watcher.boxes.first().text.contains(clock.store.fileName()));
    QCOMPARE(watcher.boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(closed.size(), 1);
}

void TestMainForm::dragMovesTheWindowWithoutAWindowManager()
{
    ClockFixture clock;
    TForm1 &form = clock.start("Left=100\nTop=100\n");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // A click, and a press with a wobble of one pixel, leave the window where it is.
    QTest::mouseClick(&form, Qt::LeftButton, {}, {40, 40});
    QTest::mousePress(&form, Qt::LeftButton, {}, {40, 40});
    QTest::mouseMove(&form, {41, 40});
    QTest::mouseRelease(&form, Qt::LeftButton, {}, {41, 40});
    QCOMPARE(form.pos(), QPoint(100, 100));

    // The pointer goes 10 right and 5 down from the press, so the window goes from (100, 100) to
    // (110, 105). The move may arrive through the event loop, hence QTRY_COMPARE.
    QTest::mousePress(&form, Qt::LeftButton, {}, {40, 40});
    QTest::mouseMove(&form, {50, 45});
    QTRY_COMPARE(form.pos(), QPoint(110, 105));
    QTest::mouseMove(&form, {60, 50}); // the window has moved: 60 here is 70 from where it was pressed
    // Counted from the window's first place, the pointer is at (60, 50) + (10, 5) = (70, 55). That
    // is (30, 15) from the press at (40, 40), which gives (130, 115).
    QTRY_COMPARE(form.pos(), QPoint(130, 115));
    QTest::mouseRelease(&form, Qt::LeftButton, {}, {60, 50});
    // After the release the pointer no longer takes the window along.
    QTest::mouseMove(&form, {90, 90});
    QCOMPARE(form.pos(), QPoint(130, 115));
}

void TestMainForm::stayOnTopSwitchesInPlace()
{
    ClockFixture clock;
    TForm1 &form = clock.start("Left=50\nTop=60\n");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWindow *window = form.windowHandle();

    form.setStayOnTop(true);
    QVERIFY(form.isStayOnTop());
    // The flag is looked up in the native window too, since the widget's own flags could change
    // without reaching it.
    QVERIFY(window->flags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(form.windowHandle(), window); // the same native window, not a new one
    // QWidget::setWindowFlags hides a shown window, so a switch made that way alone would fail
    // here.
    QVERIFY(form.isVisible());
    QCOMPARE(form.pos(), QPoint(50, 60));

    form.setStayOnTop(false);
    QVERIFY(!form.isStayOnTop());
    QVERIFY(!window->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window->flags().testFlag(Qt::FramelessWindowHint));
}

void TestMainForm::ticksAboutOnceASecond()
{
    ClockFixture clock;
    TForm1 &form = clock.start();
    int samples = 0;
    QList<int> milliseconds;
    form.setTimeSource([&] {
        ++samples;
        const QTime now = QTime::currentTime();
        milliseconds << now.msec();
        return now;
    });
    // An interval of 0 brings the first tick at once, wherever in the second that falls.
    form.Timer1->start(0);
    // In 3.5 seconds three or four new seconds begin. Started at .2 there are four samples with
    // the first one, started at .7 there are five; the lower limit of 3 leaves room for one that
    // comes late.
    QTest::qWait(3500);

    // One tick at start, then one just after each new second: never hundreds.
    QVERIFY2(samples >= 3 && samples <= 5, qPrintable(QString::number(samples)));
    // The first sample is left out, as it can have any milliseconds. The others must lie within
    // 100 ms after a new second, which a plain one-second interval from a random start would not
    // give.
    for (int i = 1; i < milliseconds.size(); ++i)
        QVERIFY2(milliseconds.at(i) < 100, qPrintable(QString::number(milliseconds.at(i))));
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
