// The clock's window on a real X server: sized by Ctrl and the wheel, and with a face that lets
// the desktop show through it under a compositor (xcompmgr) while its hands stay opaque.

#include "RunningClock.h"

#include "core/ClockRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <memory>

namespace {

const QRgb Desktop = qRgb(0x33, 0x66, 0x99); // the colour behind the clock
const QRgb Red = qRgb(255, 0, 0);            // the hands' colour: Color=255
const QRgb White = qRgb(255, 255, 255);      // the face with no picture

// Whether a compositing manager owns the selection of screen 0.
bool compositorRunning()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const char name[] = "_NET_WM_CM_S0";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), &std::free);
    if (!atom)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr), &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// xcompmgr on the test's X server while this lives.
class Compositor
{
public:
    Compositor() { m_process.start("xcompmgr", {}); }
    ~Compositor()
    {
        m_process.terminate();
        m_process.waitForFinished();
        if (!QTest::qWaitFor([] { return !compositorRunning(); }, 5000))
            qWarning("xcompmgr is still running");
    }
    bool waitUntilRunning() const { return QTest::qWaitFor(compositorRunning, 5000); }

private:
    QProcess m_process;
};

// A window of the colour Desktop, under where the clock goes, while this lives: xcompmgr paints
// the root window grey whatever its colour.
class Backdrop : public QWidget
{
public:
    Backdrop()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint)
    {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(Desktop));
        setPalette(colours);
        setAutoFillBackground(true);
        setGeometry(50, 50, 250, 250);
        show();
    }
};

// The screen as the compositor made it, as `import` takes the root window.
QImage screenshot(const QString &file)
{
    if (QProcess::execute("import", {"-window", "root", file}) != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// `over` with `alpha` of `face` on it, as a compositor blends a premultiplied face.
QRgb blended(QRgb face, int alpha, QRgb over)
{
    const auto channel = [alpha](int top, int under) {
        return (top * alpha + 127) / 255 + under * (255 - alpha) / 255;
    };
    return qRgb(channel(qRed(face), qRed(over)), channel(qGreen(face), qGreen(over)),
                channel(qBlue(face), qBlue(over)));
}

bool isNear(QRgb seen, QRgb wanted)
{
    return qAbs(qRed(seen) - qRed(wanted)) <= 2 && qAbs(qGreen(seen) - qGreen(wanted)) <= 2
        && qAbs(qBlue(seen) - qBlue(wanted)) <= 2;
}

QString colour(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// Pixels on the hour and minute hands from 10:09 to 10:10, and pixels of the face's background
// that no hand reaches.
QList<QPoint> handPixels()
{
    QList<QPoint> points;
    for (const qint32 value : {9, 10 * 5 + 9 / 12}) {
        for (const int length : {10, 15, 20, 25})
            points << ClockRenderer::handEnd(value, length);
    }
    return points;
}
const QList<QPoint> BackgroundPixels{{10, 10}, {118, 10}, {10, 118}, {100, 100}, {30, 110}};

// Whether the face of `clock`, in `image` (the whole screen), shows the face's background at
// `alpha` over the desktop and the hands opaque; `why` tells the first pixel that does not.
bool showsFace(const RunningClock &clock, const QImage &image, int alpha, QString *why)
{
    const QPoint at = clock.geometry().topLeft();
    for (const QPoint &point : BackgroundPixels) {
        const QRgb seen = image.pixel(at + point);
        const QRgb wanted = alpha == 255 ? White : blended(White, alpha, Desktop);
        if (alpha == 255 ? seen != wanted : !isNear(seen, wanted)) {
            *why = QStringLiteral("background at (%1, %2): %3, not %4")
                       .arg(point.x())
                       .arg(point.y())
                       .arg(colour(seen), colour(wanted));
            return false;
        }
    }
    for (const QPoint &point : handPixels()) {
        if (const QRgb seen = image.pixel(at + point); seen != Red) {
            *why = QStringLiteral("hand at (%1, %2): %3").arg(point.x()).arg(point.y()).arg(colour(seen));
            return false;
        }
    }
    return true;
}

// Waits for the face to show as showsFace() says; fails with the last reason.
bool waitForFace(const RunningClock &clock, const QString &file, int alpha, QString *why)
{
    return QTest::qWaitFor([&] { return showsFace(clock, screenshot(file), alpha, why); }, 8000);
}

// The alpha of a face of `percent` opacity.
int alphaOf(int percent)
{
    return qRound(percent * 255 / 100.0);
}

} // namespace

class TestEndToEndWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void seeThroughFaceUnderACompositor();
    void opaqueFaceWithoutACompositor();
    void wheelSizesAboutTheCentre();
};

void TestEndToEndWindow::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("VELMORA"), "VELMORA names the program to start");
    QVERIFY2(waitForWindowManager(), "no window manager came up");
    QCOMPARE(QProcess::execute("xsetroot", {"-solid", "#336699"}), 0);
    QVERIFY(!compositorRunning());
}

// Stored, chosen from the menu, and asked for by a second start: the desktop shows through the
// face at its opacity, and every pixel of the hands is the hands' colour.
void TestEndToEndWindow::seeThroughFaceUnderACompositor()
{
    const Compositor compositor;
    QVERIFY2(compositor.waitUntilRunning(), "xcompmgr did not start");
    Backdrop backdrop;
    RunningClock clock("Left=100\nTop=100\nColor=255\n");
    // What the test needs of the backdrop is its colour on the screen, beside where the clock goes.
    QVERIFY2(
        QTest::qWaitFor([&clock] { return screenshot(clock.path("backdrop.png")).pixel(60, 60) == Desktop; }, 10000),
        "the backdrop does not show");
    QSettings(clock.storeFile(), QSettings::IniFormat).setValue("Display/FaceOpacity", 50);
    QVERIFY(clock.start("10:09:02"));
    const QString shot = clock.path("screen.png");
    QString why;
    QVERIFY2(waitForFace(clock, shot, alphaOf(50), &why), qPrintable(why));
    QCOMPARE(QImage(shot).pixel(60, 60), Desktop); // beside the clock
    if (const QString keep = qEnvironmentVariable("VELMORA_SCREENSHOT"); !keep.isEmpty())
        QImage(shot).copy(QRect(clock.geometry().topLeft() - QPoint(20, 20), QSize(168, 168))).save(keep);

    // 表示 > 文字盤の不透明度 > 60 %: said nothing of, since it shows.
    clock.clickFace({64, 64}, {"click", "3"});
    QTest::qWait(500);
    xdotool(QStringList{"key", "--delay", "150"} + ToDisplay
            + QStringList{"Right", "Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down", "Return"});
    QVERIFY2(waitForFace(clock, shot, alphaOf(60), &why), qPrintable(why));
    QVERIFY(clock.waitForWindow("Velmora", 1000).isEmpty());

    QCOMPARE(clock.startAgain({"--face-opacity=100"}).first, 0);
    QVERIFY2(waitForFace(clock, shot, 255, &why), qPrintable(why));
    QCOMPARE(clock.startAgain({"--face-opacity=20"}).first, 0);
    QVERIFY2(waitForFace(clock, shot, alphaOf(20), &why), qPrintable(why));
    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
    QCOMPARE(QSettings(clock.storeFile(), QSettings::IniFormat).value("Display/FaceOpacity").toString(), "20");
}

// With no compositor the face stays opaque, and a see-through face chosen from the menu is told
// of once.
void TestEndToEndWindow::opaqueFaceWithoutACompositor()
{
    RunningClock clock("Left=100\nTop=100\nColor=255\n");
    QSettings(clock.storeFile(), QSettings::IniFormat).setValue("Display/FaceOpacity", 50);
    QVERIFY(clock.start("10:09:02"));
    const QString shot = clock.path("screen.png");
    QString why;
    QVERIFY2(waitForFace(clock, shot, 255, &why), qPrintable(why));

    clock.clickFace({64, 64}, {"click", "3"});
    QTest::qWait(500);
    xdotool(QStringList{"key", "--delay", "150"} + ToDisplay
            + QStringList{"Right", "Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down", "Return"});
    const QString message = clock.waitForWindow("Velmora");
    QVERIFY2(!message.isEmpty(), "no message of the opaque face");
    // The message does not hold the clock up: it ticks on behind it.
    QVERIFY2(waitForFace(clock, shot, 255, &why), qPrintable(why));
    xdotool({"windowactivate", "--sync", message});
    xdotool({"key", "Return"});
    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
    QCOMPARE(QSettings(clock.storeFile(), QSettings::IniFormat).value("Display/FaceOpacity").toString(), "60");
}

// Ctrl and the wheel size the clock about its centre; the store has the new size and place once
// the wheel has stopped, or at once when the clock is ended before.
void TestEndToEndWindow::wheelSizesAboutTheCentre()
{
    RunningClock clock("Left=200\nTop=150\n");
    QVERIFY(clock.start("10:09:02"));
    QCOMPARE(clock.geometry(), QRect(200, 150, 128, 128));
    const auto stored = [&clock] {
        const QSettings store(clock.storeFile(), QSettings::IniFormat);
        return QStringList{store.value("Display/Size").toString(), store.value("Locate/Left").toString(),
                           store.value("Locate/Top").toString()};
    };
    const QStringList before = stored();

    // Two notches up: 120 %, 153 pixels, the centre at (264, 214) as before.
    clock.clickFace({64, 64}, {"keydown", "ctrl", "click", "--repeat", "2", "--delay", "100", "4", "keyup", "ctrl"});
    QVERIFY(QTest::qWaitFor([&clock] { return clock.geometry() == QRect(188, 138, 153, 153); }, 3000));
    QCOMPARE(stored(), before);
    QVERIFY(QTest::qWaitFor([&] { return stored() == QStringList{"120", "188", "138"}; }, 3000));

    // A notch down, and the clock ended before the wheel has stopped.
    clock.clickFace({76, 76}, {"keydown", "ctrl", "click", "5", "keyup", "ctrl"});
    QVERIFY(QTest::qWaitFor([&clock] { return clock.geometry() == QRect(194, 144, 140, 140); }, 3000));
    clock.signal(SIGTERM);
    QVERIFY(clock.waitForExit());
    QCOMPARE(stored(), (QStringList{"110", "194", "144"}));
}

QTEST_MAIN(TestEndToEndWindow)
#include "tst_e2e_window.moc"
