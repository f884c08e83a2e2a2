#pragma once

// Autostart is the clock's XDG autostart entry, which desktops read at login to start the clock:
// $XDG_CONFIG_HOME/autostart/com.kestrune.Velmora.desktop (~/.config when XDG_CONFIG_HOME is unset).
// The entry is there or not; its being there is the setting, so no copy is kept in the clock's
// own store.

#include <QCoreApplication>
#include <QString>

class Autostart
{
    Q_DECLARE_TR_FUNCTIONS(Autostart)

public:
    static QString fileName();
    static bool isEnabled();
    // Writes the entry (whole or not at all) or removes it. Returns false when that fails, with
    // a line for the user in `error`.
    static bool setEnabled(bool enabled, QString *error = nullptr);
};
