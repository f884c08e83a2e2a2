// The benchmark's eyes: watches a program's window from outside, as another X client, and prints
// what it saw, one fact per line, in milliseconds. scripts/bench runs it; it knows nothing of the
// clock but its window's title.
//
//   benchprobe photo WIDTH HEIGHT VARIANT
//       a deterministic photo-like picture, as binary PPM on standard output
//   benchprobe launch --title T [--hands RRGGBB] [--picture] [--timeout MS] -- PROGRAM [ARGS...]
//       starts PROGRAM and prints "pid N", then "window 0xID MS" when a window titled T is viewable,
//       "hands MS" when a pixel of the hand colour shows, "picture MS" when the top-left corner
//       shows a photo (neither white nor black), each counted from the exec or "never"; then
//       "watching done", and when the program ends "ended exit N" or "ended signal N" (before
//       "watching done" if it ended while watched: the probe stops looking then)
//   benchprobe find --title T [--timeout MS]
//       prints "window 0xID" when a window titled T is viewable, or "window never"
//   benchprobe change --window ID [--ping MS] [--timeout MS] [--after MS] -- TRIGGER [ARGS...]
//       runs TRIGGER (a double-click, say) and prints "changed MS" when the window's top-left
//       corner changes colour, counted from the end of TRIGGER; pings the window meanwhile and
//       prints the round trips ("stall ...")
//   benchprobe ping --window ID --duration MS [--ping MS]
//       only the pings

#include "Photo.h"
#include "Pinger.h"
#include "XDisplay.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Options
{
    std::string title;
    std::optional<uint32_t> hands;
    bool picture = false;
    xcb_window_t window = 0;
    std::chrono::milliseconds timeout = 10000ms;
    std::chrono::milliseconds after = 1000ms;
    std::chrono::milliseconds duration = 3000ms;
    std::chrono::microseconds ping = 5000us;
    std::chrono::microseconds interval = 2000us;
    std::vector<char *> command;
};

[[noreturn]] void usage(const char *problem)
{
    std::fprintf(stderr, "benchprobe: %s (see the top of tools/benchprobe/main.cpp)\n", problem);
    std::exit(2);
}

Options parse(int argc, char **argv, int first)
{
    Options options;
    for (int i = first; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--") {
            options.command.assign(argv + i + 1, argv + argc);
            break;
        }
        if (name == "--picture") {
            options.picture = true;
            continue;
        }
        if (i + 1 >= argc)
            usage("an option lacks its value");
        const char *value = argv[++i];
        const auto milliseconds = [value] { return std::chrono::milliseconds(std::atoll(value)); };
        const auto microseconds = [value] { return std::chrono::microseconds(std::llround(std::atof(value) * 1000)); };
        if (name == "--title")
            options.title = value;
        else if (name == "--hands")
            options.hands = uint32_t(std::strtoul(value, nullptr, 16));
        else if (name == "--window")
            options.window = xcb_window_t(std::strtoul(value, nullptr, 0));
        else if (name == "--timeout")
            options.timeout = milliseconds();
        else if (name == "--after")
            options.after = milliseconds();
        else if (name == "--duration")
            options.duration = milliseconds();
        else if (name == "--ping")
            options.ping = microseconds();
        else if (name == "--interval")
            options.interval = microseconds();
        else
            usage("unknown option");
    }
    return options;
}

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// printf's own checking of the format against its arguments, at every call.
[[gnu::format(printf, 1, 2)]] void say(const char *format, ...)
{
    va_list values;
    va_start(values, format);
    std::vprintf(format, values);
    va_end(values);
    std::fflush(stdout);
}

pid_t start(const std::vector<char *> &command, bool quiet)
{
    std::vector<char *> arguments = command;
    arguments.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (quiet)
            dup2(STDERR_FILENO, STDOUT_FILENO); // keep the probe's own output to its facts
        execvp(arguments[0], arguments.data());
        std::perror(arguments[0]);
        _exit(127);
    }
    return pid;
}

// A photo's corner is neither the white face nor the black of a window not yet drawn.
bool showsPhoto(const Frame &frame)
{
    const Colour corner = frame.mean(4, 4, 8);
    const auto between = [](double value) { return value >= 25 && value <= 230; };
    return between(corner.r) && between(corner.g) && between(corner.b);
}

bool differs(const Colour &a, const Colour &b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
}

void reportRoundTrips(const Pinger &pinger)
{
    const std::vector<double> trips = pinger.roundTrips();
    if (trips.empty()) {
        say("stall none\n");
        return;
    }
    const auto percentile = [&trips](double p) {
        return trips[std::min(trips.size() - 1, size_t(p / 100 * double(trips.size())))];
    };
    say("stall max %.1f p50 %.1f p99 %.1f pings %zu unanswered %d\n", trips.back(), percentile(50), percentile(99),
        trips.size(), pinger.unanswered());
}

// The program's end, if it has ended: how it ended, said as "ended exit N" or "ended signal N".
class Ending
{
public:
    explicit Ending(pid_t pid)
        : m_pid(pid)
    {}

    bool check(int flags = WNOHANG)
    {
        int status = 0;
        if (!m_said && waitpid(m_pid, &status, flags) == m_pid) {
            if (WIFSIGNALED(status))
                say("ended signal %d\n", WTERMSIG(status));
            else
                say("ended exit %d\n", WEXITSTATUS(status));
            m_said = true;
        }
        return m_said;
    }

private:
    pid_t m_pid;
    bool m_said = false;
};

int launch(const Options &options)
{
    if (options.title.empty() || options.command.empty())
        usage("launch needs --title and a program");
    XDisplay display;
    const Clock::time_point exec = Clock::now();
    const Clock::time_point deadline = exec + options.timeout;
    const pid_t pid = start(options.command, true);
    say("pid %d\n", int(pid));
    Ending ending(pid);

    std::optional<xcb_window_t> window;
    while (!window && Clock::now() < deadline && !ending.check()) {
        window = display.findViewable(options.title);
        if (!window)
            std::this_thread::sleep_for(options.interval);
    }
    if (!window) {
        say("window never\n");
    } else {
        say("window 0x%x %.1f\n", unsigned(*window), since(exec));
        std::optional<double> hands, picture;
        const bool wantsHands = options.hands.has_value();
        while ((wantsHands && !hands) || (options.picture && !picture)) {
            if (Clock::now() >= deadline || ending.check())
                break;
            if (const std::optional<Frame> frame = display.grab(*window)) {
                if (wantsHands && !hands && frame->contains(*options.hands, 24)) {
                    hands = since(exec);
                    say("hands %.1f\n", *hands);
                }
                if (options.picture && !picture && showsPhoto(*frame)) {
                    picture = since(exec);
                    say("picture %.1f\n", *picture);
                }
            }
            std::this_thread::sleep_for(options.interval);
        }
        if (wantsHands && !hands)
            say("hands never\n");
        if (options.picture && !picture)
            say("picture never\n");
    }
    say("watching done\n");
    ending.check(0);
    return 0;
}

int find(const Options &options)
{
    if (options.title.empty())
        usage("find needs --title");
    XDisplay display;
    const Clock::time_point deadline = Clock::now() + options.timeout;
    std::optional<xcb_window_t> window = display.findViewable(options.title);
    while (!window && Clock::now() < deadline) {
        std::this_thread::sleep_for(options.interval);
        window = display.findViewable(options.title);
    }
    if (window)
        say("window 0x%x\n", unsigned(*window));
    else
        say("window never\n");
    return 0;
}

int change(const Options &options)
{
    if (!options.window || options.command.empty())
        usage("change needs --window and a trigger");
    XDisplay display;
    const std::optional<Frame> before = display.grab(options.window);
    if (!before)
        usage("the window is not viewable");
    const Colour reference = before->mean(4, 4, 8);

    Pinger pinger(display, options.window, options.ping);
    pinger.runUntil(Clock::now() + 200ms); // how the window answers before anything happens

    const pid_t trigger = start(options.command, true);
    int status = 0;
    while (waitpid(trigger, &status, WNOHANG) == 0)
        pinger.pump(Clock::now() + 1ms);
    const Clock::time_point triggered = Clock::now();

    std::optional<double> changed;
    Clock::time_point nextLook = triggered;
    while (!changed && Clock::now() < triggered + options.timeout) {
        pinger.pump(nextLook);
        if (Clock::now() < nextLook)
            continue;
        nextLook += options.interval;
        const std::optional<Frame> frame = display.grab(options.window);
        if (frame && differs(frame->mean(4, 4, 8), reference))
            changed = since(triggered);
    }
    if (changed) {
        say("changed %.1f\n", *changed);
        pinger.runUntil(Clock::now() + options.after); // the ticks that follow the change
    } else {
        say("changed never\n");
    }
    pinger.finish(2000ms);
    reportRoundTrips(pinger);
    return 0;
}

int ping(const Options &options)
{
    if (!options.window)
        usage("ping needs --window");
    XDisplay display;
    Pinger pinger(display, options.window, options.ping);
    pinger.runUntil(Clock::now() + options.duration);
    pinger.finish(2000ms);
    reportRoundTrips(pinger);
    return 0;
}

int photo(int argc, char **argv)
{
    if (argc != 5)
        usage("photo takes WIDTH HEIGHT VARIANT");
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if (width <= 0 || height <= 0)
        usage("a photo needs a size");
    writePhoto(stdout, width, height, std::atoi(argv[4]));
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        usage("say what to do");
    const std::string what = argv[1];
    try {
        if (what == "photo")
            return photo(argc, argv);
        const Options options = parse(argc, argv, 2);
        if (what == "launch")
            return launch(options);
        if (what == "find")
            return find(options);
        if (what == "change")
            return change(options);
        if (what == "ping")
            return ping(options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "benchprobe: %s\n", error.what());
        return 1;
    }
    usage("unknown command");
}
