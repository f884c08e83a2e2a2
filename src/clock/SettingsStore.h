#pragma once

#include "art/ColorValue.h"
#include "clock/ClockSettings.h"

#include <QStringList>

#include <optional>

// The three stored values that live in the clock window rather than in ClockSettings.
struct WindowValues
{
    qint32 Left = 0;
    qint32 Top = 0;
    ColorValue Color = 0;
};

// Reads stored text as a signed 32-bit integer: leading blanks, then decimal with an optional sign,
// or "$" (or "0x"/"0X") and up to 32 bits of hexadecimal, the high bit making it negative. Anything
// else, trailing blanks included, gives no value.
std::optional<qint32> parseStoredInteger(const QString &text);

// The per-user store: QSettings("Kestrune", "0021"), group "Locate", every value held as text.
namespace SettingsStore {

// The 22 stored names, in the order of the load and of the save.
QStringList names();

// Reads every value, taking the default where one is absent or malformed. Returns one message for
// each value that is stored as something other than text; that value takes its default too.
QStringList load(TClockSettings &settings, WindowValues &window);

// Writes all 22 values. On failure returns false and puts the store's file name in `failedFile`.
bool save(const TClockSettings &settings, const WindowValues &window, QString *failedFile = nullptr);

} // namespace SettingsStore
