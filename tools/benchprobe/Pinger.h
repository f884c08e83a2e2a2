#pragma once

// Measures how quickly a window's GUI thread answers. A window that lists _NET_WM_PING answers a
// ping sent to it by sending the message back to the root window, from the thread that handles its
// events; a ping that waits shows that thread busy.

#include "XDisplay.h"

#include <chrono>
#include <map>
#include <vector>

using Clock = std::chrono::steady_clock;

class Pinger
{
public:
    Pinger(XDisplay &display, xcb_window_t window, std::chrono::microseconds interval);

    // Sends a ping when one is due, takes in every answer that has come, and waits at most until
    // `until` or the next ping, whichever is sooner.
    void pump(Clock::time_point until);
    // Lets pings go on until `until` (pinging stops if the interval is zero), taking in answers.
    void runUntil(Clock::time_point until);
    // Stops pinging, and waits at most `grace` for the answers still owed.
    void finish(std::chrono::milliseconds grace);

    // Round trips in milliseconds; a ping never answered counts as the time it waited.
    std::vector<double> roundTrips() const;
    int unanswered() const { return int(m_sent.size()); }

private:
    void send(Clock::time_point now);
    void take(Clock::time_point now);

    XDisplay &m_display;
    xcb_window_t m_window;
    std::chrono::microseconds m_interval;
    bool m_pinging;
    xcb_atom_t m_protocols;
    xcb_atom_t m_ping;
    uint32_t m_next = 1;
    Clock::time_point m_due;
    std::map<uint32_t, Clock::time_point> m_sent;
    std::vector<double> m_answered;
    Clock::time_point m_finishedAt;
};
