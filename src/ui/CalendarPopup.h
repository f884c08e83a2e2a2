#pragma once

#include <QFrame>

class QCalendarWidget;

// A month calendar that opens beside the clock, on today's month with today marked, in the user's
// locale (the first day of the week, the names of months and days). It is a popup: Esc or a click
// anywhere else closes it, and it is deleted then, so that nothing of it is kept while it is closed.
class CalendarPopup : public QFrame
{
    Q_OBJECT

public:
    // Opens a calendar beside `clock` (the clock's window), wholly on the screen that holds the
    // clock: to its right if there is room, else to its left, else below, else above. It is the
    // clock's child, and goes when it closes or with the clock.
    static void openBeside(QWidget &clock);

private:
    explicit CalendarPopup(QWidget &clock);

    QCalendarWidget *m_calendar;
};
