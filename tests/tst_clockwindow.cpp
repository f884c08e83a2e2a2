#include "ClockFixture.h"
#include "ModalWatcher.h"
#include "MouseDrag.h"

#include "DialogDriver.h"

#include "art/Artwork.h"
#include "art/ColourValue.h"
#include "core/ClockRenderer.h"
#include "core/FileIdentity.h"
#include "ui/OptionsDialog.h"
#include "ui/PictureListDialog.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

class TestClockWindow : public QObject
{
    Q_OBJECT

private slots:
    void loadAppliesToTheWindow_data();
    void loadAppliesToTheWindow();
    void wrongTypeInTheStoreIsTold();
    void menuEntries();
    void startAtLoginEntry();
    void placeOffEveryScreenIsShownOnOneAndKept_data();
    void placeOffEveryScreenIsShownOnOneAndKept();
    void exitSavesEverySettingAndCloses();
    void everyCloseRequestSavesAgain();
    void failedSaveIsToldAndTheCloseGoesOn();
    void failedSaveAtSessionEndGoesToStandardError_data();
    void failedSaveAtSessionEndGoesToStandardError();
    void changeIsStoredAtOnce_data();
    void changeIsStoredAtOnce();
    void stayOnTopSwitchesInPlace();
    void ticksAboutOnceASecond();
    void missingPictureIsPromptedOnce_data();
    void missingPictureIsPromptedOnce();
    void emptyEntryOpensTheList_data();
    void emptyEntryOpensTheList();
    void listConfirmedUnchangedKeepsAMissingPath();
    void doubleClickShowsTheNextPictureAtOnce();
    void confirmedChangeShowsAtOnce();
    void pictureReplacedOnDiskShowsAtNextDraw();
    void unreadablePictureIsReportedOnce();
    void accessibleNameTellsTheTime_data();
    void accessibleNameTellsTheTime();
    void drawPaintsWhatChanged_data();
    void drawPaintsWhatChanged();
};

void TestClockWindow::loadAppliesToTheWindow_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<bool>("n6");
    QTest::addColumn<bool>("n7");
    QTest::addColumn<int>("handColour");

    QTest::newRow("first start") << QByteArray() << QPoint(0, 0) << false << false << false << 0;
    QTest::newRow("place partly off the screen")
        << QByteArray("Left=-20\nTop=700\n") << QPoint(-20, 700) << false << false << false << 0;
    QTest::newRow("hand colour") << QByteArray("Color=0xFFFFFF\n") << QPoint(0, 0) << false << false << false
                                 << 0xFFFFFF;
    QTest::newRow("FormStyle 1") << QByteArray("FormStyle=1\n") << QPoint(0, 0) << true << false << false << 0;
    QTest::newRow("FormStyle 2 is on top too")
        << QByteArray("FormStyle=2\n") << QPoint(0, 0) << true << false << false << 0;
    QTest::newRow("dial shown enables its colour")
        << QByteArray("Moji=1\n") << QPoint(0, 0) << false << true << false << 0;
    QTest::newRow("Moji 2 leaves it disabled")
        << QByteArray("Moji=2\n") << QPoint(0, 0) << false << false << false << 0;
    QTest::newRow("original dials enable their choice")
        << QByteArray("O_Moji=1\n") << QPoint(0, 0) << false << false << true << 0;
}

void TestClockWindow::loadAppliesToTheWindow()
{
    QFETCH(QByteArray, stored);
    QFETCH(QPoint, position);
    QFETCH(bool, onTop);
    QFETCH(bool, n6);
    QFETCH(bool, n7);
    QFETCH(int, handColour);

    ClockFixture clock;
    const ClockWindow &form = clock.start(stored);
    QCOMPARE(form.size(), QSize(128, 128));
    QCOMPARE(form.pos(), position);
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(form.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QCOMPARE(form.windowTitle(), "Velmora");
    QCOMPARE(isOnTop(form), onTop);
    QCOMPARE(action(form, "dialColourAction")->isEnabled(), n6);
    QCOMPARE(action(form, "originalDialAction")->isEnabled(), n7);
    QCOMPARE(clock.settings().handColour, handColour);
    // The hands are drawn in it at the first tick.
    clock.tickAt({10, 0, 31});
    QCOMPARE(clock.face().pixel(ClockRenderer::handEnd(0, 40) + QPoint(0, 2)),
             toQColour(ColourValue(handColour)).rgb());
}

void TestClockWindow::wrongTypeInTheStoreIsTold()
{
    ClockFixture clock;
    clock.store.writeRaw("MColor=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\nMoji=1\n");
    ModalWatcher watcher;
    clock.start();
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().text, "'MColor' のﾃﾞｰﾀ型が不正です");
    QCOMPARE(clock.settings().dialColourIndex, 5);
    QVERIFY(action(*clock.form, "dialColourAction")->isEnabled());
}

void TestClockWindow::menuEntries()
{
    ClockFixture clock;
    const ClockWindow &form = clock.start();
    QStringList entries;
    for (const QAction *action : form.menu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(entries,
             (QStringList{"針の色の変更", "文字盤の色変更", "画像ファイルの変更", "文字盤を指定する", "-", "オプション",
                          "ログイン時に起動", "表示", "カレンダー", "バージョン", "-", "終了"}));
    QCOMPARE(form.menu()->actions().at(1), action(form, "dialColourAction"));
    QCOMPARE(form.menu()->actions().at(3), action(form, "originalDialAction"));

    // The manual page describes every entry, by its name as the menu shows it.
    QFile page(QStringLiteral(VELMORA_SOURCE_DIR "/data/velmora.1.scd.in"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(page.readAll());
    for (const QString &entry : entries)
        QVERIFY2(entry == u"-" || manual.contains(u'*' + entry + u'*'), qPrintable(entry));
}

void TestClockWindow::startAtLoginEntry()
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString entry = config.filePath(QStringLiteral("autostart/com.kestrune.Velmora.desktop"));
    ClockFixture clock;
    const ClockWindow &form = clock.start();
    QAction *startAtLogin = action(form, "autostartAction");
    const QList<QAction *> entries = form.menu()->actions();
    QCOMPARE(entries.at(entries.indexOf(startAtLogin) - 1)->text(), "オプション");
    QVERIFY(startAtLogin->isCheckable());
    QVERIFY(!startAtLogin->isChecked());

    startAtLogin->trigger();
    QVERIFY(QFile::exists(entry));
    QVERIFY(startAtLogin->isChecked());
    startAtLogin->trigger();
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!startAtLogin->isChecked());

    // Made or removed elsewhere: the menu shows it as it opens.
    QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("autostart"))));
    const auto writeEntry = [&entry](const QByteArray &program) {
        QFile outside(entry);
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("[Desktop Entry]\nType=Application\nName=Velmora\nExec=" + program + "\n");
    };
    writeEntry(QFile::encodeName(QCoreApplication::applicationFilePath()));
    emit form.menu()->aboutToShow();
    QVERIFY(startAtLogin->isChecked());
    QVERIFY(startAtLogin->toolTip().isEmpty() || startAtLogin->toolTip() == startAtLogin->text());
    QVERIFY(QFile::remove(entry));
    emit form.menu()->aboutToShow();
    QVERIFY(!startAtLogin->isChecked());

    // An entry whose program is gone shows unticked, says why, and is mended by choosing the item.
    writeEntry(QFile::encodeName(config.filePath(QStringLiteral("removed-build/velmora"))));
    emit form.menu()->aboutToShow();
    QVERIFY(!startAtLogin->isChecked());
    QVERIFY(startAtLogin->toolTip().contains("見つかりません"));
    startAtLogin->trigger();
    QVERIFY(startAtLogin->isChecked());
    QFile mended(entry);
    QVERIFY(mended.open(QIODevice::ReadOnly));
    QVERIFY(
        mended.readAll().contains("\nTryExec=" + QFile::encodeName(QCoreApplication::applicationFilePath()) + '\n'));
    QVERIFY(startAtLogin->toolTip().isEmpty() || startAtLogin->toolTip() == startAtLogin->text());
    startAtLogin->trigger();
    QVERIFY(!QFile::exists(entry));

    // A write that fails is told, and the entry shows as it is.
    QVERIFY(QDir(config.filePath(QStringLiteral("autostart"))).removeRecursively());
    QFile blocker(config.filePath(QStringLiteral("autostart")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ModalWatcher watcher;
    startAtLogin->trigger();
    QTRY_COMPARE(watcher.boxes.size(), 1);
    QVERIFY2(watcher.boxes[0].text.contains(entry), qPrintable(watcher.boxes[0].text));
    QVERIFY(!startAtLogin->isChecked());
    qunsetenv("XDG_CONFIG_HOME");
}

void TestClockWindow::placeOffEveryScreenIsShownOnOneAndKept_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QPoint>("shown");

    // tst_windowplacement has the rules for every side; here, what the store keeps of them.
    QTest::newRow("right of the screen") << QPoint(5000, 100) << QPoint(672, 100);
    QTest::newRow("the largest stored numbers") << QPoint(2147483647, -2147483647 - 1) << QPoint(672, 0);
}

void TestClockWindow::placeOffEveryScreenIsShownOnOneAndKept()
{
    QFETCH(QPoint, stored);
    QFETCH(QPoint, shown);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 800));

    ClockFixture clock;
    ClockWindow &form = clock.start(QStringLiteral("Left=%1\nTop=%2\n").arg(stored.x()).arg(stored.y()).toUtf8());
    QCOMPARE(form.pos(), shown);

    // Not moved by the user: the stored place stays as it was.
    form.close();
    QCOMPARE(clock.store.read().value("Left"), QString::number(stored.x()));
    QCOMPARE(clock.store.read().value("Top"), QString::number(stored.y()));

    // Dragged by the user: the new place is stored.
    dragBy(&form, {0, 10});
    form.close();
    QCOMPARE(clock.store.read().value("Top"), QString::number(shown.y() + 10));
}

void TestClockWindow::exitSavesEverySettingAndCloses()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("Left=10\nTop=20\nColor=255\nFiles=1\nFile1=/gone.bmp\nFormStyle=2\n");
    QSignalSpy closed(clock.clock.get(), &Clock::closed);
    clock.keeper.update([](Settings &settings) { settings.dialColourIndex = 12; });
    dragBy(&form, {290, 180});

    form.menu()->actions().constLast()->trigger(); // 終了

    QCOMPARE(closed.size(), 1);
    QVERIFY(!form.isVisible());
    const QMap<QString, QString> stored = clock.store.read();
    QCOMPARE(stored.size(), 22);
    QCOMPARE(stored.value("Left"), "300");
    QCOMPARE(stored.value("Top"), "200");
    QCOMPARE(stored.value("Color"), "255");
    QCOMPARE(stored.value("MColor"), "12");
    QCOMPARE(stored.value("FormStyle"), "2");
    QCOMPARE(stored.value("File1"), "/gone.bmp");
    QCOMPARE(stored.value("File2"), "");
}

void TestClockWindow::everyCloseRequestSavesAgain()
{
    ClockFixture clock;
    ClockWindow &form = clock.start();
    form.show();
    QVERIFY(form.close());
    QCOMPARE(clock.store.read().value("MColor"), "5");

    clock.keeper.update([](Settings &settings) { settings.dialColourIndex = 3; });
    form.show();
    QVERIFY(form.close());
    QCOMPARE(clock.store.read().value("MColor"), "3");
}

// A file where the store's folder should be: the store can't be written.
static bool blockTheStoreFolder(const ClockFixture &clock)
{
    QFile blocker(clock.store.path("Kestrune"));
    return blocker.open(QIODevice::WriteOnly);
}

void TestClockWindow::failedSaveIsToldAndTheCloseGoesOn()
{
    ClockFixture clock;
    ClockWindow &form = clock.start();
    QVERIFY(blockTheStoreFolder(clock));
    QSignalSpy closed(clock.clock.get(), &Clock::closed);

    ModalWatcher watcher;
    QVERIFY(form.close());
    // The close goes on once the warning is read.
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(watcher.boxes.size(), 1);
    QVERIFY(watcher.boxes.first().text.contains(clock.store.fileName()));
    QCOMPARE(watcher.boxes.first().icon, QMessageBox::Warning);
}

// Everything written to standard error while it lives.
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        m_file.open();
        ::dup2(m_file.handle(), 2);
    }
    ~StandardErrorCapture() { restore(); }
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

void TestClockWindow::failedSaveAtSessionEndGoesToStandardError_data()
{
    QTest::addColumn<bool>("closes"); // a termination signal closes; a session's commit only saves
    QTest::newRow("termination signal") << true;
    QTest::newRow("session commit") << false;
}

void TestClockWindow::failedSaveAtSessionEndGoesToStandardError()
{
    QFETCH(bool, closes);
    ClockFixture clock;
    ClockWindow &form = clock.start();
    QVERIFY(blockTheStoreFolder(clock));
    QSignalSpy closed(clock.clock.get(), &Clock::closed);

    ModalWatcher watcher;
    StandardErrorCapture standardError;
    if (closes)
        clock.clock->endSession();
    else
        QVERIFY(!clock.clock->saveForSession());
    QCOMPARE(standardError.text(), "設定を保存できませんでした。\n" + clock.store.fileName() + "\n");
    QTest::qWait(30);
    QVERIFY(watcher.boxes.isEmpty());
    QCOMPARE(closed.size(), closes ? 1 : 0);

    // A close asked for by the user afterwards tells it in a message box again.
    QVERIFY(form.close());
    QTRY_COMPARE(watcher.boxes.size(), 1);
}

void TestClockWindow::changeIsStoredAtOnce_data()
{
    QTest::addColumn<bool>("drag"); // else the options are confirmed
    QTest::newRow("options confirmed") << false;
    QTest::newRow("drag ended") << true;
}

void TestClockWindow::changeIsStoredAtOnce()
{
    QFETCH(bool, drag);
    ClockFixture clock;
    ClockWindow &form = clock.start("Left=100\nTop=100\nSec_Print=1\n");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const quint64 inodeBefore = FileIdentity::of(clock.store.fileName()).inode;

    if (drag) {
        QTest::mousePress(&form, Qt::LeftButton, {}, {40, 40});
        QTest::mouseMove(&form, {50, 45});
        QTRY_COMPARE(form.pos(), QPoint(110, 105));
        QCOMPARE(clock.store.read().value("Left"), "100"); // not while the drag goes on
        QTest::mouseRelease(&form, Qt::LeftButton, {}, {50, 45});
    } else {
        answerNextModal<OptionsDialog>([](OptionsDialog *dialog) {
            dialog->findChild<QCheckBox *>("hideSecondHand")->setChecked(false);
            dialog->findChild<QPushButton *>("okButton")->click();
        });
        action(form, "optionsAction")->trigger();
        QTRY_COMPARE(clock.settings().hideSecondHand, 0);
    }

    // In the store before any close: a crash or a SIGKILL now loses nothing.
    const QMap<QString, QString> stored = clock.store.read();
    QCOMPARE(stored.value("Left"), drag ? "110" : "100");
    QCOMPARE(stored.value("Top"), drag ? "105" : "100");
    QCOMPARE(stored.value("Sec_Print"), drag ? "1" : "0");
    // Written as a new file renamed over the old one, never rewritten in place.
    QVERIFY(FileIdentity::of(clock.store.fileName()).inode != inodeBefore);
}

void TestClockWindow::stayOnTopSwitchesInPlace()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("Left=50\nTop=60\n");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWindow *window = form.windowHandle();

    clock.keeper.update([](Settings &settings) { settings.setStayOnTop(true); });
    QVERIFY(isOnTop(form));
    QVERIFY(window->flags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(form.windowHandle(), window); // the same native window, not a new one
    QVERIFY(form.isVisible());
    QCOMPARE(form.pos(), QPoint(50, 60));

    clock.keeper.update([](Settings &settings) { settings.setStayOnTop(false); });
    QVERIFY(!isOnTop(form));
    QVERIFY(!window->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window->flags().testFlag(Qt::FramelessWindowHint));
}

namespace {

// The real time of day, each look at it counted.
class CountedWallClock : public WallClock
{
public:
    QTime now() const override
    {
        const QTime now = WallClock::now();
        milliseconds << now.msec();
        return now;
    }
    mutable QList<int> milliseconds;
};

} // namespace

void TestClockWindow::ticksAboutOnceASecond()
{
    TestStore store;
    SettingsKeeper keeper;
    CountedWallClock wallClock;
    Clock clock(keeper, wallClock);
    clock.start();
    QTest::qWait(3500);
    const QList<int> &milliseconds = wallClock.milliseconds;
    const qsizetype samples = milliseconds.size();

    // One tick at start, then one just after each new second: never hundreds.
    QVERIFY2(samples >= 3 && samples <= 5, qPrintable(QString::number(samples)));
    for (int i = 1; i < milliseconds.size(); ++i)
        QVERIFY2(milliseconds.at(i) < 100, qPrintable(QString::number(milliseconds.at(i))));
}

// Whether the face shows black hands (the default colour) on it.
static bool handsShown(const QImage &face)
{
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            if (face.pixel(x, y) == qRgb(0, 0, 0))
                return true;
        }
    }
    return false;
}

// The colour of picture `number` of listedPictures().
static QRgb pictureColour(int number)
{
    return qRgb(10 * number, 100, 200);
}

static QByteArray listedPictures(ClockFixture &clock, int existing, int files)
{
    QByteArray lines = "Files=" + QByteArray::number(files) + '\n';
    for (int i = 1; i <= existing; ++i) {
        const QString path = clock.makePicture(QString("p%1.bmp").arg(i), QColor::fromRgb(pictureColour(i)));
        lines += "File" + QByteArray::number(i) + '=' + path.toUtf8() + '\n';
    }
    return lines;
}

void TestClockWindow::missingPictureIsPromptedOnce_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("existing");
    QTest::addColumn<QString>("there"); // what is at the missing picture's path

    // The clock starts on picture 2 of 2 (the first tick is a new hour), or 1 of 1.
    QTest::newRow("listed file gone") << 2 << 1 << "nothing";
    QTest::newRow("only picture gone") << 1 << 0 << "nothing";
    QTest::newRow("count past the six entries") << 9 << 6 << "nothing";
    // Not regular files: a FIFO or a device, opened, would hang the clock or read for ever.
    QTest::newRow("FIFO") << 1 << 0 << "FIFO";
    QTest::newRow("folder") << 1 << 0 << "folder";
    QTest::newRow("link to a device") << 1 << 0 << "link to /dev/zero";
    QTest::newRow("dangling link") << 1 << 0 << "dangling link";
}

// Puts `what` at `path`: a FIFO, a folder, or a link to `/dev/zero` or to nothing; "nothing" leaves
// it absent.
static bool makeNonFile(const QString &path, const QString &what)
{
    if (what == "FIFO")
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (what == "folder")
        return QDir().mkdir(path);
    if (what == "link to /dev/zero")
        return QFile::link("/dev/zero", path);
    if (what == "dangling link")
        return QFile::link(path + ".absent", path);
    return what == "nothing";
}

void TestClockWindow::missingPictureIsPromptedOnce()
{
    QFETCH(int, files);
    QFETCH(int, existing);
    QFETCH(QString, there);

    ClockFixture clock;
    QByteArray lines = listedPictures(clock, existing, files);
    const QString gone = clock.store.path("gone.bmp");
    QVERIFY(makeNonFile(gone, there));
    if (existing < files && files <= 6)
        lines += "File" + QByteArray::number(existing + 1) + '=' + gone.toUtf8() + '\n';
    ClockWindow &form = clock.start(lines);
    // Every new hour moves on one picture: past the sixth, the count of 9 leads to picture 7.
    const int number = files == 9 ? 7 : qMin(files, 2);
    const int hour = files == 9 ? 15 : 10;
    for (int h = 10; h < hour; ++h)
        clock.tickAt({h, 0, 1});
    if (hour != 10) // on picture 6, once it is read
        QTRY_COMPARE(clock.face().pixel(5, 5), pictureColour(6));

    clock.draws.clear();
    ModalWatcher watcher;
    clock.tickAt({hour, 0, 2});
    clock.tickAt({hour, 0, 3});
    // The picture list opens once; cancelled, the hands go on telling the time on a white face.
    QTRY_COMPARE(watcher.titles, QStringList{"Graphics"});
    QCOMPARE(clock.draws, (QList<QTime>{{hour, 0, 2}, {hour, 0, 3}}));
    QCOMPARE(clock.face().pixel(5, 5), qRgb(255, 255, 255));
    QVERIFY(handsShown(clock.face()));
    // The list was closed without OK: the missing entry keeps its path, in memory and in the store.
    if (const QString *entry = clock.settings().picture(number))
        QCOMPARE(*entry, gone);
    QCOMPARE(clock.settings().pictureCount, files);
    // It stays asked: the next tick asks nothing.
    clock.tickAt({hour, 0, 4});
    QTest::qWait(50);
    QCOMPARE(watcher.titles.size(), 1);
    QCOMPARE(clock.draws.size(), 3);

    // Back, the picture shows.
    if (files <= 6) {
        QVERIFY(there == "folder" ? QDir().rmdir(gone) : there == "nothing" || QFile::remove(gone));
        clock.makePicture("gone.bmp", Qt::red);
        clock.tickAt({hour, 0, 5});
        QTRY_COMPARE(clock.face().pixel(5, 5), qRgb(255, 0, 0));
    }
    form.close();
    if (files <= 6)
        QCOMPARE(clock.store.read().value(QString("File%1").arg(number)), gone);
}

void TestClockWindow::emptyEntryOpensTheList_data()
{
    QTest::addColumn<QByteArray>("stored"); // "@" is a picture that is there
    QTest::addColumn<int>("clicks");        // double-clicks after the list was cancelled once

    // The first tick is a new hour: the clock starts on picture 2, which is empty.
    QTest::newRow("an empty entry between two") << QByteArray("Files=3\nFile1=@\nFile2=\nFile3=/gone.bmp\n") << 0;
    QTest::newRow("a count past the entries") << QByteArray("Files=9\nFile1=/gone.bmp\n") << 0;
    // Confirmed with the empty row, then on to entry 3, which is gone: asked about it too.
    QTest::newRow("a missing file after an empty entry")
        << QByteArray("Files=3\nFile1=@\nFile2=\nFile3=/gone.bmp\n") << 1;
}

void TestClockWindow::emptyEntryOpensTheList()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, clicks);
    ClockFixture clock;
    ClockWindow &form = clock.start(stored.replace('@', clock.makePicture("there.bmp").toUtf8()));
    int opened = 0;
    const ModalAnswers<PictureListDialog> confirm([&opened](PictureListDialog *dialog) {
        ++opened;
        part<QPushButton>(dialog, "okButton")->click();
    });
    clock.tickAt({10, 0, 31});
    QTRY_COMPARE(opened, 1);
    for (int click = 0; click < clicks; ++click)
        QTest::mouseDClick(&form, Qt::LeftButton, {}, {60, 60});
    QTRY_COMPARE(opened, 1 + clicks);
}

void TestClockWindow::listConfirmedUnchangedKeepsAMissingPath()
{
    ClockFixture clock;
    const QString gone = clock.store.path("gone.bmp");
    ClockWindow &form = clock.start(QString("Files=1\nFile1=%1\n").arg(gone).toUtf8());
    int opened = 0;
    const ModalAnswers<PictureListDialog> pressOk([&](PictureListDialog *dialog) {
        ++opened;
        QCOMPARE(dialog->pictures()[0], gone); // the row shows the stored path
        part<QPushButton>(dialog, "okButton")->click();
    });
    clock.tickAt({10, 0, 1});
    // Confirmed as it was, the path stays, and the list does not open again at once or at a tick.
    QTRY_COMPARE(opened, 1);
    clock.tickAt({10, 0, 2});
    QTest::qWait(50);
    QCOMPARE(opened, 1);
    QCOMPARE(*clock.settings().picture(1), gone);
    QCOMPARE(clock.settings().pictureCount, 1);
    form.close();
    QCOMPARE(clock.store.read().value("File1"), gone);
}

void TestClockWindow::doubleClickShowsTheNextPictureAtOnce()
{
    ClockFixture clock;
    ClockWindow &form = clock.start(listedPictures(clock, 3, 3) + "Sec_Print=1\n");
    clock.tickAt({10, 20, 10});
    QTRY_COMPARE(clock.face().pixel(5, 5), pictureColour(2));
    clock.draws.clear();

    QTest::mouseDClick(&form, Qt::LeftButton, {}, {60, 60});
    QCOMPARE(clock.draws.size(), 1); // at once, not at the next minute
    // The picture shows as soon as it is read.
    QTRY_COMPARE(clock.face().pixel(5, 5), pictureColour(3));
}

void TestClockWindow::confirmedChangeShowsAtOnce()
{
    ClockFixture clock;
    ClockWindow &form = clock.start("Sec_Print=1\n");
    clock.tickAt({10, 20, 10});
    QCOMPARE(clock.face().pixel(64, 64 - 44), qRgb(255, 255, 255)); // no second hand at 0 seconds
    clock.draws.clear();

    // Showing the second hand draws it at once, at the second it is now.
    clock.now = {10, 20, 11};
    answerNextModal<OptionsDialog>([](OptionsDialog *dialog) {
        part<QCheckBox>(dialog, "hideSecondHand")->setChecked(false);
        part<QPushButton>(dialog, "okButton")->click();
    });
    action(form, "optionsAction")->trigger();
    QTRY_COMPARE(clock.draws, QList<QTime>{QTime(10, 20, 11)});
    QCOMPARE(clock.settings().hideSecondHand, 0);
    // The second hand at 11 seconds points right of twelve.
    QCOMPARE(clock.face().pixel(ClockRenderer::handEnd(11, 45) - QPoint(1, 0)), qRgb(0, 0, 0));

    // The next tick in the same second draws nothing more.
    clock.tickAt({10, 20, 11});
    QCOMPARE(clock.draws.size(), 1);
}

void TestClockWindow::pictureReplacedOnDiskShowsAtNextDraw()
{
    ClockFixture clock;
    const QString path = clock.makePicture("picture.bmp", Qt::red);
    clock.start(QString("NoPrint=1\nFiles=1\nFile1=%1\n").arg(path).toUtf8());
    clock.tickAt({10, 0, 31});
    QTRY_COMPARE(clock.face().pixel(5, 5), qRgb(255, 0, 0));

    // Same name, same size, rewritten in place within the same second.
    clock.makePicture("picture.bmp", Qt::blue);
    QTRY_COMPARE(clock.face().pixel(5, 5), qRgb(0, 0, 255));
}

void TestClockWindow::unreadablePictureIsReportedOnce()
{
    ClockFixture clock;
    const QString path = clock.store.path("broken.bmp");
    const auto writeGarbage = [&path](const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    writeGarbage("not a picture at all");
    clock.start(QString("Files=1\nFile1=%1\n").arg(path).toUtf8());

    ModalWatcher watcher;
    clock.tickAt({10, 0, 1});
    clock.tickAt({10, 0, 2});
    clock.tickAt({10, 0, 3});
    // The hands go on telling the time on a white face, and the failure is told once.
    QCOMPARE(clock.draws, (QList<QTime>{{10, 0, 1}, {10, 0, 2}, {10, 0, 3}}));
    QTRY_COMPARE(watcher.boxes.size(), 1);
    QVERIFY(watcher.boxes.first().text.contains(path));
    QCOMPARE(clock.face().pixel(5, 5), qRgb(255, 255, 255));
    QVERIFY(handsShown(clock.face()));

    // Mended, the picture shows as soon as it is seen; broken again, it is news again.
    clock.makePicture("broken.bmp", Qt::green);
    QTRY_COMPARE(clock.face().pixel(5, 5), qRgb(0, 255, 0));
    writeGarbage("still not a picture");
    clock.tickAt({10, 0, 5});
    QTRY_COMPARE(watcher.boxes.size(), 2);
}

void TestClockWindow::accessibleNameTellsTheTime_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("aSecondLater");

    QTest::newRow("second hand shown") << QByteArray() << "10時09分30秒"
                                       << "10時09分31秒";
    QTest::newRow("second hand hidden") << QByteArray("Sec_Print=1\n") << "10時09分"
                                        << "10時09分";
    QTest::newRow("no hands at all") << QByteArray("NoPrint=1\n") << "10時09分"
                                     << "10時09分";
}

void TestClockWindow::accessibleNameTellsTheTime()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, description);
    QFETCH(QString, aSecondLater);

    ClockFixture clock;
    ClockWindow &form = clock.start(stored);
    clock.tickAt({10, 9, 30});
    const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Clock);
    QCOMPARE(accessible->text(QAccessible::Name), description);
    // Asked again a second later, it tells the new time.
    clock.tickAt({10, 9, 31});
    QCOMPARE(accessible->text(QAccessible::Name), aSecondLater);
}

namespace {

// What a widget paints, from the paint events it gets.
class PaintWatcher : public QObject
{
public:
    explicit PaintWatcher(QWidget *widget) { widget->installEventFilter(this); }

    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        return false;
    }
};

} // namespace

void TestClockWindow::drawPaintsWhatChanged_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to"); // the same time: a redraw asked for outside the tick

    QTest::newRow("the second hand moves") << QByteArray() << QTime(10, 9, 30) << QTime(10, 9, 31);
    QTest::newRow("the minute turns") << QByteArray() << QTime(10, 9, 59) << QTime(10, 10, 0);
    QTest::newRow("second hand hidden: the minute hand moves")
        << QByteArray("Sec_Print=1\n") << QTime(10, 9, 30) << QTime(10, 10, 1);
    QTest::newRow("over the numerals") << QByteArray("Moji=1\nMColor=3\n") << QTime(10, 9, 30) << QTime(10, 9, 31);
    QTest::newRow("over a face of marks")
        << QByteArray("Moji=1\nO_Moji=1\nO_Moji_Num=2\n") << QTime(10, 9, 30) << QTime(10, 9, 31);
    QTest::newRow("drawn again in the same second: nothing") << QByteArray() << QTime(10, 9, 30) << QTime(10, 9, 30);
}

void TestClockWindow::drawPaintsWhatChanged()
{
    QFETCH(QByteArray, stored);
    QFETCH(QTime, from);
    QFETCH(QTime, to);

    ClockFixture clock;
    ClockWindow &form = clock.start(stored);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clock.tickAt(from);
    const QImage before = clock.face();
    auto watcher = std::make_unique<PaintWatcher>(&form);
    if (to == from)
        QTest::mouseDClick(&form, Qt::LeftButton, {}, {60, 60}); // with no pictures: only drawn again
    else
        clock.tickAt(to);
    const QRegion painted = watcher->painted;
    const int paints = watcher->paints;
    watcher.reset();
    const QImage after = clock.face();

    // The whole clock at that time, dial and all, read when the face first needs it.
    QCOMPARE(after,
             ClockRenderer::render(clock.settings(), {to.hour(), to.minute(), to.second()}, {},
                                   {Artwork::colourDials(), Artwork::originalDials()})
                 .convertToFormat(QImage::Format_RGB32));
    // Every pixel that changed is painted again, and not the whole face: most of it stays as it was.
    int changed = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++changed;
                QVERIFY2(painted.contains(QPoint(x, y)), qPrintable(QString("%1, %2").arg(x).arg(y)));
            }
        }
    }
    if (changed == 0) {
        QCOMPARE(paints, 0);
    } else {
        const QRect bounds = painted.boundingRect();
        QVERIFY2(bounds.width() * bounds.height() < 128 * 128 / 4,
                 qPrintable(QString("%1 × %2").arg(bounds.width()).arg(bounds.height())));
    }
}

QTEST_MAIN(TestClockWindow)
#include "tst_clockwindow.moc"
