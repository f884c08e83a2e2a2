#pragma once

#include <QColor>
#include <QtGlobal>

// A colour as the store and the dialogs know it: 0x00BBGGRR, red in the lowest byte. All 32 bits
// are kept, so a stored value goes back to the store unchanged; only the low 24 bits are drawn.
using ColourValue = qint32;

inline QColor toQColour(ColourValue value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
