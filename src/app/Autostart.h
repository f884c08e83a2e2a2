#pragma once

// Autostart is the clock's XDG autostart entry, which desktops read at login to start the clock:
// $XDG_CONFIG_HOME/autostart/com.kestrune.Velmora.desktop (~/.config when XDG_CONFIG_HOME is unset).
// The entry is there or not; its being there is the setting, so no copy is kept in the clock's
// own store. It runs the program that wrote it, by its absolute path: a clock run from a build
// folder or a second install starts itself at login, not whatever `velmora` is on the PATH.

#include <QCoreApplication>
#include <QString>

class Autostart
{
    Q_DECLARE_TR_FUNCTIONS(Autostart)

public:
    enum class State {
        Off,     // no entry, or one that the desktop is told to skip
        On,      // an entry whose program is there to start
        Stranded // an entry whose program is gone (moved, removed, or a deleted build)
    };

    static QString fileName();
    static State state();
    static bool isEnabled() { return state() == State::On; }
    // Writes the entry for `program` (whole or not at all) or removes it. Returns false when that
    // fails, with a line for the user in `error`.
    static bool setEnabled(bool enabled, QString *error = nullptr,
                           const QString &program = QCoreApplication::applicationFilePath());
};
