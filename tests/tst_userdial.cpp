#include "ClockFixture.h"
#include "DialogDriver.h"
#include "ModalWatcher.h"

#include "ui/OriginalDialDialog.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <sys/stat.h>

class TestUserDial : public QObject
{
    Q_OBJECT

private slots:
    void storedFaceIsLoadedAtStart_data();
    void storedFaceIsLoadedAtStart();
    void missingFaceKeepsItsPathAndSilencesThePicturePrompt();
    void faceThatIsNotARegularFileCountsAsMissing_data();
    void faceThatIsNotARegularFileCountsAsMissing();
};

void TestUserDial::storedFaceIsLoadedAtStart_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("dials");
    QTest::addColumn<QRgb>("shownAtMark"); // the dial's mark at (10, 10), over a grey picture

    const QRgb grey = qRgb(90, 90, 90);
    QTest::newRow("black is transparent") << true << 0 << 4 << qRgb(255, 0, 0);
    QTest::newRow("white is transparent") << true << 1 << 4 << qRgb(255, 0, 0);
    QTest::newRow("mask 2 appends nothing") << true << 2 << 3 << grey;
    QTest::newRow("no file named") << false << 0 << 3 << grey;
}

void TestUserDial::storedFaceIsLoadedAtStart()
{
    QFETCH(bool, fileExists);
    QFETCH(int, mask);
    QFETCH(int, dials);
    QFETCH(QRgb, shownAtMark);

    ClockFixture clock;
    // A dial of one red mark on the transparent colour of its mask.
    QImage dial(128, 128, QImage::Format_RGB32);
    dial.fill(mask == 1 ? Qt::white : Qt::black);
    dial.setPixel(10, 10, qRgb(255, 0, 0));
    const QString dialPath = clock.store.path("dial.bmp");
    QVERIFY(dial.save(dialPath, "BMP"));
    const QString picture = clock.makePicture("grey.bmp", QColor(90, 90, 90), {128, 128});

    auto watcher = std::make_unique<ModalWatcher>();
    ClockWindow &form = clock.start(QString("Moji=1\nO_Moji=1\nO_Moji_Num=3\nO_Moji_Mask=%1\nO_Moji_File=%2\n"
                                            "Files=1\nFile1=%3\n")
                                        .arg(mask)
                                        .arg(fileExists ? dialPath : QString())
                                        .arg(picture)
                                        .toUtf8());
    QCOMPARE(clock.settings().userDialFile, fileExists ? dialPath : QString());
    QVERIFY(watcher->titles.isEmpty()); // nothing was asked
    watcher.reset();

    clock.tickAt({10, 0, 30});
    QCOMPARE(clock.draws.size(), 1);
    // The dials the clock holds, as the dial-face dialog shows them: the fourth is the user's.
    answerNextModal<OriginalDialDialog>([dials](OriginalDialDialog *dialog) {
        QCOMPARE(!part<QLabel>(dialog, "face3Preview")->pixmap().isNull(), dials == 4);
        dialog->reject();
    });
    chooseAndWait(form, "originalDialAction");
    QTRY_COMPARE(clock.face().pixel(10, 10), shownAtMark);
    QCOMPARE(clock.face().pixel(12, 10), qRgb(90, 90, 90)); // the rest lets the picture through
}

void TestUserDial::missingFaceKeepsItsPathAndSilencesThePicturePrompt()
{
    ClockFixture clock;
    const QString gone = clock.store.path("gone.bmp");
    QList<bool> clockShown; // when each question was asked
    bool noFourthDial = false;
    ModalWatcher watcher([&](QWidget *modal) {
        clockShown << clock.form->isVisible();
        // The dials the clock holds: the three built in, and no fourth.
        noFourthDial = part<QLabel>(modal, "face3Preview")->pixmap().isNull();
    });
    ClockWindow &form = clock.start(QString("O_Moji=1\nO_Moji_Num=3\nO_Moji_Mask=1\nO_Moji_File=%1\n"
                                            "Files=1\nFile1=%2\n")
                                        .arg(gone, clock.store.path("also-gone.bmp"))
                                        .toUtf8());
    // The original dial dialog opened once, while the window was made: before it showed.
    QCOMPARE(watcher.titles, QStringList{"オリジナル文字盤"});
    QCOMPARE(clockShown, QList<bool>{false});
    QVERIFY(noFourthDial);
    // The dialog was closed without a dial loaded or cleared: the path stays for when it is back.
    QCOMPARE(clock.settings().userDialFile, gone);
    // The other settings of the dial stay as they were.
    QCOMPARE(clock.settings().originalDialIndex, 3);
    QCOMPARE(clock.settings().userDialMask, 1);

    // The tick finds the picture missing too, but does not prompt: its entry is kept, and the
    // hands are drawn on white. (The dialog's own loop ticked at the fixture's second already.)
    clock.tickAt({10, 0, 31});
    QTest::qWait(50);
    QCOMPARE(*clock.settings().picture(1), clock.store.path("also-gone.bmp"));
    QCOMPARE(clock.draws.size(), 1);
    QCOMPARE(watcher.titles.size(), 1);

    form.close();
    QCOMPARE(clock.store.read().value("O_Moji_File"), gone);
}

void TestUserDial::faceThatIsNotARegularFileCountsAsMissing_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("FIFO") << true;
    QTest::newRow("folder") << false;
}

void TestUserDial::faceThatIsNotARegularFileCountsAsMissing()
{
    QFETCH(bool, fifo);
    ClockFixture clock;
    const QString dial = clock.store.path("dial.bmp");
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(dial).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkdir(dial));

    // Opened, a FIFO would block the start for good.
    bool noFourthDial = false;
    ModalWatcher watcher(
        [&noFourthDial](QWidget *modal) { noFourthDial = part<QLabel>(modal, "face3Preview")->pixmap().isNull(); });
    clock.start(QString("O_Moji=1\nO_Moji_Num=3\nO_Moji_File=%1\n").arg(dial).toUtf8());
    QCOMPARE(watcher.titles, QStringList{"オリジナル文字盤"});
    QVERIFY(noFourthDial);
    QCOMPARE(clock.settings().userDialFile, dial);
}

QTEST_MAIN(TestUserDial)
#include "tst_userdial.moc"
