#pragma once

#include <QString>
#include <QtGlobal>

// The settings and one-shot flags that the clock window and its dialogs share. Writers set a field
// and raise RedrawRequest; the tick notices the flag and redraws. On-off values are integers, not
// booleans: a stored 2 must survive a run untouched, and each reader tests for 1 or for not 0.
struct TClockSettings
{
    qint32 CenterX = 0;
    qint32 CenterY = 0;
    qint32 Moji = 0;
    qint32 MColor = 0;
    qint32 ColorX = 0;
    qint32 Files = 0;
    QString File[7]; // File[1] to File[6]; slot 0 is unused so that indexes match the store names
    qint32 G_Size = 0;
    qint32 NoPrint = 0;
    qint32 Center = 0;
    qint32 FormStyle = 0;
    qint32 Sec_Print = 0;
    qint32 SecToggled = 0;
    qint32 RedrawRequest = 0;
    qint32 MissingPrompted = 0;
    qint32 O_Moji = 0;
    qint32 O_Moji_Num = 0;
    QString O_Moji_File;
    qint32 O_Moji_Mask = 0;

    // The picture entry numbered `index`, or nullptr outside 1 to 6 (a stored Files above 6 would
    // otherwise lead the picture index past the last entry).
    QString *pictureEntry(qint32 index);
};

extern TClockSettings ClockSettings;
