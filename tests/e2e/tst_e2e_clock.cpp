// Starts the real program on the X server of run-under-xvfb, at a fixed time and with a store
// prepared by the test, and looks at it the way a user would: where its window is, what it shows,
// and what it leaves in the store when it is closed.

#include "RunningClock.h"

#include "core/ClockRenderer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>

namespace {

const QRgb Yellow = qRgb(255, 204, 0);
const QRgb Blue = qRgb(51, 102, 204);
const QRgb Green = qRgb(0, 160, 0);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Desktop = qRgb(0x33, 0x66, 0x99); // the root window's colour where a test sets it

// A picture of 200 × 200: its top-left 100 × 100 in one colour, the rest in another.
QString writePicture(const QString &path, QRgb topLeft, QRgb rest)
{
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(rest);
    QPainter(&picture).fillRect(0, 0, 100, 100, QColor(topLeft));
    picture.save(path, "BMP");
    return path;
}

// Whether any pixel within `radius` of `centre` has `colour`.
bool near(const QImage &image, QPoint centre, QRgb colour, int radius = 2)
{
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x)
            if (image.valid(x, y) && image.pixel(x, y) == colour)
                return true;
    return false;
}

// The screens the clock is tried on: Qt's own scaling, and the X resource a desktop sets for a
// screen of twice the resolution.
void addScaleRows()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("resources"); // for the X server's resource database
    QTest::addColumn<qreal>("ratio");

    QTest::newRow("1×") << QStringList() << QByteArray() << 1.0;
    QTest::newRow("QT_SCALE_FACTOR=1.5") << QStringList{"QT_SCALE_FACTOR=1.5"} << QByteArray() << 1.5;
    QTest::newRow("QT_SCALE_FACTOR=2") << QStringList{"QT_SCALE_FACTOR=2"} << QByteArray() << 2.0;
    QTest::newRow("Xft.dpi: 192") << QStringList() << QByteArray("Xft.dpi: 192\n") << 2.0;
}

template <typename T>
T fetched(const char *column)
{
    return *static_cast<T *>(QTest::qData(column, qMetaTypeId<T>()));
}

// The screen of the current row of addScaleRows(). The row's resources are in the X server's
// database, which Qt reads as it starts, while this lives: they would reach every later clock on
// this server.
class ScaledScreen
{
public:
    ScaledScreen()
    {
        const QByteArray resources = fetched<QByteArray>("resources");
        if (resources.isEmpty())
            return;
        QProcess xrdb;
        xrdb.start("xrdb", {"-merge"});
        xrdb.waitForStarted();
        xrdb.write(resources);
        xrdb.closeWriteChannel();
        merged = xrdb.waitForFinished() && xrdb.exitCode() == 0;
    }
    ~ScaledScreen() { run("xprop", {"-root", "-remove", "RESOURCE_MANAGER"}); }

    const QStringList environment = fetched<QStringList>("environment");
    const qreal ratio = fetched<qreal>("ratio");
    bool merged = true; // the resources were taken
};

} // namespace

class TestEndToEndClock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheStoredClockAndSavesFromItsMenu();
    void doubleClickDragAndSignal();
    void slowDragIsStoredWhereItEnds_data();
    void slowDragIsStoredWhereItEnds();
    void showsTheRedDialUnderTheHands();
    void handColourFromTheMenu();
    void stayOnTopFromTheOptions();
    void missingPictureAndPickingAnother();
    void pictureThatComesBackShows_data();
    void pictureThatComesBackShows();
    void fileUnavailableAtStart_data();
    void fileUnavailableAtStart();
    void confirmedChangeSurvivesAKill_data();
    void confirmedChangeSurvivesAKill();
    void secondStartLeavesTheFirstRunning_data();
    void secondStartLeavesTheFirstRunning();
    void placeIsKeptInLogicalPixels_data();
    void placeIsKeptInLogicalPixels();
    void clockOffEveryScreenComesBack();
    void faceIsSharpAtTheScreensResolution_data();
    void faceIsSharpAtTheScreensResolution();
    void everySecondShowsTheWholeFace_data();
    void everySecondShowsTheWholeFace();
    void handsStayWhateverTheWallClockDoes_data();
    void handsStayWhateverTheWallClockDoes();
    void displaySettingFromEveryWay_data();
    void displaySettingFromEveryWay();
    void trayIconCarriesTheMenu();
    void trayThatComesLaterGetsTheIcon();
    void hoverShowsTheDate_data();
    void hoverShowsTheDate();
    void heifPictureShowsThroughTheProgramsPlugin();
};

namespace {

// Whether the setting of [Display] named `name` shows on the running clock, seen from outside: by
// the X server's record of the window and its properties, a screenshot, and a right-click.
bool showsSetting(const RunningClock &clock, const QString &name)
{
    const QString state = clock.property("_NET_WM_STATE");
    if (name == "Size")
        return clock.geometry().size() == QSize(256, 256);
    if (name == "Shape") {
        // The desktop shows in the corners, the white face inside the circle, and the menu opens
        // there.
        const QImage face = clock.face();
        return face.pixel(1, 1) == Desktop && face.pixel(face.width() - 2, face.height() - 2) == Desktop
            && face.pixel(64, 8) == qRgb(255, 255, 255) && clock.menuOpensOnRightClick();
    }
    if (name == "Opacity") // 80 % of 0xFFFFFFFF
        return clock.property("_NET_WM_WINDOW_OPACITY").endsWith("= 3435973836");
    if (name == "Below") {
        // Still off the task bar and on every workspace.
        return state.contains("_NET_WM_STATE_BELOW") && state.contains("_NET_WM_STATE_SKIP_TASKBAR")
            && clock.property("_NET_WM_DESKTOP").endsWith("= 4294967295");
    }
    if (name == "ClickThrough")
        return !clock.menuOpensOnRightClick();
    return false;
}

// Waits up to a few seconds for the setting to show as `on`.
bool waitForSetting(const RunningClock &clock, const QString &name, bool on)
{
    QElapsedTimer waited;
    waited.start();
    while (showsSetting(clock, name) != on) {
        if (waited.elapsed() > 5000)
            return false;
        QTest::qWait(200);
    }
    return true;
}

} // namespace

void TestEndToEndClock::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("VELMORA"), "VELMORA names the program to start");
    QVERIFY2(waitForWindowManager(), "no window manager came up");
    // A colour that no face here shows, so that a screenshot tells the desktop from the clock.
    QCOMPARE(QProcess::execute("xsetroot", {"-solid", "#336699"}), 0);
}

void TestEndToEndClock::showsTheStoredClockAndSavesFromItsMenu()
{
    RunningClock clock("Left=100\nTop=50\nColor=255\nFiles=1\n");
    const QString picture = writePicture(clock.path("picture.bmp"), Yellow, Blue);
    {
        QSettings store(clock.storeFile(), QSettings::IniFormat);
        store.setValue("Locate/File1", picture);
    }
    QVERIFY(clock.start("10:09:30"));

    QCOMPARE(clock.geometry(), QRect(100, 50, 128, 128));
    QCOMPARE(clock.property("_NET_FRAME_EXTENTS"), "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0");
    QVERIFY(clock.property("_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"));
    // On every workspace, as desktop clocks are. (Openbox knows no sticky state and drops it; it
    // keeps the window on every desktop by this number alone.)
    QCOMPARE(clock.property("_NET_WM_DESKTOP"), "_NET_WM_DESKTOP(CARDINAL) = 4294967295");
    xdotool({"set_desktop", "1"});
    QTRY_VERIFY(run("xprop", {"-root", "_NET_CURRENT_DESKTOP"}).endsWith("= 1"));
    QVERIFY(run("xwininfo", {"-id", clock.window}).contains("IsViewable"));
    xdotool({"set_desktop", "0"});
    QTRY_VERIFY(run("xprop", {"-root", "_NET_CURRENT_DESKTOP"}).endsWith("= 0"));

    // The picture at its own scale from the top-left corner, red hands at ten past ten.
    QVERIFY(clock.waitForPixel({5, 5}, Yellow));
    const QImage face = clock.face();
    QCOMPARE(face.pixel(120, 5), Blue);
    QCOMPARE(face.pixel(5, 120), Blue);
    QVERIFY2(near(face, {43, 52}, Red), "hour hand towards ten");
    QVERIFY2(near(face, {90, 45}, Red), "minute hand at nine minutes");
    for (int y = 70; y < 128; ++y)
        for (int x = 70; x < 128; ++x)
            QVERIFY2(face.pixel(x, y) != Red, "no hand in the lower right at 10:09:30 to 10:09:59");

    clock.quitFromMenu();
    QVERIFY(clock.waitForExit());
    const QMap<QString, QString> stored = clock.store();
    QCOMPARE(stored.size(), 22);
    QCOMPARE(stored.value("Left"), "100");
    QCOMPARE(stored.value("Top"), "50");
    QCOMPARE(stored.value("Color"), "255");
    QCOMPARE(stored.value("MColor"), "5");
    QCOMPARE(stored.value("File1"), picture);
    QCOMPARE(stored.value("File2"), "");
}

void TestEndToEndClock::slowDragIsStoredWhereItEnds_data()
{
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<int>("restMs");

    QTest::newRow("slow steps") << 150 << 150;
    QTest::newRow("a rest halfway") << 30 << 1500;
}

void TestEndToEndClock::slowDragIsStoredWhereItEnds()
{
    QFETCH(int, stepMs);
    QFETCH(int, restMs);

    RunningClock clock("Left=300\nTop=200\n");
    QVERIFY(clock.start("10:00:00"));
    clock.drag({30, 30}, {80, 50}, stepMs, restMs);
    const QRect placed = clock.geometry();
    QVERIFY2(placed.topLeft() != QPoint(300, 200), "the window manager moved the clock");

    // Killed, so nothing is saved at exit: the place stored is the one the drag's end stored.
    QVERIFY(clock.killAtOnce());
    QCOMPARE(clock.store().value("Left"), QString::number(placed.x()));
    QCOMPARE(clock.store().value("Top"), QString::number(placed.y()));
    QVERIFY(clock.start("10:00:00"));
    QCOMPARE(clock.geometry().topLeft(), placed.topLeft());
}

void TestEndToEndClock::doubleClickDragAndSignal()
{
    RunningClock clock("Left=300\nTop=200\nFiles=2\nG_Size=1\n");
    {
        QSettings store(clock.storeFile(), QSettings::IniFormat);
        store.setValue("Locate/File1", writePicture(clock.path("one.bmp"), Yellow, Yellow));
        store.setValue("Locate/File2", writePicture(clock.path("two.bmp"), Green, Green));
    }
    QVERIFY(clock.start("08:59:50"));

    // The first tick is a new hour: the clock starts on the second picture, squeezed to fit.
    QVERIFY(clock.waitForPixel({5, 5}, Green));
    QCOMPARE(clock.face().pixel(122, 122), Green);

    clock.clickFace({20, 20}, {"click", "--repeat", "2", "--delay", "80", "1"});
    QVERIFY2(clock.waitForPixel({5, 5}, Yellow), "a double-click shows the next picture");
    QCOMPARE(clock.geometry().topLeft(), QPoint(300, 200));

    clock.drag({30, 30}, {60, 40});
    const QPoint moved = clock.geometry().topLeft() - QPoint(300, 200);
    QVERIFY2(qAbs(moved.x() - 60) <= 6 && qAbs(moved.y() - 40) <= 6,
             qPrintable(QString("moved by %1, %2").arg(moved.x()).arg(moved.y())));

    // A logout or a kill ends the clock as its menu does: everything is saved.
    const QRect placed = clock.geometry();
    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
    const QMap<QString, QString> stored = clock.store();
    QCOMPARE(stored.size(), 22);
    QCOMPARE(stored.value("Left"), QString::number(placed.x()));
    QCOMPARE(stored.value("Top"), QString::number(placed.y()));
    QCOMPARE(stored.value("G_Size"), "1");
}

// The HEIF reader is a plugin of the program's own that Qt loads only for such a picture: the
// program as built must find it and show the photo, without a warning.
void TestEndToEndClock::heifPictureShowsThroughTheProgramsPlugin()
{
    if (QStandardPaths::findExecutable(QStringLiteral("heif-enc")).isEmpty())
        QSKIP("heif-enc (libheif-examples) makes the picture");
    RunningClock clock("Left=300\nTop=200\nFiles=1\nG_Size=1\n");
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(Green);
    QVERIFY(picture.save(clock.path("green.png"), "PNG"));
    const QString heic = clock.path("green.heic");
    QCOMPARE(QProcess::execute(QStringLiteral("heif-enc"), {clock.path("green.png"), QStringLiteral("-o"), heic}), 0);
    QSettings(clock.storeFile(), QSettings::IniFormat).setValue("Locate/File1", heic);
    QVERIFY(clock.start("10:00:00"));

    // Lossy, so the green comes back within a few steps of itself.
    const auto greenish = [&clock] {
        const QColor seen = clock.face().pixel(5, 5);
        return qAbs(seen.red() - 0) <= 8 && qAbs(seen.green() - 160) <= 8 && qAbs(seen.blue() - 0) <= 8;
    };
    QTRY_VERIFY_WITH_TIMEOUT(greenish(), 5000);
    QVERIFY2(clock.waitForWindow("Velmora", 1000, true).isEmpty(), "a warning about the picture");
}

void TestEndToEndClock::showsTheRedDialUnderTheHands()
{
    RunningClock clock("Moji=1\nMColor=2\n");
    QVERIFY(clock.start("10:09:30"));
    QVERIFY(clock.property("_NET_WM_ICON").contains("32 x 32")); // the program's icon
    // The class is the id of the desktop entry, which names it as StartupWMClass.
    QCOMPARE(clock.property("WM_CLASS"), "WM_CLASS(STRING) = \"velmora\", \"com.kestrune.Velmora\"");

    // Red numerals on white, black hands that never reach them.
    QVERIFY(clock.waitForPixel({88, 16}, Red)); // the stem of I at one o'clock
    const QImage face = clock.face();
    int red = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            red += face.pixel(x, y) == Red;
    QCOMPARE(red, 564);
    QVERIFY(near(face, {43, 52}, qRgb(0, 0, 0))); // the hour hand
    QCOMPARE(face.pixel(5, 5), qRgb(255, 255, 255));

    clock.quitFromMenu();
    QVERIFY(clock.waitForExit());
    QCOMPARE(clock.store().value("MColor"), "2");
}

// Clicks at (x, y) of a window's client area.
static void clickIn(const QString &window, int x, int y)
{
    const QPoint at = windowGeometry(window).topLeft() + QPoint(x, y);
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    QTest::qWait(150);
}

void TestEndToEndClock::handColourFromTheMenu()
{
    RunningClock clock("Left=200\nTop=100\n");
    QVERIFY(clock.start("10:09:30"));
    QVERIFY(clock.waitForPixel({5, 5}, qRgb(255, 255, 255)));
    QVERIFY(near(clock.face(), {43, 52}, qRgb(0, 0, 0)));

    const QString dialog = clock.openFromMenu({"Down"}, "Color Change");
    QVERIFY2(!dialog.isEmpty(), "the hand colour dialog opens");
    clickIn(dialog, 24 + 10, 64 + 8);  // 赤色
    clickIn(dialog, 8 + 37, 208 + 12); // 終了
    QVERIFY2(clock.waitForPixel({5, 5}, qRgb(255, 255, 255)), "clock still shown");
    QElapsedTimer waited;
    waited.start();
    while (!near(clock.face(), {43, 52}, Red) && waited.elapsed() < 1500)
        QTest::qWait(50);
    QVERIFY2(near(clock.face(), {43, 52}, Red), "the hands turn red within a second");

    clock.quitFromMenu();
    QVERIFY(clock.waitForExit());
    QCOMPARE(clock.store().value("Color"), "255");
}

void TestEndToEndClock::stayOnTopFromTheOptions()
{
    RunningClock clock("Left=200\nTop=100\n");
    QVERIFY(clock.start("10:09:30"));
    QVERIFY(!clock.property("_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));

    const QString dialog = clock.openFromMenu(ToOptions,
                                              "Option"); // up from 終了, past ログイン時に起動
    QVERIFY2(!dialog.isEmpty(), "the options dialog opens");
    // The dialog belongs to the clock: transient for it, and off the task bar as the clock is.
    const QString transientFor = run("xprop", {"-id", dialog, "WM_TRANSIENT_FOR"});
    QCOMPARE(transientFor.section("# ", 1).toULong(nullptr, 16), clock.window.toULong());
    const QString dialogState = run("xprop", {"-id", dialog, "_NET_WM_STATE"});
    QVERIFY2(dialogState.contains("_NET_WM_STATE_SKIP_TASKBAR"), qPrintable(dialogState));
    // In the middle of the 1024 × 768 screen, not over the clock.
    QCOMPARE(windowGeometry(dialog), QRect((1024 - 258) / 2, (768 - 205) / 2, 258, 205));
    clickIn(dialog, 8 + 20, 104 + 8);  // 常に前に表示
    clickIn(dialog, 8 + 37, 176 + 12); // OK
    QTest::qWait(500);

    const QString state = clock.property("_NET_WM_STATE");
    QVERIFY2(state.contains("_NET_WM_STATE_ABOVE"), qPrintable(state));
    QVERIFY2(state.contains("_NET_WM_STATE_SKIP_TASKBAR"), qPrintable(state));
    QCOMPARE(clock.property("_NET_WM_DESKTOP"), "_NET_WM_DESKTOP(CARDINAL) = 4294967295");
    QCOMPARE(clock.geometry(), QRect(200, 100, 128, 128));

    clock.quitFromMenu();
    QVERIFY(clock.waitForExit());
    QCOMPARE(clock.store().value("FormStyle"), "1");
    QCOMPARE(clock.store().value("Left"), "200");
}

void TestEndToEndClock::missingPictureAndPickingAnother()
{
    RunningClock clock("Left=200\nTop=100\nFiles=1\nG_Size=1\n");
    {
        QSettings store(clock.storeFile(), QSettings::IniFormat);
        store.setValue("Locate/File1", clock.path("gone.bmp"));
    }
    const QString picture = writePicture(clock.path("green.bmp"), Green, Green);
    QVERIFY(clock.start("10:09:30"));

    // The listed picture does not exist: the clock opens its picture list.
    const QString list = clock.waitForWindow("Graphics");
    QVERIFY2(!list.isEmpty(), "the picture list opens");

    const auto windows = [&clock] {
        return xdotool({"search", "--onlyvisible", "--pid", clock.pid()}).split('\n', Qt::SkipEmptyParts).size();
    };
    const qsizetype before = windows();
    clickIn(list, 288 + 12, 13 + 12); // the pick button of row 1
    // The file chooser opens with the file name field focused; a loaded machine takes its time.
    QVERIFY2(QTest::qWaitFor([&] { return windows() > before; }, 10000), "the file chooser opens");
    QTest::qWait(500);
    xdotool({"type", "--delay", "10", picture});
    xdotool({"key", "Return"});
    QTest::qWait(500);
    clickIn(list, 8 + 37, 216 + 12); // OK

    QVERIFY2(clock.waitForPixel({5, 5}, Green), "the clock shows the picture picked");
    QVERIFY(clock.waitForPixel({120, 120}, Green));

    clock.quitFromMenu();
    QVERIFY(clock.waitForExit());
    QCOMPARE(clock.store().value("Files"), "1");
    QCOMPARE(clock.store().value("File1"), picture);
}

// A folder made only after start is in tst_picturefiles: the picture list that the clock opens at
// start for it can't be closed reliably from outside under openbox.
enum class ComesBack { FolderMadeAgain, LinkPointedElsewhere };

void TestEndToEndClock::pictureThatComesBackShows_data()
{
    QTest::addColumn<ComesBack>("how");
    QTest::newRow("folder removed and made again") << ComesBack::FolderMadeAgain;
    QTest::newRow("linked folder pointed elsewhere") << ComesBack::LinkPointedElsewhere;
}

void TestEndToEndClock::pictureThatComesBackShows()
{
    QFETCH(ComesBack, how);
    RunningClock clock("Left=200\nTop=100\nFiles=1\nG_Size=1\n");
    // The picture is disk/pictures/picture.bmp; "disk" is a folder, or a link to one.
    const QString path = clock.path("disk/pictures/picture.bmp");
    {
        QSettings store(clock.storeFile(), QSettings::IniFormat);
        store.setValue("Locate/File1", path);
    }
    const QDir root(clock.path(""));
    if (how == ComesBack::LinkPointedElsewhere) {
        QVERIFY(root.mkpath("a/pictures") && root.mkpath("b/pictures"));
        writePicture(clock.path("a/pictures/picture.bmp"), Yellow, Yellow);
        writePicture(clock.path("b/pictures/picture.bmp"), Green, Green);
        QVERIFY(QFile::link(clock.path("a"), clock.path("disk")));
    } else if (how == ComesBack::FolderMadeAgain) {
        QVERIFY(root.mkpath("disk/pictures"));
        writePicture(path, Yellow, Yellow);
    }
    QVERIFY(clock.start("10:09:30"));
    // The list opens once for a missing picture, and is cancelled once the window manager has
    // placed it; it counts as closed when it has stayed away for a moment.
    const auto cancelList = [&clock] {
        const QString list = clock.waitForWindow("Graphics");
        for (int click = 0; !list.isEmpty() && click < 5; ++click) {
            QTest::qWait(700);
            clickIn(list, 280 + 37, 216 + 12);
            QTest::qWait(500);
            if (clock.waitForWindow("Graphics", 100).isEmpty() && (QTest::qWait(500), true)
                && clock.waitForWindow("Graphics", 100).isEmpty())
                return true;
        }
        return false;
    };

    QVERIFY(clock.waitForPixel({5, 5}, Yellow));
    if (how == ComesBack::FolderMadeAgain) {
        QVERIFY(QDir(clock.path("disk")).removeRecursively());
        QVERIFY2(cancelList(), "the picture list opens for the picture gone, and closes");
    }

    QElapsedTimer back;
    back.start();
    if (how == ComesBack::LinkPointedElsewhere) {
        // Re-pointed in one step, as a link is replaced by a rename.
        QVERIFY(QFile::link(clock.path("b"), clock.path("disk.new")));
        QCOMPARE(::rename(QFile::encodeName(clock.path("disk.new")).constData(),
                          QFile::encodeName(clock.path("disk")).constData()),
                 0);
    } else {
        QVERIFY(root.mkpath("disk/pictures"));
        writePicture(path, Green, Green);
    }
    QVERIFY2(clock.waitForPixel({5, 5}, Green), "the picture that came back shows");
    QVERIFY2(back.elapsed() < 2500, qPrintable(QString("shown after %1 ms").arg(back.elapsed())));
    // Nothing more was asked: no prompt beyond the one for each time it was missing.
    QVERIFY(clock.waitForWindow("Graphics", 1000).isEmpty());
    QVERIFY(clock.waitForWindow("確認", 100).isEmpty());
}

void TestEndToEndClock::fileUnavailableAtStart_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("name");     // the stored name of the file
    QTest::addColumn<QString>("there");    // what is at its path
    QTest::addColumn<QString>("dialog");   // what the clock opens about it
    QTest::addColumn<QPoint>("cancel");    // where that is closed; none: with Return
    QTest::addColumn<bool>("beforeClock"); // whether it opens before the clock shows

    QTest::newRow("picture missing") << QByteArray("Files=1\n") << "File1"
                                     << "nothing"
                                     << "Graphics" << QPoint(280 + 37, 216 + 12) << false;
    QTest::newRow("picture unreadable") << QByteArray("Files=1\n") << "File1"
                                        << "junk"
                                        << "Velmora" << QPoint() << false;
    QTest::newRow("dial a FIFO") << QByteArray("O_Moji=1\nO_Moji_Num=3\n") << "O_Moji_File"
                                 << "FIFO"
                                 << "オリジナル文字盤" << QPoint(304 + 37, 192 + 12) << true;
}

void TestEndToEndClock::fileUnavailableAtStart()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, name);
    QFETCH(QString, there);
    QFETCH(QString, dialog);
    QFETCH(QPoint, cancel);
    QFETCH(bool, beforeClock);

    RunningClock clock("Left=200\nTop=100\n" + stored);
    const QString path = clock.path("file.bmp");
    {
        QSettings store(clock.storeFile(), QSettings::IniFormat);
        store.setValue("Locate/" + name, path);
    }
    if (there == "junk") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
    } else if (there == "FIFO") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }

    // Told at once, never hung on the file.
    QVERIFY(clock.launch("10:09:30"));
    if (!beforeClock)
        QVERIFY(clock.waitForClock());
    const QString shown = clock.waitForWindow(dialog);
    QVERIFY2(!shown.isEmpty(), qPrintable(dialog + " opens"));
    if (cancel.isNull())
        xdotool({"windowactivate", "--sync", shown, "key", "Return"});
    else
        clickIn(shown, cancel.x(), cancel.y());
    if (beforeClock)
        QVERIFY(clock.waitForClock());

    // The hands go on telling the time on the white face.
    QVERIFY(clock.waitForPixel({5, 5}, qRgb(255, 255, 255)));
    const QImage face = clock.face();
    QVERIFY2(near(face, {43, 52}, qRgb(0, 0, 0)), "hour hand towards ten");
    QVERIFY2(near(face, {90, 45}, qRgb(0, 0, 0)), "minute hand at nine minutes");
    QElapsedTimer waited;
    waited.start();
    while (clock.face() == face && waited.elapsed() < 3000)
        QTest::qWait(100);
    QVERIFY2(clock.face() != face, "the second hand goes round");

    // Closed without OK and then stopped: the path stays for when the file is back.
    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
    QCOMPARE(clock.store().value(name), path);
}

void TestEndToEndClock::confirmedChangeSurvivesAKill_data()
{
    QTest::addColumn<QStringList>("keys"); // that reach the dialog in the menu
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QList<QPoint>>("clicks"); // that make and confirm the change
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    QTest::newRow("hand colour") << QStringList{"Down"} << "Color Change"
                                 << QList<QPoint>{{24 + 10, 64 + 8}, {8 + 37, 208 + 12}} << "Color"
                                 << "255";
    QTest::newRow("stay on top") << ToOptions << "Option" << QList<QPoint>{{8 + 20, 104 + 8}, {8 + 37, 176 + 12}}
                                 << "FormStyle"
                                 << "1";
}

void TestEndToEndClock::confirmedChangeSurvivesAKill()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, dialog);
    QFETCH(QList<QPoint>, clicks);
    QFETCH(QString, name);
    QFETCH(QString, value);

    RunningClock clock("Left=200\nTop=100\n");
    QVERIFY(clock.start("10:09:30"));
    const QString shown = clock.openFromMenu(keys, dialog);
    QVERIFY2(!shown.isEmpty(), qPrintable(dialog + " opens"));
    for (const QPoint at : clicks)
        clickIn(shown, at.x(), at.y());

    // Killed right after: nothing gets the chance to save at a close.
    QVERIFY(clock.killAtOnce());
    QCOMPARE(clock.store().value(name), value);
}

void TestEndToEndClock::secondStartLeavesTheFirstRunning_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QPoint>("place"); // of the first clock, after the second start
    QTest::newRow("plain") << QStringList() << QPoint(200, 100);
    // The desktop entry's action "Reset position" rescues a lost clock that runs.
    QTest::newRow("with --reset-position") << QStringList{"--reset-position"} << QPoint(0, 0);
}

void TestEndToEndClock::secondStartLeavesTheFirstRunning()
{
    QFETCH(QStringList, arguments);
    QFETCH(QPoint, place);
    RunningClock clock("Left=200\nTop=100\n");
    QVERIFY(clock.start("10:09:30"));

    QElapsedTimer took;
    took.start();
    const auto [status, standardError] = clock.startAgain(arguments);
    QCOMPARE(status, 0);
    QVERIFY2(took.elapsed() < 5000, qPrintable(QString::number(took.elapsed())));
    QCOMPARE(standardError, "Velmora は既に起動しています。そちらを前面に出しました。\n");

    // The first goes on as it was, and still saves at its close.
    QVERIFY(clock.isRunning());
    QVERIFY(run("xwininfo", {"-id", clock.window}).contains("IsViewable"));
    QTRY_COMPARE(clock.geometry().topLeft(), place);
    QVERIFY(clock.waitForPixel({5, 5}, qRgb(255, 255, 255)));
    clock.quitFromMenu();
    QVERIFY(clock.waitForExit());
    const QMap<QString, QString> stored = clock.store();
    QCOMPARE(stored.size(), 22);
    QCOMPARE(QPoint(stored.value("Left").toInt(), stored.value("Top").toInt()), place);
}

void TestEndToEndClock::placeIsKeptInLogicalPixels_data()
{
    addScaleRows();
}

void TestEndToEndClock::placeIsKeptInLogicalPixels()
{
    const ScaledScreen screen;
    QVERIFY(screen.merged);
    const QStringList &environment = screen.environment;
    const qreal ratio = screen.ratio;

    RunningClock clock("Left=100\nTop=60\n");
    // Started twice: a place stored in device pixels would grow at each start.
    for (int start = 0; start < 2; ++start) {
        QVERIFY(clock.start("10:00:00", environment));
        QCOMPARE(clock.geometry(), QRect(QPointF(100 * ratio, 60 * ratio).toPoint(), QSize(128, 128) * ratio));
        clock.signal(SIGTERM);
        QVERIFY(clock.waitForExit());
        QCOMPARE(clock.store().value("Left"), "100");
        QCOMPARE(clock.store().value("Top"), "60");
    }

    // Moved by the window manager by 60 × 30 device pixels: stored as that many logical ones.
    QVERIFY(clock.start("10:00:00", environment));
    clock.drag({30, 30}, {60, 30});
    const QPoint moved = clock.geometry().topLeft();
    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
    QCOMPARE(clock.store().value("Left").toInt(), qRound(moved.x() / ratio));
    QCOMPARE(clock.store().value("Top").toInt(), qRound(moved.y() / ratio));
    QVERIFY2(moved.x() > 100 * ratio + 40, "the window manager moved the clock");
}

void TestEndToEndClock::clockOffEveryScreenComesBack()
{
    // As after a second monitor was unplugged: the server's one screen is 1024 × 768.
    RunningClock clock("Left=5000\nTop=100\n");
    QVERIFY(clock.start("10:00:00"));
    QCOMPARE(clock.geometry(), QRect(1024 - 128, 100, 128, 128));
    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
    QCOMPARE(clock.store().value("Left"), "5000"); // back where it was once the monitor is
    QCOMPARE(clock.store().value("Top"), "100");
}

void TestEndToEndClock::faceIsSharpAtTheScreensResolution_data()
{
    addScaleRows();
}

void TestEndToEndClock::faceIsSharpAtTheScreensResolution()
{
    const ScaledScreen screen;
    QVERIFY(screen.merged);

    // A checkerboard of single screen pixels, fitted to the face.
    const qreal ratio = screen.ratio;
    const int side = qRound(128 * ratio);
    const auto checker = [](int x, int y) { return (x + y) % 2 ? Blue : Yellow; };
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, checker(x, y));
    RunningClock clock("Files=1\nG_Size=1\n");
    picture.save(clock.path("checkers.png"), "PNG");
    {
        QSettings store(clock.storeFile(), QSettings::IniFormat);
        store.setValue("Locate/File1", clock.path("checkers.png"));
    }
    QVERIFY(clock.start("10:09:00", screen.environment));

    // Read at the screen's resolution, it shows pixel for pixel; read for 128 pixels and enlarged,
    // it would be one colour. Checked in the top-left corner, which no hand reaches in the
    // seconds the test takes.
    QVERIFY(clock.waitForPixel({1, 0}, Blue));
    const QImage face = clock.face();
    QCOMPARE(face.size(), QSize(side, side));
    for (int y = 0; y < 30 * ratio; ++y)
        for (int x = 0; x < 30 * ratio; ++x)
            QVERIFY2(face.pixel(x, y) == checker(x, y), qPrintable(QString("(%1, %2)").arg(x).arg(y)));

    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
}

void TestEndToEndClock::everySecondShowsTheWholeFace_data()
{
    addScaleRows();
}

void TestEndToEndClock::everySecondShowsTheWholeFace()
{
    const ScaledScreen screen;
    QVERIFY(screen.merged);
    RunningClock clock("Left=100\nTop=60\n");
    QVERIFY(clock.start("10:09:30", screen.environment));

    // What an empty store shows: the hands on white. The screen must hold, pixel for pixel, the
    // whole face of one second: the clock sends only what changed from one second to the next,
    // and what it leaves must be right too.
    const Settings settings;
    const ImageList noDials;
    const QImage white = ClockRenderer::background(settings, {}, {noDials, noDials}, screen.ratio);
    const auto shownSecond = [&](QImage shown) {
        shown.setDevicePixelRatio(screen.ratio);
        for (int second = 30; second < 60; ++second) {
            if (shown == ClockRenderer::withHands(white, settings, {10, 9, second}))
                return second;
        }
        return -1;
    };
    const auto waitForWholeFace = [&] {
        QElapsedTimer waited;
        waited.start();
        int second = -1;
        while ((second = shownSecond(clock.face())) < 0 && waited.elapsed() < 3000)
            QTest::qWait(50);
        return second;
    };

    QSet<int> seen;
    for (int look = 0; look < 14; ++look) {
        const int second = shownSecond(clock.face());
        QVERIFY2(second >= 0, qPrintable(QString("look %1 is no whole face").arg(look)));
        seen.insert(second);
        QTest::qWait(250);
    }
    QVERIFY2(seen.size() >= 3, "the second hand moved on screen");

    // Covered and uncovered, as by another window: what the server asks for again is sent whole.
    QWidget cover(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    cover.setPalette(QPalette(QColor(Red)));
    cover.setAutoFillBackground(true);
    cover.setGeometry(clock.geometry().adjusted(10, 10, 0, 0));
    cover.show();
    QVERIFY(clock.waitForPixel(QPoint(12, 12), Red));
    cover.hide();
    QVERIFY2(waitForWholeFace() >= 0, "the uncovered face is whole");

    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
}

void TestEndToEndClock::handsStayWhateverTheWallClockDoes_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<int>("size");    // per cent
    QTest::addColumn<int>("watchMs"); // how long the face is looked at
    QTest::addColumn<int>("setAtMs"); // when the wall clock is set, if it is
    QTest::addColumn<int>("setBy");   // seconds

    QTest::newRow("started in minute 0") << QTime(3, 0, 20) << 100 << 4000 << -1 << 0;
    QTest::newRow("started in minute 0 at twice the size") << QTime(3, 0, 20) << 200 << 3000 << -1 << 0;
    QTest::newRow("started 10 s before minute 1") << QTime(3, 0, 50) << 100 << 13000 << -1 << 0;
    QTest::newRow("started 1 s before minute 1") << QTime(3, 0, 59) << 100 << 4000 << -1 << 0;
    QTest::newRow("started at second 0") << QTime(10, 20, 0) << 100 << 3000 << -1 << 0;
    QTest::newRow("started in minute 20") << QTime(10, 20, 30) << 100 << 3000 << -1 << 0;
    // Set at about 10:20:58, 2 s before the clock wakes for the next minute.
    QTest::newRow("set forward 1 h") << QTime(10, 20, 57) << 100 << 6000 << 1000 << 3600;
    QTest::newRow("set forward to the same minute of the next hour")
        << QTime(10, 20, 57) << 100 << 7500 << 1000 << 3600 - 10;
    QTest::newRow("set back to the same minute of the hour before")
        << QTime(10, 20, 57) << 100 << 7500 << 1000 << -3600 - 10;
    QTest::newRow("set back into minute 0") << QTime(10, 20, 57) << 100 << 6000 << 1000 << -20 * 60;
}

// With the second hand hidden, the face shows the hour and minute hands at all times: from the
// first look at a clock started in any second of any minute, and after its wall clock was set
// while it ran. The clock may keep the time it showed until it wakes for the minute it had due,
// which a test can't bring sooner: libfaketime's clock is set for this program alone, so the
// system never tells of it. From then on the face shows the time of the clock as set.
void TestEndToEndClock::handsStayWhateverTheWallClockDoes()
{
    QFETCH(QTime, start);
    QFETCH(int, size);
    QFETCH(int, watchMs);
    QFETCH(int, setAtMs);
    QFETCH(int, setBy);

    RunningClock clock("Left=100\nTop=60\nSec_Print=1\n[Display]\nSize=" + QByteArray::number(size) + "\n");
    QVERIFY(clock.startOnSettableClock(start));

    Settings settings;
    settings.hideSecondHand = 1;
    const qreal ratio = size / 100.0;
    const ImageList noDials;
    const QImage white = ClockRenderer::background(settings, {}, {noDials, noDials}, ratio);
    const auto faceAt = [&](QTime time) {
        return ClockRenderer::withHands(white, settings, {time.hour(), time.minute(), 0});
    };
    const auto shows = [&](QImage shown, QTime time) {
        shown.setDevicePixelRatio(ratio);
        return shown == faceAt(time);
    };
    // The hands drawn on the screen, in words, for a face that shows no time it may.
    const auto describe = [&](const QImage &shown) {
        for (int hour = 0; hour < 12; ++hour) {
            for (int minute = 0; minute < 60; ++minute) {
                if (shows(shown, QTime(hour, minute)))
                    return QString("the hands of %1:%2").arg(hour).arg(minute, 2, 10, QLatin1Char('0'));
            }
        }
        int black = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                black += shown.pixel(x, y) == qRgb(0, 0, 0);
        return black == 0 ? QString("no hands") : QString("%1 black pixels, the hands of no time").arg(black);
    };

    // Runs of looks that showed the same wrong face: when, and what.
    struct WrongLooks
    {
        QTime first;
        QTime last;
        int count;
        QString seen;
    };
    QList<WrongLooks> wrong;
    int lastWrongLook = -1;
    QElapsedTimer watched;
    watched.start();
    QDateTime setFrom; // the wall clock's time as it was set
    int looks = 0;
    while (watched.elapsed() < watchMs) {
        if (setAtMs >= 0 && setFrom.isNull() && watched.elapsed() >= setAtMs) {
            setFrom = clock.wallClock();
            QVERIFY(clock.setWallClockBy(setBy));
        }
        const QDateTime before = clock.wallClock();
        const QImage shown = clock.face();
        const QDateTime after = clock.wallClock();
        ++looks;
        // The minute hand moves just after second 0 or 1 of each minute.
        const auto showsBetween = [&](const QDateTime &from, const QDateTime &to) {
            return shows(shown, from.addMSecs(-2500).time()) || shows(shown, to.time());
        };
        bool right = showsBetween(before, after);
        // The time shown as the clock was set may stay until it wakes for the next minute of that
        // time.
        const auto minute = [](const QDateTime &time) { return time.toSecsSinceEpoch() / 60; };
        if (!setFrom.isNull() && minute(before.addSecs(-setBy).addMSecs(-2500)) == minute(setFrom))
            right = right || showsBetween(setFrom, setFrom);
        if (!right) {
            const QString seen = describe(shown);
            if (lastWrongLook == looks - 1 && wrong.last().seen == seen) {
                wrong.last().last = before.time();
                ++wrong.last().count;
            } else {
                wrong.append({before.time(), before.time(), 1, seen});
            }
            lastWrongLook = looks;
        }
        QTest::qWait(500);
    }
    QStringList told;
    for (const WrongLooks &run : std::as_const(wrong)) {
        told << QString("%1 to %2 on the clock, %3 × %4")
                    .arg(run.first.toString("hh:mm:ss.zzz"), run.last.toString("hh:mm:ss.zzz"))
                    .arg(run.count)
                    .arg(run.seen);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QString("of %1 looks, wrong: %2").arg(looks).arg(told.join("; "))));

    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
}

void TestEndToEndClock::displaySettingFromEveryWay_data()
{
    QTest::addColumn<QString>("name");         // in [Display]
    QTest::addColumn<QString>("value");        // stored for the setting on
    QTest::addColumn<QStringList>("menuKeys"); // from the clock's menu to the item that turns it on
    QTest::addColumn<QString>("on");           // on the command line
    QTest::addColumn<QString>("off");

    // Right opens a submenu on its first item.
    const QStringList display = ToDisplay + QStringList{"Right"};
    QTest::newRow("size 200") << "Size"
                              << "200" << display + QStringList{"Right", "Down", "Down"} << "--size=200"
                              << "--size=100";
    QTest::newRow("round") << "Shape"
                           << "1" << display + QStringList{"Down", "Right", "Down"} << "--shape=round"
                           << "--shape=square";
    QTest::newRow("opacity 80") << "Opacity"
                                << "80" << display + QStringList{"Down", "Down", "Right", "Down"} << "--opacity=80"
                                << "--opacity=100";
    QTest::newRow("below") << "Below"
                           << "1" << display + QStringList{"Down", "Down", "Down"} << "--below=on"
                           << "--below=off";
    QTest::newRow("click-through") << "ClickThrough"
                                   << "1" << ToClickThrough << "--click-through=on"
                                   << "--click-through=off";
}

// Each setting of [Display] is read from the store, turned off and on from the command line while
// the clock runs, turned on from the submenu, and kept across a restart; each is checked from
// outside the program.
void TestEndToEndClock::displaySettingFromEveryWay()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QStringList, menuKeys);
    QFETCH(QString, on);
    QFETCH(QString, off);

    RunningClock clock("Left=200\nTop=150\n");
    QSettings(clock.storeFile(), QSettings::IniFormat).setValue("Display/" + name, value);
    QVERIFY(clock.start("10:09:30"));
    QVERIFY2(waitForSetting(clock, name, true), "read from the store");
    QCOMPARE(clock.geometry().topLeft(), QPoint(200, 150));

    const std::pair<int, QString> turnedOff = clock.startAgain({off});
    QCOMPARE(turnedOff.first, 0);
    QVERIFY2(waitForSetting(clock, name, false), "turned off from the command line");
    QCOMPARE(clock.geometry(), QRect(200, 150, 128, 128));
    QCOMPARE(clock.startAgain({on}).first, 0);
    QVERIFY2(waitForSetting(clock, name, true), "turned on from the command line");
    QCOMPARE(clock.startAgain({off}).first, 0);
    QVERIFY(waitForSetting(clock, name, false));

    clock.clickFace({64, 64}, {"click", "3"});
    QTest::qWait(500);
    xdotool(QStringList{"key", "--delay", "150"} + menuKeys + QStringList{"Return"});
    if (name == "ClickThrough") {
        // No tray here: one message says how to turn it off, and OK goes on.
        const QString message = clock.waitForWindow("Velmora");
        QVERIFY2(!message.isEmpty(), "no message before clicks pass through");
        xdotool({"windowactivate", "--sync", message});
        xdotool({"key", "Return"});
    }
    QVERIFY2(waitForSetting(clock, name, true), "turned on from the submenu");
    QCOMPARE(clock.geometry().topLeft(), QPoint(200, 150));

    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
    QCOMPARE(QSettings(clock.storeFile(), QSettings::IniFormat).value("Display/" + name).toString(), value);
    QVERIFY(clock.start("10:09:30"));
    QVERIFY2(waitForSetting(clock, name, true), "kept across a restart");
}

namespace {

// A small XEmbed system tray at the bottom of the test's X server while this lives.
class Tray
{
public:
    Tray()
    {
        m_process.start("trayer",
                        {"--edge", "bottom", "--align", "right", "--widthtype", "request", "--heighttype", "pixel",
                         "--height", "24", "--SetDockType", "true"});
    }
    ~Tray()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }

    // Waits until the tray owns the screen's tray selection, which is what Qt asks of the desktop
    // to tell whether it has a tray, and shows on the screen, the window manager done with it.
    bool waitForTray()
    {
        QElapsedTimer waited;
        waited.start();
        while (!QSystemTrayIcon::isSystemTrayAvailable()
               || xdotool({"search", "--onlyvisible", "--class", "trayer"}).isEmpty()) {
            if (m_process.state() == QProcess::NotRunning || waited.elapsed() > 10000)
                return false;
            QTest::qWait(100);
        }
        return true;
    }

    // The windows of the process `pid` that the tray has taken in.
    QStringList embedded(const QString &pid) const
    {
        QString tree;
        for (const QString &bar : xdotool({"search", "--class", "trayer"}).split('\n', Qt::SkipEmptyParts))
            tree += run("xwininfo", {"-tree", "-id", bar});
        QStringList found;
        for (const QString &window :
             xdotool({"search", "--onlyvisible", "--pid", pid}).split('\n', Qt::SkipEmptyParts)) {
            if (tree.contains(QString(" 0x%1 ").arg(window.toULongLong(), 0, 16)))
                found << window;
        }
        return found;
    }

private:
    QProcess m_process;
};

} // namespace

// While clicks pass through the clock, a desktop with a tray gets an icon there that carries the
// clock's menu, and no message on how to undo it.
void TestEndToEndClock::trayIconCarriesTheMenu()
{
    Tray tray;
    QVERIFY2(tray.waitForTray(), "trayer took no tray selection");
    RunningClock clock("Left=200\nTop=150\n");
    QSettings(clock.storeFile(), QSettings::IniFormat).setValue("Display/ClickThrough", "1");
    QVERIFY(clock.start("10:09:30"));
    QVERIFY2(waitForSetting(clock, "ClickThrough", true), "read from the store");
    QTRY_COMPARE_WITH_TIMEOUT(tray.embedded(clock.pid()).size(), 1, 5000);
    QVERIFY2(clock.waitForWindow("Velmora", 1000, true).isEmpty(), "a message with a tray to reach the menu from");

    // A right-click on the icon opens the menu; from it, clicks stop passing through.
    const QString icon = tray.embedded(clock.pid()).first();
    const QPoint centre = windowGeometry(icon).center();
    const qsizetype before = clock.shownWindows();
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "3"});
    QTRY_VERIFY2_WITH_TIMEOUT(clock.shownWindows() > before, "no menu from the tray icon", 3000);
    xdotool(QStringList{"key", "--delay", "150"} + ToClickThrough + QStringList{"Return"});
    QVERIFY2(waitForSetting(clock, "ClickThrough", false), "turned off from the tray icon's menu");
    QTRY_VERIFY2_WITH_TIMEOUT(tray.embedded(clock.pid()).isEmpty(), "the tray icon stayed", 5000);

    // Turned on again from the face's menu: the icon comes back, and still no message.
    clock.clickFace({64, 64}, {"click", "3"});
    QTest::qWait(500);
    xdotool(QStringList{"key", "--delay", "150"} + ToClickThrough + QStringList{"Return"});
    QVERIFY2(clock.waitForWindow("Velmora", 2000, true).isEmpty(), "a message with a tray to reach the menu from");
    QTRY_COMPARE_WITH_TIMEOUT(tray.embedded(clock.pid()).size(), 1, 5000);
    QVERIFY2(waitForSetting(clock, "ClickThrough", true), "turned on from the face's menu");
}

// A tray that comes up after the clock (a panel slower than the clock at login) gets the icon, and
// so does one that starts again: while clicks pass through, the menu is never out of reach for good.
void TestEndToEndClock::trayThatComesLaterGetsTheIcon()
{
    RunningClock clock("Left=200\nTop=150\n");
    QSettings(clock.storeFile(), QSettings::IniFormat).setValue("Display/ClickThrough", "1");
    QVERIFY(clock.start("10:09:30"));
    QVERIFY2(waitForSetting(clock, "ClickThrough", true), "read from the store");
    for (const char *tray : {"a tray that comes later", "the same tray started again"}) {
        Tray later;
        QVERIFY2(later.waitForTray(), tray);
        QTRY_VERIFY2_WITH_TIMEOUT(later.embedded(clock.pid()).size() == 1, tray, 5000);
    }
}

void TestEndToEndClock::hoverShowsTheDate_data()
{
    QTest::addColumn<bool>("otherActive");
    QTest::newRow("the clock active") << false;
    // As on a desktop nearly always: the user works in another window and glances at the clock.
    QTest::newRow("another window active") << true;
}

// The pointer that rests on the clock brings up its tooltip, whichever window is active.
void TestEndToEndClock::hoverShowsTheDate()
{
    QFETCH(bool, otherActive);

    RunningClock clock("Left=200\nTop=150\n");
    QVERIFY(clock.start("10:09:30"));
    QWidget other;
    other.setWindowTitle("Another window");
    other.setGeometry(500, 300, 200, 150);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    const QString active = otherActive ? QString::number(other.winId()) : clock.window;
    xdotool({"windowactivate", "--sync", active});
    QTRY_COMPARE(xdotool({"getactivewindow"}), active);

    xdotool({"mousemove", "1023", "767"});
    QTest::qWait(300);
    const qsizetype before = clock.shownWindows();
    clock.clickFace({60, 60}, {});
    clock.clickFace({64, 64}, {});
    QTRY_VERIFY2_WITH_TIMEOUT(clock.shownWindows() > before, "no tooltip", 3000);
    QCOMPARE(xdotool({"getactivewindow"}), active); // the hover took nothing from the active window
}

QTEST_MAIN(TestEndToEndClock)
#include "tst_e2e_clock.moc"
