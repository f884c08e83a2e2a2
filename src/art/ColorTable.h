#pragma once

#include "art/ColorValue.h"

#include <QStringView>

#include <array>
#include <optional>

// The eighteen colours that the hands and the built-in dial faces come in. An entry's position is
// its colour index: the number of its radio button (less one) in both colour dialogs and of its dial
// face in the built-in strip.
struct ColorEntry
{
    QStringView caption;
    ColorValue value;
};

inline constexpr std::array<ColorEntry, 18> ColorTable = {{
    {u"白色", 0xFFFFFF},
    {u"青色", 0xFF0000},
    {u"赤色", 0x0000FF},
    {u"緑色", 0x008000},
    {u"黄色", 0x00FFFF},
    {u"黒色", 0x000000},
    {u"空色", 0xFFFF00},
    {u"灰色(暗)", 0x808080},
    {u"灰色", 0x808080},
    {u"灰色(明)", 0xC0C0C0},
    {u"濃緑色", 0x00FF00},
    {u"栗色", 0x000080},
    {u"濃紺色", 0x800000},
    {u"黄緑色", 0x008080},
    {u"紫色", 0x800080},
    {u"銀色", 0xC0C0C0},
    {u"暗青緑色", 0x808000},
    {u"赤紫色", 0xFF00FF},
}};

// The colour value of index 0 to 17.
ColorValue ColorOfIndex(qint32 index);

// The index whose value equals all 32 bits of `value`; where two entries share a value, the later
// one (0x808080 gives 8, 0xC0C0C0 gives 15). None for a value in no entry.
std::optional<qint32> IndexOfColor(ColorValue value);
