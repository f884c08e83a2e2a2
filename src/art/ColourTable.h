#pragma once

#include "art/ColourValue.h"

#include <QString>

#include <array>
#include <optional>

// The eighteen colours that the hands and the built-in dials come in. An entry's position is
// its colour index: the number of its radio button (less one) in both colour dialogs and of its dial
// dial in the built-in strip. The captions are the Japanese source texts; colourCaption shows them
// translated.
struct ColourEntry
{
    const char *caption; // UTF-8
    ColourValue value;
};

inline constexpr std::array<ColourEntry, 18> ColourTable = {{
    {QT_TRANSLATE_NOOP("ColourTable", "白色"), 0xFFFFFF},
    {QT_TRANSLATE_NOOP("ColourTable", "青色"), 0xFF0000},
    {QT_TRANSLATE_NOOP("ColourTable", "赤色"), 0x0000FF},
    {QT_TRANSLATE_NOOP("ColourTable", "緑色"), 0x008000},
    {QT_TRANSLATE_NOOP("ColourTable", "黄色"), 0x00FFFF},
    {QT_TRANSLATE_NOOP("ColourTable", "黒色"), 0x000000},
    {QT_TRANSLATE_NOOP("ColourTable", "空色"), 0xFFFF00},
    {QT_TRANSLATE_NOOP("ColourTable", "灰色(暗)"), 0x808080},
    {QT_TRANSLATE_NOOP("ColourTable", "灰色"), 0x808080},
    {QT_TRANSLATE_NOOP("ColourTable", "灰色(明)"), 0xC0C0C0},
    {QT_TRANSLATE_NOOP("ColourTable", "濃緑色"), 0x00FF00},
    {QT_TRANSLATE_NOOP("ColourTable", "栗色"), 0x000080},
    {QT_TRANSLATE_NOOP("ColourTable", "濃紺色"), 0x800000},
    {QT_TRANSLATE_NOOP("ColourTable", "黄緑色"), 0x008080},
    {QT_TRANSLATE_NOOP("ColourTable", "紫色"), 0x800080},
    {QT_TRANSLATE_NOOP("ColourTable", "銀色"), 0xC0C0C0},
    {QT_TRANSLATE_NOOP("ColourTable", "暗青緑色"), 0x808000},
    {QT_TRANSLATE_NOOP("ColourTable", "赤紫色"), 0xFF00FF},
}};

// The colour value of index 0 to 17.
ColourValue colourOfIndex(qint32 index);

// The caption of index 0 to 17 in the language of the translators installed.
QString colourCaption(qint32 index);

// The index whose value equals all 32 bits of `value`; where two entries share a value, the later
// one (0x808080 gives 8, 0xC0C0C0 gives 15). None for a value in no entry.
std::optional<qint32> indexOfColour(ColourValue value);
