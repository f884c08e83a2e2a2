/*
 * Checks a FaceDisplay on a real window: that it shows a face pixel for pixel, repaints just the
 * area named as changed, and emits faceRatioChanged on showing a face made for another ratio. The
 * tests hand it a patterned image by pointer with setFace, then read the result from a grab, from
 * paint events caught by an event filter, or from a signal spy. Each waits for the window to be
 * exposed before it judges anything.
 */
#include "ui/FaceDisplay.h"

#include <QImage>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

class TestFaceDisplay : public QObject
{
    Q_OBJECT

private slots:
    void showsTheFaceAtTheScreensRatio();
    void changePaintsOnlyItsArea_data();
    void changePaintsOnlyItsArea();
    void faceOfAnotherRatioIsToldAtShow_data();
    void faceOfAnotherRatioIsToldAtShow();
};

namespace {

// A face whose every device pixel differs from its neighbours, so that a misplaced or scaled
// pixel shows.
QImage patternFace(qreal ratio)
{
    // 128 is the logical side the tests fix the display at, so a ratio of 1.5 gives 192 device
    // pixels and 3 gives 384.
    const int side = qRound(128 * ratio);
    QImage face(side, side, QImage::Format_RGB32);
    // The channels wrap at 256, so a larger face repeats its pattern from there, yet neighbours
    // still differ: one step right changes red by 1 and blue by 7, modulo 256.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            face.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x * 7 + y * 13) & 0xFF));
    face.setDevicePixelRatio(ratio);
    return face;
}

// Records the areas that the display is asked to paint.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        // False passes the event on; true would keep the widget from painting at all.
        return false;
    }
};

} // namespace

void TestFaceDisplay::showsTheFaceAtTheScreensRatio()
{
    FaceDisplay display(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    display.setFixedSize(128, 128);
    display.show();
    QVERIFY(QTest::qWaitForWindowExposed(&display));
    // Read once the window is exposed, when the ratio of its screen is settled.
    const QImage face = patternFace(display.devicePixelRatioF());
    display.setFace(&face);
    display.showChanged(face.rect());

    // QImage's comparison also fails on differing formats, so the grab is brought to the face's
    // own.
    const QImage shown = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), face.size());
    QCOMPARE(shown, face);
}

void TestFaceDisplay::changePaintsOnlyItsArea_data()
{
    QTest::addColumn<QRect>("changed"); // device pixels
    QTest::addColumn<QRect>("painted"); // logical pixels at the screen's ratio

    QTest::newRow("nothing") << QRect() << QRect();
    QTest::newRow("a hand's move") << QRect(60, 10, 8, 54) << QRect(60, 10, 8, 54);
    QTest::newRow("the whole face") << QRect(0, 0, 128, 128) << QRect(0, 0, 128, 128);
}

void TestFaceDisplay::changePaintsOnlyItsArea()
{
    QFETCH(QRect, changed);
    QFETCH(QRect, painted);
    // Device and logical pixels coincide at 1 alone; at 2, the hand's 8 × 54 device pixels would
    // cover 4 × 27 logical ones.
    if (qApp->devicePixelRatio() != 1)
        QSKIP("the areas are given at a ratio of 1");

    FaceDisplay display(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    display.setFixedSize(128, 128);
    const QImage face = patternFace(1);
    display.setFace(&face);
    display.show();
    QVERIFY(QTest::qWaitForWindowExposed(&display));
    // Lets paints left over from showing finish before the recorder starts, or they would be
    // counted as the change's.
    QCoreApplication::processEvents();

    PaintRecorder recorder(&display);
    display.showChanged(changed);
    // Painted at once, not at a later posted request.
    if (painted.isNull()) {
        QVERIFY(recorder.regions.isEmpty());
    } else {
        // Two partial paints fail here, and a repaint of the whole widget fails the next line
        // unless the whole face changed.
        QCOMPARE(recorder.regions.size(), 1);
        QCOMPARE(recorder.regions.first(), QRegion(painted));
    }
}

void TestFaceDisplay::faceOfAnotherRatioIsToldAtShow_data()
{
    QTest::addColumn<qreal>("faceRatio"); // 0: no face drawn yet
    QTest::addColumn<bool>("told");

    QTest::newRow("no face yet") << 0.0 << false;
    // -1 stands for the application's own ratio, filled in by the test.
    QTest::newRow("the screen's ratio") << -1.0 << false;
    QTest::newRow("another ratio") << 3.0 << true;
}

void TestFaceDisplay::faceOfAnotherRatioIsToldAtShow()
{
    QFETCH(qreal, faceRatio);
    QFETCH(bool, told);

    FaceDisplay display(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    display.setFixedSize(128, 128);
    // Left null for the 0 row: a null QImage reports a ratio of 1, which must not be told as a
    // mismatch on a denser screen.
    QImage face;
    if (faceRatio != 0)
        face = patternFace(faceRatio < 0 ? qApp->devicePixelRatio() : faceRatio);
    display.setFace(&face);
    // Set up before show(), so that a signal emitted during it is caught.
    QSignalSpy spy(&display, &FaceDisplay::faceRatioChanged);
    display.show();
    QVERIFY(QTest::qWaitForWindowExposed(&display));
    QCOMPARE(spy.size(), told ? 1 : 0);
}

QTEST_MAIN(TestFaceDisplay)
#include "tst_facedisplay.moc"
