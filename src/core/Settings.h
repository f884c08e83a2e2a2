#pragma once

#include "art/ColourValue.h"
#include "core/PictureRows.h"

#include <QString>

#include <array>

// What the options dialog decides: each option on or off.
struct DisplayOptions
{
    bool fitPicture = false;
    bool showDial = false;
    bool sameColour = false;
    bool hideHandsAndDial = false;
    bool centrePicture = false;
    bool stayOnTop = false;
    bool hideSecondHand = false;
    bool useOriginalDial = false;
};

// Every setting the clock keeps between runs, with the defaults of a first start. The application
// owns one; the store maps each field to its stored name (SettingsStore.cpp).
//
// On-off values are integers, not booleans: the clock writes only 0 and 1, but a stored 2 must
// survive a run untouched, and each reader tests for 1 or for not 0 as its use requires.
struct Settings
{
    qint32 windowLeft = 0;
    qint32 windowTop = 0;
    ColourValue handColour = 0; // black
    qint32 dialColourIndex = 5; // the black numerals
    qint32 fitPicture = 0;      // squeeze the picture to the window
    qint32 showDial = 0;
    qint32 sameColour = 0; // hands and dial take one colour
    qint32 hideHandsAndDial = 0;
    qint32 centrePicture = 0;
    qint32 stayOnTop = 0;
    qint32 hideSecondHand = 0;
    qint32 pictureCount = 0;      // pictures 1 to pictureCount are in use
    PictureRows pictures;         // picture 1 first; a full path or empty
    qint32 useOriginalDial = 0;   // a dial of marks (or the user's) instead of numerals
    qint32 originalDialIndex = 1; // 0 to 2 built in, 3 the user's own dial
    QString userDialFile;
    qint32 userDialMask = 0; // the user's dial's transparent colour: 0 black, 1 white

    // How the window sits on the desktop. A stored value out of range counts as the default and is
    // kept as it was stored; the functions below say what each value means.
    qint32 sizePercent = 100; // 50 to 400
    qint32 shape = 0;         // 0 square, 1 round
    qint32 opacityPercent = 100;
    qint32 below = 0; // 1: below other windows, unless stayOnTop is on
    qint32 clickThrough = 0;
    qint32 faceOpacityPercent = 100; // the face's alone, the hands staying opaque
    qint32 keepShape = 0;            // 1: a fitted picture keeps its proportions, cropped to fill the face
    qint32 smooth = 0;               // 1: the hands are drawn smoothed

    static constexpr std::array<qint32, 4> Sizes{100, 150, 200, 300}; // what the menu offers
    static constexpr qint32 LeastSize = 50;
    static constexpr qint32 MostSize = 400;
    static constexpr qint32 SizeStep = 10;                             // a notch of the wheel
    static constexpr std::array<qint32, 4> Opacities{100, 80, 60, 40}; // what the menu offers
    static constexpr qint32 LeastOpacity = 20;
    static constexpr std::array<qint32, 5> FaceOpacities{100, 80, 60, 40, 20}; // what the menu offers

    // The values the clock offers, and takes from the command line and a second start.
    static bool isSize(qint32 percent) { return percent >= LeastSize && percent <= MostSize; }
    static bool isOpacity(qint32 percent) { return percent >= LeastOpacity && percent <= 100; }
    static bool isOnOff(qint32 value) { return value == 0 || value == 1; }

    qint32 shownSizePercent() const;
    bool isRound() const { return shape == 1; }
    qint32 shownOpacityPercent() const;
    bool isStayOnTop() const { return stayOnTop != 0; }
    // Stay-on-top wins when a store has both: only a choice in the menu clears the other.
    bool isBelow() const { return below == 1 && stayOnTop == 0; }
    bool isClickThrough() const { return clickThrough == 1; }
    bool isKeepShape() const { return keepShape == 1; }
    bool isSmooth() const { return smooth == 1; }
    // The side of the window in logical pixels.
    int windowSide() const;
    qint32 shownFaceOpacityPercent() const { return isOpacity(faceOpacityPercent) ? faceOpacityPercent : 100; }
    // The size `notches` turns of the wheel make of `percent`: the next multiples of SizeStep up
    // (or down, for a negative count), within LeastSize and MostSize.
    static qint32 wheeledSize(qint32 percent, int notches);

    bool operator==(const Settings &) const = default;

    // Picture `number` (1 to MaxPictures), or nullptr outside that range: a stored count above
    // MaxPictures must not lead anything past the last picture.
    const QString *picture(qint32 number) const;
    QString *picture(qint32 number);

    // The rows of the picture list, confirmed: the count follows the last filled row.
    void setPictures(const PictureRows &rows);

    // A hand colour chosen by its entry in the colour table (`colour` is that entry's value). While
    // hands and dial share one colour, the dial follows.
    void applyHandColour(ColourValue colour, qint32 index);
    // A dial colour chosen by its index; while hands and dial share one colour, the hands follow.
    void applyDialColour(qint32 index);
    // The options as confirmed. Turning on the shared colour gives the dial the hands' colour where
    // the table has it.
    void applyOptions(const DisplayOptions &options);
    // Keeping the clock below other windows and keeping it on top exclude each other.
    void setStayOnTop(bool on);
    void setBelow(bool on);
};
