/*
 * Holds the shared settings object and bounds-checks lookups of picture entries.
 */
#include "clock/ClockSettings.h"

TClockSettings ClockSettings;

QString *TClockSettings::pictureEntry(qint32 index)
{
    return index >= 1 && index <= 6 ? &File[index] : nullptr;
}
