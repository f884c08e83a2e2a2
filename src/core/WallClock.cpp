#include "core/WallClock.h"

#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#endif

#ifdef Q_OS_LINUX
namespace {

// Arms `timer` at a time no wall clock reaches, asking to be told when the wall clock is set.
bool armSetWatch(int timer)
{
    // 2200-01-01: far beyond any clock's life, and far from where nanoseconds overflow.
    itimerspec never{};
    never.it_value.tv_sec = 7258118400;
    return ::timerfd_settime(timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) == 0;
}

} // namespace
#endif

WallClock::WallClock(QObject *parent)
    : QObject(parent)
{
    // A coarse timer armed to the next second can fire before the second changes.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &WallClock::due);

#ifdef Q_OS_LINUX
    // Without the watch the clock still keeps time; a set clock then shows at the next wake-up.
    m_setWatch = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_setWatch < 0)
        return;
    if (!armSetWatch(m_setWatch)) {
        ::close(m_setWatch);
        m_setWatch = -1;
        return;
    }
    m_setNotifier = new QSocketNotifier(m_setWatch, QSocketNotifier::Read, this);
    m_setNotifier->setEnabled(false); // until a wake-up is asked for
    connect(m_setNotifier, &QSocketNotifier::activated, this, &WallClock::readSetWatch);
#endif
}

WallClock::~WallClock()
{
#ifdef Q_OS_LINUX
    // The notifier goes before its descriptor.
    delete m_setNotifier;
    if (m_setWatch >= 0)
        ::close(m_setWatch);
#endif
}

QTime WallClock::now() const
{
    return QTime::currentTime();
}

void WallClock::wakeIn(int milliseconds)
{
    m_timer.start(milliseconds);
    if (m_setNotifier)
        m_setNotifier->setEnabled(true);
}

void WallClock::stop()
{
    m_timer.stop();
    if (m_setNotifier)
        m_setNotifier->setEnabled(false);
}

void WallClock::readSetWatch()
{
#ifdef Q_OS_LINUX
    std::uint64_t expirations = 0;
    if (::read(m_setWatch, &expirations, sizeof expirations) < 0 && errno == ECANCELED) {
        armSetWatch(m_setWatch);
        emit due();
        return;
    }
    if (expirations != 0) {
        // A time that should never come has come (a clock far off, or one faked): watching on
        // could wake the clock without end, so the timer alone keeps it from now on.
        m_setNotifier->setEnabled(false);
        m_setNotifier->deleteLater();
        m_setNotifier = nullptr;
    }
#endif
}
