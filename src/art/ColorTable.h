#pragma once

#include "art/ColorValue.h"

#include <QString>

#include <array>
#include <optional>

// The eighteen colours that the hands and the built-in dial faces come in. An entry's position is
// its colour index: the number of its radio button (less one) in both colour dialogs and of its dial
// face in the built-in strip. The captions are the Japanese source texts; ColorCaption shows them
// translated.
struct ColorEntry
{
    const char *caption; // UTF-8
    ColorValue value;
};

inline constexpr std::array<ColorEntry, 18> ColorTable = {{
    {QT_TRANSLATE_NOOP("ColorTable", "白色"), 0xFFFFFF},
    {QT_TRANSLATE_NOOP("ColorTable", "青色"), 0xFF0000},
    {QT_TRANSLATE_NOOP("ColorTable", "赤色"), 0x0000FF},
    {QT_TRANSLATE_NOOP("ColorTable", "緑色"), 0x008000},
    {QT_TRANSLATE_NOOP("ColorTable", "黄色"), 0x00FFFF},
    {QT_TRANSLATE_NOOP("ColorTable", "黒色"), 0x000000},
    {QT_TRANSLATE_NOOP("ColorTable", "空色"), 0xFFFF00},
    {QT_TRANSLATE_NOOP("ColorTable", "灰色(暗)"), 0x808080},
    {QT_TRANSLATE_NOOP("ColorTable", "灰色"), 0x808080},
    {QT_TRANSLATE_NOOP("ColorTable", "灰色(明)"), 0xC0C0C0},
    {QT_TRANSLATE_NOOP("ColorTable", "濃緑色"), 0x00FF00},
    {QT_TRANSLATE_NOOP("ColorTable", "栗色"), 0x000080},
    {QT_TRANSLATE_NOOP("ColorTable", "濃紺色"), 0x800000},
    {QT_TRANSLATE_NOOP("ColorTable", "黄緑色"), 0x008080},
    {QT_TRANSLATE_NOOP("ColorTable", "紫色"), 0x800080},
    {QT_TRANSLATE_NOOP("ColorTable", "銀色"), 0xC0C0C0},
    {QT_TRANSLATE_NOOP("ColorTable", "暗青緑色"), 0x808000},
    {QT_TRANSLATE_NOOP("ColorTable", "赤紫色"), 0xFF00FF},
}};

// The colour value of index 0 to 17.
ColorValue ColorOfIndex(qint32 index);

// The caption of index 0 to 17 in the language of the translators installed.
QString ColorCaption(qint32 index);

// The index whose value equals all 32 bits of `value`; where two entries share a value, the later
// one (0x808080 gives 8, 0xC0C0C0 gives 15). None for a value in no entry.
std::optional<qint32> IndexOfColor(ColorValue value);
