#pragma once

#include "core/DisplayChange.h"
#include "core/Settings.h"

#include <array>

// The values of the store's section [Display], in the order of the load and of the save: how each
// is named, which setting holds it, which field of a change asks for it, and which values the
// command line and a second start may ask for. The one list of these names.
struct DisplayValue
{
    const char *name;
    qint32 Settings::*setting;
    std::optional<qint32> DisplayChange::*change;
    bool (*accepts)(qint32 value);
};

inline constexpr std::array<DisplayValue, 8> DisplayValues{{
    {"Size", &Settings::sizePercent, &DisplayChange::sizePercent, &Settings::isSize},
    {"Shape", &Settings::shape, &DisplayChange::shape, &Settings::isOnOff},
    {"Opacity", &Settings::opacityPercent, &DisplayChange::opacityPercent, &Settings::isOpacity},
    {"Below", &Settings::below, &DisplayChange::below, &Settings::isOnOff},
    {"ClickThrough", &Settings::clickThrough, &DisplayChange::clickThrough, &Settings::isOnOff},
    {"FaceOpacity", &Settings::faceOpacityPercent, &DisplayChange::faceOpacityPercent, &Settings::isOpacity},
    {"KeepShape", &Settings::keepShape, &DisplayChange::keepShape, &Settings::isOnOff},
    {"Smooth", &Settings::smooth, &DisplayChange::smooth, &Settings::isOnOff},
}};
