#include "ui/WindowPlacement.h"

#include "MouseDrag.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void placeOffEveryScreenIsPulledOnAndNotTaken_data();
    void placeOffEveryScreenIsPulledOnAndNotTaken();
    void dragMovesTheWindowWithoutAWindowManager();
    void moveForUserIsTaken_data();
    void moveForUserIsTaken();
};

namespace {

// A frameless window of the clock's size, as the placement sees the clock.
std::unique_ptr<QWidget> makeWindow()
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window->setFixedSize(128, 128);
    return window;
}

} // namespace

void TestWindowPlacement::placeOffEveryScreenIsPulledOnAndNotTaken_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QPoint>("shown");

    // The test platform has one screen of 800 × 800.
    QTest::newRow("on the screen") << QPoint(300, 200) << QPoint(300, 200);
    QTest::newRow("partly off") << QPoint(-100, 750) << QPoint(-100, 750);
    QTest::newRow("right of the screen") << QPoint(5000, 100) << QPoint(672, 100);
    QTest::newRow("above and left") << QPoint(-500, -300) << QPoint(0, 0);
    QTest::newRow("just below") << QPoint(10, 800) << QPoint(10, 672);
    QTest::newRow("just left") << QPoint(-128, 10) << QPoint(0, 10);
    QTest::newRow("beyond what X can hold") << QPoint(40000, -40000) << QPoint(672, 0);
    QTest::newRow("the largest stored numbers") << QPoint(2147483647, -2147483647 - 1) << QPoint(672, 0);
}

void TestWindowPlacement::placeOffEveryScreenIsPulledOnAndNotTaken()
{
    QFETCH(QPoint, stored);
    QFETCH(QPoint, shown);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 800));

    const auto window = makeWindow();
    WindowPlacement placement(window.get());
    placement.place(stored);
    QCOMPARE(window->pos(), shown);

    // Not moved by the user: there is no new place to store, so the stored one stays as it was.
    QCOMPARE(placement.takeUserPlace(), std::nullopt);
    // Nor when the window manager or a compositor puts the window elsewhere.
    window->move(shown + QPoint(5, 5));
    QCOMPARE(placement.takeUserPlace(), std::nullopt);

    // Dragged: the new place is taken once.
    dragBy(window.get(), {0, 10});
    QCOMPARE(placement.takeUserPlace(), std::optional<QPoint>(shown + QPoint(5, 15)));
    QCOMPARE(placement.takeUserPlace(), std::nullopt);
}

void TestWindowPlacement::dragMovesTheWindowWithoutAWindowManager()
{
    const auto window = makeWindow();
    WindowPlacement placement(window.get());
    QSignalSpy ended(&placement, &WindowPlacement::moveEnded);
    placement.place({100, 100});
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // A click, and a press with a wobble of one pixel, leave the window where it is.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, {40, 40});
    QTest::mousePress(window.get(), Qt::LeftButton, {}, {40, 40});
    QTest::mouseMove(window.get(), {41, 40});
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, {41, 40});
    QCOMPARE(window->pos(), QPoint(100, 100));
    QCOMPARE(ended.size(), 0);
    QCOMPARE(placement.takeUserPlace(), std::nullopt);

    QTest::mousePress(window.get(), Qt::LeftButton, {}, {40, 40});
    QTest::mouseMove(window.get(), {50, 45});
    QTRY_COMPARE(window->pos(), QPoint(110, 105));
    QTest::mouseMove(window.get(), {60, 50}); // the window has moved: 60 here is 70 from where it was pressed
    QTRY_COMPARE(window->pos(), QPoint(130, 115));
    QCOMPARE(ended.size(), 0);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, {60, 50});
    QCOMPARE(ended.size(), 1);
    QTest::mouseMove(window.get(), {90, 90});
    QCOMPARE(window->pos(), QPoint(130, 115));
    QCOMPARE(placement.takeUserPlace(), std::optional<QPoint>(QPoint(130, 115)));
}

void TestWindowPlacement::moveForUserIsTaken_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("from a place on the screen") << QPoint(300, 200) << QPoint(0, 0);
    QTest::newRow("from a place pulled onto the screen") << QPoint(5000, 100) << QPoint(0, 0);
}

void TestWindowPlacement::moveForUserIsTaken()
{
    QFETCH(QPoint, stored);
    QFETCH(QPoint, moved);
    const auto window = makeWindow();
    WindowPlacement placement(window.get());
    placement.place(stored);
    // The reset place of --reset-position is the user's: to be stored at once, and once.
    QCOMPARE(placement.moveForUser(moved), std::optional<QPoint>(moved));
    QCOMPARE(window->pos(), moved);
    QCOMPARE(placement.takeUserPlace(), std::nullopt);
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
