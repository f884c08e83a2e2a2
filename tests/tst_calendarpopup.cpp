// The calendar of the clock's menu: on today, today marked, in the user's locale, beside the clock
// and wholly on its screen, closed by Esc or a click elsewhere, and gone once closed. Run on one
// screen standing on end (portraitscreen.json) and, as tst_calendarpopup_twoscreens, on two side by
// side (twoscreens.json).
#include "ClockFixture.h"
#include "DialogDriver.h"

#include "ui/CalendarPopup.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

namespace {

// Opens the calendar from the clock's menu, as a user does, and waits until it shows.
CalendarPopup *openCalendar(const ClockWindow &form)
{
    action(form, "calendarAction")->trigger();
    auto *popup = form.findChild<CalendarPopup *>(QStringLiteral("calendarPopup"));
    if (popup && !QTest::qWaitForWindowExposed(popup))
        return nullptr;
    return popup;
}

QCalendarWidget *calendarOf(const CalendarPopup *popup)
{
    return part<QCalendarWidget>(popup, "calendar");
}

// The days on the calendar's page that stand out from the others, by their numbers and how: in
// bold, on a background of their own.
QStringList markedDays(const QCalendarWidget *calendar)
{
    const QAbstractItemModel *days = part<QTableView>(calendar, "qt_calendar_calendarview")->model();
    QList<QModelIndex> cells;
    QMap<QRgb, int> backgrounds;
    // Row 0 names the days of the week.
    for (int row = 1; row < days->rowCount(); ++row) {
        for (int column = 0; column < days->columnCount(); ++column) {
            cells << days->index(row, column);
            ++backgrounds[cells.last().data(Qt::BackgroundRole).value<QColor>().rgba()];
        }
    }
    const QRgb usual = std::max_element(backgrounds.keyValueBegin(), backgrounds.keyValueEnd(),
                                        [](const auto &a, const auto &b) { return a.second < b.second; })
                           ->first;
    QStringList marked;
    for (const QModelIndex &day : cells) {
        QString how;
        if (day.data(Qt::FontRole).value<QFont>().bold())
            how += QStringLiteral(" bold");
        if (day.data(Qt::BackgroundRole).value<QColor>().rgba() != usual)
            how += QStringLiteral(" tinted");
        if (!how.isEmpty())
            marked << day.data().toString() + how;
    }
    return marked;
}

// The name heading the calendar's first column.
QString firstDayName(const QCalendarWidget *calendar)
{
    const QAbstractItemModel *days = part<QTableView>(calendar, "qt_calendar_calendarview")->model();
    return days->index(0, 0).data().toString();
}

QString shownMonthName(const QCalendarWidget *calendar)
{
    return part<QToolButton>(calendar, "qt_calendar_monthbutton")->text();
}

// Makes `name` the user's locale for as long as it lives; an empty name leaves the locale the test
// was started in.
class UserLocale
{
public:
    explicit UserLocale(const QString &name)
    {
        if (!name.isEmpty())
            QLocale::setDefault(QLocale(name));
    }
    ~UserLocale() { QLocale::setDefault(m_before); }
    UserLocale(const UserLocale &) = delete;
    UserLocale &operator=(const UserLocale &) = delete;

private:
    QLocale m_before;
};

enum class Side { Right, Left, Below, Above };

} // namespace

Q_DECLARE_METATYPE(Side)

class TestCalendarPopup : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTodayInTheUsersLocale_data();
    void opensOnTodayInTheUsersLocale();
    void todayStaysMarked();
    void opensBesideTheClockOnItsScreen_data();
    void opensBesideTheClockOnItsScreen();
    void closesAndIsGone_data();
    void closesAndIsGone();
};

void TestCalendarPopup::opensOnTodayInTheUsersLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Qt::DayOfWeek>("firstDay");
    QTest::addColumn<QString>("firstDayName");
    QTest::addColumn<QString>("january");

    QTest::newRow("ja_JP, the test's own") << QString() << Qt::Sunday << "日"
                                           << "1月";
    QTest::newRow("en_US") << "en_US" << Qt::Sunday << "Sun"
                           << "January";
    QTest::newRow("en_GB: Monday first") << "en_GB" << Qt::Monday << "Mon"
                                         << "January";
    QTest::newRow("de_DE: Monday first") << "de_DE" << Qt::Monday << "Mo."
                                         << "Januar";
}

void TestCalendarPopup::opensOnTodayInTheUsersLocale()
{
    QFETCH(QString, locale);
    QFETCH(Qt::DayOfWeek, firstDay);
    QFETCH(QString, firstDayName);
    QFETCH(QString, january);

    const UserLocale user(locale);
    ClockFixture clock;
    const ClockWindow &form = clock.start();
    CalendarPopup *popup = openCalendar(form);
    QVERIFY(popup);
    QCalendarWidget *calendar = calendarOf(popup);

    const QDate today = QDate::currentDate();
    QCOMPARE(calendar->selectedDate(), today);
    QCOMPARE(calendar->yearShown(), today.year());
    QCOMPARE(calendar->monthShown(), today.month());
    QCOMPARE(calendar->firstDayOfWeek(), firstDay);
    QCOMPARE(::firstDayName(calendar), firstDayName);
    calendar->setCurrentPage(today.year(), 1);
    QCOMPARE(shownMonthName(calendar), january);
    popup->close();
}

void TestCalendarPopup::todayStaysMarked()
{
    ClockFixture clock;
    const ClockWindow &form = clock.start();
    QCalendarWidget *calendar = calendarOf(openCalendar(form));
    const QStringList today{QString::number(QDate::currentDate().day()) + " bold tinted"};
    QCOMPARE(markedDays(calendar), today);

    // Two months on, today's month shows none of its days; back on it, today is marked again.
    calendar->showNextMonth();
    calendar->showNextMonth();
    QCOMPARE(markedDays(calendar), QStringList());
    calendar->showPreviousMonth();
    calendar->showPreviousMonth();
    QCOMPARE(markedDays(calendar), today);

    // Another day chosen, today still stands out.
    calendar->setSelectedDate(QDate::currentDate().addDays(QDate::currentDate().day() > 1 ? -1 : 1));
    QCOMPARE(markedDays(calendar), today);
}

void TestCalendarPopup::opensBesideTheClockOnItsScreen_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("size");           // of the clock, in percent
    QTest::addColumn<QPoint>("clockOffset"); // from the screen's top-left corner
    QTest::addColumn<Side>("side");

    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int screen = 0; screen < screens.size(); ++screen) {
        const QSize area = screens[screen]->availableGeometry().size();
        const int right = area.width() - 128;
        const int bottom = area.height() - 128;
        QTest::addRow("top-left corner of screen %d", screen) << screen << 100 << QPoint(0, 0) << Side::Right;
        QTest::addRow("bottom-left corner of screen %d", screen) << screen << 100 << QPoint(0, bottom) << Side::Right;
        QTest::addRow("middle of screen %d", screen)
            << screen << 100 << QPoint(area.width() / 2, area.height() / 2) << Side::Right;
        // Where the calendar to the right would lie on the next screen, or off every screen.
        QTest::addRow("right edge of screen %d", screen) << screen << 100 << QPoint(right, 300) << Side::Left;
        QTest::addRow("top-right corner of screen %d", screen) << screen << 100 << QPoint(right, 0) << Side::Left;
        QTest::addRow("bottom-right corner of screen %d", screen)
            << screen << 100 << QPoint(right, bottom) << Side::Left;
        QTest::addRow("partly off the right edge of screen %d", screen)
            << screen << 100 << QPoint(right + 60, 100) << Side::Left;
        // A clock at 300 % (384 pixels) in the middle of a screen no wider than 600 leaves no room at
        // its sides.
        if (area.width() <= 600) {
            const int middle = (area.width() - 384) / 2;
            QTest::addRow("300 %%, top edge of screen %d", screen) << screen << 300 << QPoint(middle, 0) << Side::Below;
            QTest::addRow("300 %%, middle of screen %d", screen)
                << screen << 300 << QPoint(middle, area.height() / 2 - 192) << Side::Below;
            QTest::addRow("300 %%, bottom edge of screen %d", screen)
                << screen << 300 << QPoint(middle, area.height() - 384) << Side::Above;
        }
    }
}

void TestCalendarPopup::opensBesideTheClockOnItsScreen()
{
    QFETCH(int, screen);
    QFETCH(int, size);
    QFETCH(QPoint, clockOffset);
    QFETCH(Side, side);

    const QRect area = QGuiApplication::screens().at(screen)->availableGeometry();
    const QPoint clockAt = area.topLeft() + clockOffset;
    ClockFixture clock;
    clock.store.writeFile(QStringLiteral("[Display]\nSize=%1\n[Locate]\nLeft=%2\nTop=%3\n")
                              .arg(size)
                              .arg(clockAt.x())
                              .arg(clockAt.y())
                              .toUtf8());
    const ClockWindow &form = clock.start();
    QCOMPARE(form.pos(), clockAt);
    const QRect face = form.frameGeometry();
    const CalendarPopup *popup = openCalendar(form);
    QVERIFY(popup);
    const QRect shown = popup->frameGeometry();

    QVERIFY2(
        area.contains(shown),
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    QVERIFY(!shown.intersects(face));
    // Beside the clock: next to the edge it is on, and lined up with the clock's top (or left) edge
    // unless that would take it off the screen.
    int gap = 0; // from the clock's edge on that side to the calendar's facing edge
    switch (side) {
    case Side::Right:
        gap = shown.left() - face.right();
        break;
    case Side::Left:
        gap = face.left() - shown.right();
        break;
    case Side::Below:
        gap = shown.top() - face.bottom();
        break;
    case Side::Above:
        gap = face.top() - shown.bottom();
        break;
    }
    QVERIFY2(gap > 0 && gap <= 8, qPrintable(QString::number(gap)));
    if (side == Side::Right || side == Side::Left)
        QVERIFY(shown.top() == std::max(face.top(), area.top()) || shown.bottom() == area.bottom());
    else
        QVERIFY(shown.left() == std::max(face.left(), area.left()) || shown.right() == area.right());
}

void TestCalendarPopup::closesAndIsGone_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("a click on the clock") << "clock";
    QTest::newRow("a click on another window") << "window";
}

void TestCalendarPopup::closesAndIsGone()
{
    QFETCH(QString, how);

    ClockFixture clock;
    ClockWindow &form = clock.start();
    QWidget other;
    other.setGeometry(
        QRect(QGuiApplication::primaryScreen()->availableGeometry().bottomRight() - QPoint(100, 100), QSize(80, 80)));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // Nothing of it is there until it is asked for.
    QVERIFY(!form.findChild<QCalendarWidget *>());

    QPointer<CalendarPopup> popup = openCalendar(form);
    QVERIFY(popup);
    QCOMPARE(QApplication::activePopupWidget(), popup.data());
    // The keys go to the days, where the arrows move from day to day.
    QCOMPARE(popup->focusWidget(), part<QTableView>(popup, "qt_calendar_calendarview"));
    if (how == u"Esc")
        QTest::keyClick(popup->focusWidget(), Qt::Key_Escape);
    else if (how == u"clock")
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, {64, 64});
    else
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, {40, 40});

    QTRY_VERIFY(!popup);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(!form.findChild<QCalendarWidget *>());
    for (const QWidget *widget : QApplication::allWidgets())
        QVERIFY2(!qobject_cast<const QCalendarWidget *>(widget) && !qobject_cast<const CalendarPopup *>(widget),
                 qPrintable(widget->objectName()));
    // It opens again as it did the first time.
    QVERIFY(openCalendar(form));
}

QTEST_MAIN(TestCalendarPopup)
#include "tst_calendarpopup.moc"
