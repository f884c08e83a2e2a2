/*
 * Measures how long a window takes to return numbered messages, sent to it and received back
 * through the root window. The work happens in pump(), which takes in waiting events, sends a ping
 * if one is due, sleeps until something arrives or time is up, and takes in events again;
 * runUntil() and finish() repeat it. A ping stays in m_sent until its answer moves its duration to
 * m_answered. Call finish() before roundTrips(), because it sets the moment up to which unanswered
 * pings are counted.
 */
#include "Pinger.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

Pinger::Pinger(XDisplay &display, xcb_window_t window, std::chrono::microseconds interval)
    : m_display(display)
    , m_window(window)
    , m_interval(interval)
    , m_pinging(interval.count() > 0)
    , m_protocols(display.atom("WM_PROTOCOLS"))
    , m_ping(display.atom("_NET_WM_PING"))
    , m_due(Clock::now())
{
    // The answer is sent to the root window. The window-manager convention names its substructure
    // masks; Qt sends it with the structure mask, so the probe listens for both.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(display.connection(), display.root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(display.connection());
}

void Pinger::send(Clock::time_point now)
{
    xcb_client_message_event_t message;
    // The event goes out as raw bytes, so the data words not set below must be zero.
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = m_window;
    message.type = m_protocols;
    message.data.data32[0] = m_ping;
    message.data.data32[1] = m_next; // the "timestamp" comes back unchanged: it numbers the ping
    message.data.data32[2] = m_window;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(m_display.connection(), 0, m_window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&message));
    // Without the flush the ping could sit in xcb's buffer while pump() sleeps, and that delay
    // would count against the window.
    xcb_flush(m_display.connection());
    m_sent.emplace(m_next++, now);
}

void Pinger::take(Clock::time_point now)
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_display.connection())) {
        // The top bit marks an event made by another client's send request, as the answers are, so
        // it is masked off.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (message->type == m_protocols && message->data.data32[0] == m_ping
                && message->data.data32[2] == m_window) {
                const auto sent = m_sent.find(message->data.data32[1]);
                // A number no longer in the map, such as a second copy of an answer, is ignored.
                if (sent != m_sent.end()) {
                    m_answered.push_back(millisecondsBetween(sent->second, now));
                    m_sent.erase(sent);
                }
            }
        }
        std::free(event);
    }
}

void Pinger::pump(Clock::time_point until)
{
    Clock::time_point now = Clock::now();
    take(now);
    if (m_pinging && now >= m_due) {
        send(now);
        // Counting from the due time keeps the rhythm: with a 5 ms interval, a ping due at 100 and
        // sent at 101 is followed by one due at 105.
        m_due += m_interval;
        if (m_due < now)
            m_due = now + m_interval; // the probe itself was late: don't send a burst
    }
    const Clock::time_point wake = m_pinging ? std::min(until, m_due) : until;
    // A time already past gives a zero wait, so ppoll only checks and returns.
    const auto wait = std::max(Clock::duration::zero(), wake - now);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds);
    const timespec timeout{time_t(seconds.count()), long(nanoseconds.count())};
    pollfd descriptor{m_display.fileDescriptor(), POLLIN, 0};
    ::ppoll(&descriptor, 1, &timeout, nullptr);
    // The clock is read afresh, since `now` dates from before the sleep and would make trips too
    // short.
    take(Clock::now());
}

void Pinger::runUntil(Clock::time_point until)
{
    while (Clock::now() < until)
        pump(until);
}

void Pinger::finish(std::chrono::milliseconds grace)
{
    // Must come first: pump() would otherwise keep adding to m_sent, which the loop waits to see
    // empty.
    m_pinging = false;
    const Clock::time_point until = Clock::now() + grace;
    while (!m_sent.empty() && Clock::now() < until)
        pump(until);
    m_finishedAt = Clock::now();
}

std::vector<double> Pinger::roundTrips() const
{
    std::vector<double> trips = m_answered;
    for (const auto &[number, sent] : m_sent)
        trips.push_back(millisecondsBetween(sent, m_finishedAt));
    // The report reads the maximum from the back and percentiles by index, so the order matters.
    std::sort(trips.begin(), trips.end());
    return trips;
}
