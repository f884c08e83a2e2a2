#include "ui/CalendarPopup.h"

#include "core/ScreenPlace.h"

#include <QCalendarWidget>
#include <QDate>
#include <QGuiApplication>
#include <QScreen>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// The room left between the clock and the calendar, in logical pixels.
constexpr int Gap = 4;

// Where a calendar of `size` goes beside `clock`, wholly inside `screen`: on the first side, of
// right, left, below and above, where it lies on the screen without covering the clock, lined up
// with the clock's top or left edge as far as the screen allows. With room on no side, it goes as
// near the right side as the screen allows.
QPoint placeBeside(const QRect &clock, const QSize &size, const QRect &screen)
{
    const QPoint sides[] = {
        {clock.right() + 1 + Gap, clock.top()},
        {clock.left() - Gap - size.width(), clock.top()},
        {clock.left(), clock.bottom() + 1 + Gap},
        {clock.left(), clock.top() - Gap - size.height()},
    };
    for (const QPoint &side : sides) {
        const QPoint place = ScreenPlace::placedOn(QRect(side, size), screen);
        if (!QRect(place, size).intersects(clock))
            return place;
    }
    return ScreenPlace::placedOn(QRect(sides[0], size), screen);
}

} // namespace

CalendarPopup::CalendarPopup(QWidget &clock)
    : QFrame(&clock, Qt::Popup)
    , m_calendar(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("calendarPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_calendar);

    // The calendar takes the widget's locale, which is the user's: it names the months and the days
    // and starts the week as the locale does.
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Today stays marked when the user pages to other months and back, or selects another day: in
    // bold, on a tint of the selection's colour, which shows where a font has no bold (Japanese
    // fonts often have none).
    const QDate today = QDate::currentDate();
    QColor tint = palette().color(QPalette::Highlight);
    tint.setAlphaF(0.3F);
    QTextCharFormat todayFormat;
    todayFormat.setFontWeight(QFont::Bold);
    todayFormat.setBackground(tint);
    m_calendar->setDateTextFormat(today, todayFormat);
    m_calendar->setSelectedDate(today);
    m_calendar->setFocus();
}

void CalendarPopup::openBeside(QWidget &clock)
{
    auto *popup = new CalendarPopup(clock);
    popup->resize(popup->sizeHint());
    const QRect clockArea = clock.frameGeometry();
    const QScreen *screen = QGuiApplication::screenAt(clockArea.center());
    if (!screen)
        screen = clock.screen();
    popup->move(placeBeside(clockArea, popup->size(), screen->availableGeometry()));
    popup->show();
}
