#include "app/CommandLine.h"
#include "app/Languages.h"
#include "app/Platform.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "art/Artwork.h"
#include "bmp/BmpPlugin.h"
#include "core/SettingsKeeper.h"
#include "core/SettingsStore.h"
#include "core/WallClock.h"
#include "ui/Clock.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLocale>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <unistd.h>

namespace {

void printLine(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Ends the process without tearing Qt down. The settings are saved by then; what Qt would do on
// the way out costs seconds for nothing: the destruction of its font database starts fontconfig,
// which a clock that draws no text never needed, and it reads every font on the system.
[[noreturn]] void endProcess(int status, SingleInstance &instance)
{
    instance.release();
    std::fflush(stdout);
    std::fflush(stderr);
    // A thread stuck in a file system that stopped answering holds the process back until it
    // answers: the kernel can't interrupt a FUSE call its server has taken. Closing every file
    // first ends what a user and a session see of the clock now: its window, the display
    // connection, its lock and its socket.
    ::close_range(3, ~0U, 0);
    std::_Exit(status);
}

// Calls `react` with the receiver whenever `watched` (the application: any object) gets an event
// of `type`, before the event goes on.
class EventWatch : public QObject
{
public:
    EventWatch(QObject *watched, QEvent::Type type, std::function<void(QObject *receiver)> react)
        : m_type(type)
        , m_react(std::move(react))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == m_type)
            m_react(receiver);
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QObject *)> m_react;
};

} // namespace

int main(int argc, char *argv[])
{
    // Qt names the window's class on X11 after the application, and its app id on Wayland after
    // the desktop entry: both are the id that the desktop entry has, so that desktops match the
    // clock's window to its entry. No display name: Qt would add it to every window's title, and
    // the dialogs' titles are exactly their own.
    QApplication::setApplicationName(QString::fromLatin1(VELMORA_APP_ID));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(VELMORA_APP_ID));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    if (const QByteArray platform = choosePlatform(QProcessEnvironment::systemEnvironment()); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // Qt's shared-memory image transport makes a round trip to the X server before each frame,
    // which wakes the clock and Qt's X thread once more every second. For windows this small,
    // sending the few pixels that change over the socket costs less: measured side by side, a third
    // of the wake-ups and about a tenth less CPU. A choice of the user's own stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    CommandLine commandLine;
    {
        // Read before QApplication, which can't start without a display.
        QCoreApplication core(argc, argv);
        installTranslations(core, QLocale::system());
        if (const std::optional<int> status = commandLine.process(QCoreApplication::arguments()))
            return *status;
    }
    if (commandLine.helpAllRequested())
        commandLine.showHelpAll(argv[0]);

    QApplication app(argc, argv);
    commandLine.releaseDisplay(); // Qt has its own connection to the X server now
    // The HEIF reader is a plugin that Qt loads on the first HEIF or AVIF picture, not at start.
    QCoreApplication::addLibraryPath(pluginFolder(QCoreApplication::applicationDirPath()));
    importBmpPlugin(); // every BMP the clock shows goes through the project's own reader
    QApplication::setWindowIcon(Artwork::programIcon());
    // The clock is a tool window, which Qt never counts as a last window; a closed dialog must not
    // end the program either. The program ends when the clock window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    installTranslations(app, QLocale::system());

    // One clock per user: two would overwrite each other's settings.
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                            SettingsStore::clockLockFileName());
    instance.askToResetPosition(commandLine.resetPosition());
    // A change asked for on the command line goes to the clock that runs; without one, it is this
    // clock's to make.
    const DisplayChange &displayChange = commandLine.displayChange();
    const auto print = [](const char *text, const QString &argument) {
        printLine(QCoreApplication::translate("main", text).arg(argument));
    };
    switch (instance.claim(std::chrono::seconds(5), displayChange)) {
    case SingleInstance::Claim::OtherChanged:
        endProcess(0, instance);
    case SingleInstance::Claim::OtherNotSaved:
        print(QT_TRANSLATE_NOOP("main", "velmora: 時計に変更を反映しました。%1"), instance.answerReason());
        endProcess(1, instance);
    case SingleInstance::Claim::OtherRefused:
        // As an argument the command line refuses.
        printLine(QStringLiteral("velmora: %1").arg(instance.answerReason()));
        endProcess(CommandLine::BadArguments, instance);
    case SingleInstance::Claim::OtherRaised:
        printLine(QCoreApplication::translate("main", "Velmora は既に起動しています。そちらを前面に出しました。"));
        endProcess(0, instance);
    case SingleInstance::Claim::OtherNotRaised:
        printLine(QCoreApplication::translate("main", "Velmora は既に起動していますが、前面に出せませんでした。"));
        endProcess(1, instance);
    case SingleInstance::Claim::OtherSilent:
        print(QT_TRANSLATE_NOOP("main", "velmora: %1 二つ目の時計は起動しません。"), instance.problem());
        endProcess(1, instance);
    case SingleInstance::Claim::Unguarded:
        // Nothing would tell a later start that this clock runs, and two clocks overwrite each
        // other's settings.
        print(QT_TRANSLATE_NOOP("main", "velmora: %1 時計が既に起動しているかを確かめられないため、起動しません。"),
              instance.problem());
        endProcess(1, instance);
    case SingleInstance::Claim::Unlocked:
        print(QT_TRANSLATE_NOOP("main", "velmora: %1 ロックを使わずに起動します。"), instance.problem());
        break;
    case SingleInstance::Claim::Unreachable:
        print(QT_TRANSLATE_NOOP("main", "velmora: %1 後から起動した velmora は、この時計に依頼を伝えられません。"),
              instance.problem());
        break;
    case SingleInstance::Claim::Claimed:
        break;
    }

    // Everything that can end the clock is connected before the load, which may ask a question.
    SettingsKeeper keeper;
    WallClock wallClock;
    Clock clock(keeper, wallClock);
    instance.setChangeHandler([&keeper](const DisplayChange &change) {
        const SettingsKeeper::SaveResult saved = keeper.update(
            [&change](Settings &settings) { change.applyTo(settings); });
        return SingleInstance::ChangeOutcome{saved.saved, saved.saved ? QString() : saved.reason()};
    });
    QObject::connect(&instance, &SingleInstance::raiseRequested, &clock, [&clock, &instance] {
        clock.bringToFront([&instance](bool shown) { instance.answerRaise(shown); });
    });
    // --reset-position given to a later start.
    QObject::connect(&instance, &SingleInstance::resetPositionRequested, &clock, &Clock::resetPosition);
    TerminationSignals termination;
    // The settings are saved by then.
    QObject::connect(&clock, &Clock::closed, &clock, [&instance] { endProcess(0, instance); });
    QObject::connect(&termination, &TerminationSignals::received, &clock, &Clock::endSession);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &clock, &Clock::saveForSession);
    // The session manager ends the program with a quit event, which closes every window: it ends
    // the session as a signal does, so that a failed save never waits on a message box.
    const EventWatch sessionEnd(&app, QEvent::Quit, [&clock](QObject *) { clock.endSession(); });
    // The dialogs offer no minimise button, but a window manager may minimise them all the same
    // (openbox does, and takes the clock, which is off the task bar, along): a dialog comes back
    // at once, and with it the clock.
    const EventWatch noMinimisedDialog(&app, QEvent::WindowStateChange, [](QObject *receiver) {
        auto *dialog = qobject_cast<QDialog *>(receiver);
        if (dialog && dialog->isVisible() && dialog->isMinimized())
            QTimer::singleShot(0, dialog, &QWidget::showNormal);
    });

    clock.start(displayChange, commandLine.resetPosition());
    endProcess(QApplication::exec(), instance);
}
