#pragma once

// CommandLine reads the program's arguments before any window can be made, so that --help and
// --version work without a display. Qt's own options (-platform, -display, -session …) are
// accepted and left for QApplication, which reads them again.

#include "core/DisplayChange.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    // Exit statuses besides 0: no display to show the clock on, the autostart entry not changed,
    // or the help or version not written; and arguments not understood.
    static constexpr int Failure = 1;
    static constexpr int BadArguments = 2;

    // Reads `arguments` (the program's name first). Returns the status to exit with when the
    // program ends here, having printed what was asked for (help, the version, an error, or that
    // there is no display); nothing when it goes on: to start the clock, or to show the help with
    // Qt's options (helpAllRequested()).
    std::optional<int> process(const QStringList &arguments);

    // --help-all: Qt knows its options only while a QApplication exists, so this help is shown by
    // showHelpAll() once the QCoreApplication that process() ran under is gone.
    bool helpAllRequested() const { return m_helpAll; }
    // Makes a QApplication that needs no display, prints the help with Qt's options and exits.
    [[noreturn]] void showHelpAll(char *programName);

    // The clock starts in the top-left corner of the primary screen, not at its stored place.
    bool resetPosition() const { return m_resetPosition; }
    // How the clock is to sit on the desktop and look (--size, --shape, --opacity, --below,
    // --click-through, --face-opacity, --keep-shape, --smooth): sent to a clock that runs, or
    // applied at start.
    const DisplayChange &displayChange() const { return m_displayChange; }
    // Closes the display check's connection to the X server, once Qt has its own.
    void releaseDisplay() { m_displayConnection.reset(); }

private:
    QCommandLineParser m_parser;
    bool m_helpAll = false;
    bool m_resetPosition = false;
    DisplayChange m_displayChange;
    std::shared_ptr<void> m_displayConnection;
};
