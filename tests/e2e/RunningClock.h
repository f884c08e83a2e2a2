#pragma once

// The real program, started on the X server of run-under-xvfb with a store and a time of the
// test's choosing, and what a user sees of it: its window, its dialogs and the store it leaves.

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <optional>
#include <utility>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Where the X server has a window's client area, on the screen.
inline QRect windowGeometry(const QString &window)
{
    const QString info = run("xwininfo", {"-id", window});
    const auto number = [&info](const QString &label) {
        const qsizetype at = info.indexOf(label);
        return at < 0 ? -1 : info.mid(at + label.size()).section('\n', 0, 0).trimmed().toInt();
    };
    return {number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"), number("Height:")};
}

QString xdotool(const QStringList &arguments)
{
    return run("xdotool", arguments);
}

// Waits for the window manager that run-under-xvfb starts beside the test.
bool waitForWindowManager()
{
    QElapsedTimer waited;
    waited.start();
    while (!run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id")) {
        if (waited.elapsed() > 10000)
            return false;
        QTest::qWait(100);
    }
    return true;
}

// Keys that reach an entry of the clock's menu up from its last one, 終了: the keyboard skips the
// separators. Then バージョン, カレンダー, 表示 and ログイン時に起動 come before オプション.
const QStringList ToOptions{"Up", "Up", "Up", "Up", "Up", "Up"};
const QStringList ToDisplay{"Up", "Up", "Up", "Up"};
// In 表示, Right opens the submenu on its first entry; クリックを透過 is the fifth.
const QStringList ToClickThrough = ToDisplay + QStringList{"Right", "Down", "Down", "Down", "Down"};

class RunningClock
{
public:
    explicit RunningClock(const QByteArray &storeLines)
    {
        QDir().mkpath(m_dir.filePath("Kestrune"));
        QFile store(storeFile());
        store.open(QIODevice::WriteOnly);
        store.write("[Locate]\n" + storeLines);
    }

    ~RunningClock()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString storeFile() const { return m_dir.filePath("Kestrune/0021.conf"); }
    QString pid() const { return QString::number(m_process.processId()); }

    bool start(const QString &time, const QStringList &moreEnvironment = {})
    {
        return launch(time, moreEnvironment) && waitForClock();
    }

    // Starts the program as start() does, on a wall clock that setWallClockBy() can set forward or
    // back while the program runs, as a user, NTP or a resume from suspend does. The program's
    // clock is the real one plus whole seconds read from a file at every call, so it is started
    // just after a real second begins: its clock then reads `time` and a few milliseconds.
    bool startOnSettableClock(QTime time, const QStringList &moreEnvironment = {})
    {
        QTest::qSleep(int(1002 - QDateTime::currentMSecsSinceEpoch() % 1000));
        m_clockOffset = QDateTime(QDate(2026, 12, 15), time, Qt::UTC).toSecsSinceEpoch()
            - QDateTime::currentSecsSinceEpoch();
        return writeClockOffset() && start({}, moreEnvironment);
    }

    bool setWallClockBy(qint64 seconds)
    {
        *m_clockOffset += seconds;
        return writeClockOffset();
    }

    // What the program's clock reads now, in UTC, which is its time zone.
    QDateTime wallClock() const { return QDateTime::currentDateTimeUtc().addSecs(*m_clockOffset); }

    // Starts the program with its clock set to `time` (it runs on from there), with
    // `moreEnvironment` ("NAME=value") added. libfaketime is preloaded into the program itself, so
    // that signals reach it. The runtime folder, where a running clock is found, is the test's own.
    bool launch(const QString &time, const QStringList &moreEnvironment = {})
    {
        const QStringList faketime = QDir("/usr/lib")
                                         .entryList({"*-linux-gnu*"}, QDir::Dirs)
                                         .replaceInStrings(QRegularExpression("^(.*)$"),
                                                           "/usr/lib/\\1/faketime/libfaketime.so.1");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &library : faketime) {
            if (QFile::exists(library))
                environment.insert("LD_PRELOAD", library);
        }
        if (m_clockOffset) {
            // FAKETIME would take the place of the file.
            environment.remove("FAKETIME");
            environment.insert("FAKETIME_TIMESTAMP_FILE", clockFile());
            environment.insert("FAKETIME_NO_CACHE", "1");
        } else {
            environment.insert("FAKETIME", "@2026-12-15 " + time);
        }
        environment.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        environment.insert("XDG_CONFIG_HOME", m_dir.path());
        const QString runtime = m_dir.filePath("runtime");
        if (!QDir().mkpath(runtime)
            || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("TZ", "UTC");
        environment.remove("QT_QPA_PLATFORM");
        for (const QString &setting : moreEnvironment)
            environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
        if (!environment.contains("LD_PRELOAD"))
            return false;
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(keepErrors ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
        if (childSetup)
            m_process.setChildProcessModifier(childSetup);
        m_process.start(qEnvironmentVariable("VELMORA"), {});
        return m_process.waitForStarted();
    }

    // Waits for the clock's window.
    bool waitForClock()
    {
        // A clock started again may get the window id of the one before it.
        window.clear();
        // A first start on a busy machine is slow; a tray icon of the program may show first.
        window = waitForWindow("Velmora", 30000, true);
        return !window.isEmpty();
    }

    // Waits for a window of the program titled `title` other than the clock, and returns it. Unless
    // `titled`, any window of the program will do: xdotool takes a window that meets either
    // condition, and the dialog of a FIFO found at start is only found so.
    QString waitForWindow(const QString &title, int milliseconds = 5000, bool titled = false) const
    {
        QStringList search{"search", "--onlyvisible", "--pid", pid(), "--name", "^" + title + "$"};
        if (titled)
            search.insert(1, "--all");
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < milliseconds) {
            QStringList found = xdotool(search).split('\n', Qt::SkipEmptyParts);
            found.removeAll(window);
            if (!found.isEmpty())
                return found.first();
            QTest::qWait(100);
        }
        return {};
    }

    // Starts the program once more beside the running one, as a user would, with `arguments`, and
    // waits for it to end.
    std::pair<int, QString> startAgain(const QStringList &arguments = {}) const
    {
        QProcess again;
        again.setProcessEnvironment(m_process.processEnvironment());
        again.start(qEnvironmentVariable("VELMORA"), arguments);
        if (!again.waitForFinished(10000) || again.exitStatus() != QProcess::NormalExit)
            return {-1, {}};
        return {again.exitCode(), QString::fromLocal8Bit(again.readAllStandardError())};
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // What the program has written to its standard error so far (when keepErrors was set).
    QString errors()
    {
        m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_errors;
    }

    // The status the program ended with by itself within `milliseconds`; nothing while it runs.
    std::optional<int> waitForEnd(int milliseconds)
    {
        if (!m_process.waitForFinished(milliseconds) || m_process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return m_process.exitCode();
    }

    bool waitForExit()
    {
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

    void signal(int signalNumber) { ::kill(pid_t(m_process.processId()), signalNumber); }

    bool killAtOnce()
    {
        signal(SIGKILL);
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::CrashExit;
    }

    QRect geometry() const { return windowGeometry(window); }

    QString property(const QString &name) const { return run("xprop", {"-id", window, name}); }

    QImage face() const
    {
        const QRect where = geometry();
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, where.x(), where.y(), where.width(), where.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // Waits until the face shows `colour` at `point`.
    bool waitForPixel(QPoint point, QRgb colour) const
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            if (face().pixel(point) == colour)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    void clickFace(QPoint at, const QStringList &click) const
    {
        const QRect where = geometry();
        xdotool(QStringList{"mousemove", QString::number(where.x() + at.x()), QString::number(where.y() + at.y())}
                + click);
    }

    // Drags the face from `at` by `by` screen pixels in small steps `stepMs` apart, as a hand does,
    // resting `restMs` halfway; the window manager takes over after the first few pixels.
    void drag(QPoint at, QPoint by, int stepMs = 30, int restMs = 0) const
    {
        const QPoint press = geometry().topLeft() + at;
        clickFace(at, {"mousedown", "1"});
        const int steps = 20;
        for (int step = 1; step <= steps; ++step) {
            QTest::qWait(step == steps / 2 + 1 ? restMs : stepMs);
            const QPoint to = press + by * step / steps;
            xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())});
        }
        QTest::qWait(200);
        xdotool({"mouseup", "1"});
        QTest::qWait(300);
    }

    void quitFromMenu() const
    {
        clickFace({64, 64}, {"click", "3"});
        QTest::qWait(500);
        xdotool({"key", "Up", "Return"}); // the last entry: 終了
    }

    QMap<QString, QString> store() const
    {
        QSettings settings(storeFile(), QSettings::IniFormat);
        settings.beginGroup("Locate");
        QMap<QString, QString> values;
        for (const QString &name : settings.childKeys())
            values.insert(name, settings.value(name).toString());
        return values;
    }

    // Opens an entry of the face's menu with the keys that reach it (the keyboard skips disabled
    // entries and separators), and waits for the dialog titled `title`.
    QString openFromMenu(const QStringList &keys, const QString &title) const
    {
        clickFace({64, 64}, {"click", "3"});
        QTest::qWait(400);
        xdotool(QStringList{"key"} + keys + QStringList{"Return"});
        return waitForWindow(title);
    }

    // Whether a right-click at the face's centre opens a window of the program (its menu), which
    // Escape then closes, as it closes the window manager's menu of a click that went through.
    bool menuOpensOnRightClick() const
    {
        // Away from the clock first, so that no tooltip of its own is counted.
        xdotool({"mousemove", "1023", "767"});
        QTest::qWait(300);
        const qsizetype before = shownWindows();
        clickFace({64, 64}, {"click", "3"});
        QTest::qWait(700);
        const bool opened = shownWindows() > before;
        xdotool({"key", "Escape"});
        QTest::qWait(300);
        return opened;
    }

    // How many windows of the program's own show: a click that goes through the clock opens the
    // window manager's menu instead.
    qsizetype shownWindows() const
    {
        return xdotool({"search", "--all", "--onlyvisible", "--pid", pid(), "--classname", "^velmora$"})
            .split('\n', Qt::SkipEmptyParts)
            .size();
    }

    QString window;
    // Set before launch(): the program's standard error is kept for errors() instead of shown.
    bool keepErrors = false;
    // Set before launch(): run in the program's process before it starts (setrlimit …).
    std::function<void()> childSetup;

private:
    QString clockFile() const { return m_dir.filePath("faketime"); }

    // Replaced in one step: a half-written file would give the program the real time for a moment.
    bool writeClockOffset() const
    {
        QSaveFile file(clockFile());
        return file.open(QIODevice::WriteOnly)
            && file.write((*m_clockOffset >= 0 ? "+" : "") + QByteArray::number(*m_clockOffset)) > 0 && file.commit();
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_errors;
    std::optional<qint64> m_clockOffset; // seconds from the real time, on a settable clock
};

} // namespace
