#pragma once

#include <QRect>

#include <array>

// Where each mark stands on the built-in dials, from twelve o'clock on. tools/artgen draws the
// pixel map of each name (tools/art) in its box; the round face moves each box's pixels as one.
namespace DialLayout {

struct Mark
{
    const char *map;
    QRect box; // on the 128 × 128 dial, the map's size
};
using Marks = std::array<Mark, 12>;

// The numerals, the same on each of the eighteen coloured dials.
inline constexpr Marks numerals{{
    {"XII", QRect(57, 2, 14, 13)},
    {"I", QRect(86, 10, 5, 13)},
    {"II", QRect(108, 26, 9, 13)},
    {"III", QRect(115, 57, 11, 13)},
    {"IV", QRect(106, 89, 13, 13)},
    {"V", QRect(83, 106, 11, 13)},
    {"VI", QRect(57, 113, 14, 13)},
    {"VII", QRect(33, 105, 14, 13)},
    {"VIII", QRect(9, 89, 14, 13)},
    {"IX", QRect(3, 58, 12, 13)},
    {"X", QRect(12, 26, 11, 13)},
    {"XI", QRect(33, 10, 12, 13)},
}};

// The three dials of marks.
inline constexpr std::array<Marks, 3> originals{{
    {{
        {"disc-lit", QRect(61, 5, 7, 7)},
        {"disc-lit", QRect(93, 13, 7, 7)},
        {"disc-lit", QRect(109, 37, 7, 7)},
        {"disc-lit", QRect(117, 61, 7, 7)},
        {"disc-lit", QRect(109, 85, 7, 7)},
        {"disc-lit", QRect(93, 109, 7, 7)},
        {"disc-lit", QRect(61, 117, 7, 7)},
        {"disc-lit", QRect(29, 109, 7, 7)},
        {"disc-lit", QRect(13, 85, 7, 7)},
        {"disc-lit", QRect(5, 61, 7, 7)},
        {"disc-lit", QRect(13, 37, 7, 7)},
        {"disc-lit", QRect(29, 13, 7, 7)},
    }},
    {{
        {"bar-upright", QRect(60, 0, 8, 16)},
        {"disc", QRect(85, 13, 7, 7)},
        {"disc", QRect(109, 37, 7, 7)},
        {"bar-lying", QRect(112, 60, 16, 8)},
        {"disc", QRect(109, 85, 7, 7)},
        {"disc", QRect(85, 109, 7, 7)},
        {"bar-upright", QRect(60, 112, 8, 16)},
        {"disc", QRect(37, 109, 7, 7)},
        {"disc", QRect(13, 85, 7, 7)},
        {"bar-lying", QRect(0, 60, 16, 8)},
        {"disc", QRect(13, 37, 7, 7)},
        {"disc", QRect(37, 13, 7, 7)},
    }},
    {{
        {"flower", QRect(58, 2, 13, 13)},
        {"ring", QRect(85, 13, 7, 7)},
        {"ring", QRect(109, 37, 7, 7)},
        {"flower", QRect(114, 57, 13, 13)},
        {"ring", QRect(109, 85, 7, 7)},
        {"ring", QRect(85, 109, 7, 7)},
        {"flower", QRect(57, 114, 13, 13)},
        {"ring", QRect(37, 109, 7, 7)},
        {"ring", QRect(13, 85, 7, 7)},
        {"flower", QRect(2, 58, 13, 13)},
        {"ring", QRect(13, 37, 7, 7)},
        {"ring", QRect(37, 13, 7, 7)},
    }},
}};

} // namespace DialLayout
