#pragma once

#include "core/Settings.h"

#include <QStringList>

#include <optional>

// Reads stored text as a signed 32-bit integer: leading blanks, then decimal with an optional sign,
// or "$" (or "0x"/"0X") and up to 32 bits of hexadecimal, the high bit making it negative. Anything
// else, trailing blanks included, gives no value.
std::optional<qint32> parseStoredInteger(const QString &stored);

// The per-user store: the file of QSettings("Kestrune", "0021") in the user's folder, group "Locate"
// for the 22 values that always were, group "Display" for how the window sits on the desktop, every
// value held as text.
namespace SettingsStore {

// The 22 stored names, in the order of the load and of the save.
QStringList names();
// The names of the section [Display], in the order of the load and of the save.
QStringList displayNames();

// The largest store read or written. The clock writes a few hundred bytes, and under 30 KiB with
// every path as long as Linux allows; the lines of other programs are kept as they were. Qt reads a typed value
// ("@Variant(...)") anywhere in the file before it can be told from text, and one nested in itself recursively: under a
// megabyte of such nesting overflows the stack.
inline constexpr qint64 MaxFileBytes = 64 * 1024;

// The lock that a running clock holds beside the store, so that two clocks never share it.
QString clockLockFileName();

// Reads every value, taking the default where one is absent or malformed. A value is the text of
// its line, commas included. Returns one message for each value that is stored as something other
// than text; that value takes its default too. A
// store that exists but is not a regular file (a FIFO, a device, a folder), or is larger than
// MaxFileBytes, is not opened: every value takes its default, and the one message says so.
QStringList load(Settings &settings);

enum class SaveFailure {
    WriteFailed,     // the file or its folder could not be written
    NotARegularFile, // the store is a FIFO, a device, a folder or a link to one: nothing is written
    TooLarge,        // the store is, or with the clock's values would be, larger than MaxFileBytes:
                     // nothing is written
};

// Writes the section [Display], then all 22 values, last in the section [Locate], and keeps every other line of the
// store as it was. The new file takes the old one's place only when all of it is written: on failure the old store is
// unchanged, and save returns false, puts the store's file name in `failedFile` and the reason in `failure`.
bool save(const Settings &settings, QString *failedFile = nullptr, SaveFailure *failure = nullptr);

} // namespace SettingsStore
