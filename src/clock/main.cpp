#include "art/Artwork.h"
#include "clock/FormFont.h"
#include "clock/MainForm.h"
#include "clock/TerminationSignals.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    // The clock is a tool window, which Qt never counts as a last window; a closed dialog must not
    // end the program either. The program ends when the clock window closes.
    QApplication::setWindowIcon(Artwork::programIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    installFormFontSubstitutes();

    TForm1 form;
    TerminationSignals termination;
    QObject::connect(&form, &TForm1::closed, &app, &QCoreApplication::quit);
    QObject::connect(&termination, &TerminationSignals::received, &form, &QWidget::close);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, &TForm1::FormCloseQuery);

    form.show();
    return app.exec();
}
