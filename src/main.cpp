#include "art/Artwork.h"
#include "bmp/BmpPlugin.h"
#include "core/Settings.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "ui/ClockWindow.h"
#include "app/CommandLine.h"
#include "app/Languages.h"
#include "app/Platform.h"

#include <QApplication>
#include <QLocale>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    if (const QByteArray platform = choosePlatform(QProcessEnvironment::systemEnvironment()); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // Qt's shared-memory image transport makes a round trip to the X server before each frame,
    // which woke the clock and Qt's X thread once more every second while Qt painted it. For
    // windows this small, sending the few pixels that change over the socket costs less: measured
    // side by side, a third of the wake-ups and about a tenth less CPU. It still holds for the
    // dialogs, and for a clock on a screen that can't take the face's pixels directly. A choice of
    // the user's own stands.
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

    QApplication app(argc, argv);
    importBmpPlugin(); // every BMP the clock shows goes through the project's own reader
    QApplication::setWindowIcon(Artwork::programIcon());
    // The clock is a tool window, which Qt never counts as a last window; a closed dialog must not
    // end the program either. The program ends when the clock window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    installTranslations(app, QLocale::system());

    // One clock per user: two would overwrite each other's settings.
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    if (!instance.claim()) {
        std::fprintf(stderr, "%s\n",
                     QCoreApplication::translate("main", "Velmora は既に起動しています。そちらを前面に出しました。")
                         .toLocal8Bit()
                         .constData());
        return 0;
    }

    // Everything that can end the clock is connected before the load, which may open a dialog.
    Settings settings;
    ClockWindow window(settings);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window] {
        window.show();
        window.raise();
        window.activateWindow();
    });
    TerminationSignals termination;
    bool closed = false;
    QObject::connect(&window, &ClockWindow::closed, &app, [&closed] {
        closed = true;
        QCoreApplication::quit();
    });
    QObject::connect(&termination, &TerminationSignals::received, &window, &ClockWindow::endSession);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     &ClockWindow::saveSettingsForSessionEnd);

    window.load();
    if (commandLine.resetPosition())
        window.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    // Closed while a dialog of the load was open: the main loop would never be told to quit.
    if (closed)
        return 0;
    window.show();
    return QApplication::exec();
}
