#include "art/Artwork.h"
#include "bmp/BmpPlugin.h"
#include "core/Settings.h"
#include "core/TerminationSignals.h"
#include "ui/ClockWindow.h"
#include "ui/FormFont.h"
#include "ui/Languages.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    importBmpPlugin(); // every BMP the clock shows goes through the project's own reader
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setWindowIcon(Artwork::programIcon());
    // The clock is a tool window, which Qt never counts as a last window; a closed dialog must not
    // end the program either. The program ends when the clock window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    installFormFontSubstitutes();
    installTranslations(app, QLocale::system());

    Settings settings;
    ClockWindow window(settings);
    TerminationSignals termination;
    QObject::connect(&window, &ClockWindow::closed, &app, &QCoreApplication::quit);
    QObject::connect(&termination, &TerminationSignals::received, &window, &QWidget::close);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, &ClockWindow::saveSettings);

    window.show();
    return app.exec();
}
