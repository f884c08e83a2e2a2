/*
 * Holds the rules that tie settings to each other and turn stored values into usable ones. The
 * apply and set methods change fields together, so that a shared colour or an exclusive window
 * position stays consistent. The shown methods replace a value out of range in their answer only,
 * leaving the field as stored.
 */
#include "core/Settings.h"

#include "art/ColourTable.h"
#include "core/ClockRenderer.h"

#include <algorithm>

const QString *Settings::picture(qint32 number) const
{
    return number >= 1 && number <= MaxPictures ? &pictures[std::size_t(number - 1)] : nullptr;
}

QString *Settings::picture(qint32 number)
{
    return const_cast<QString *>(std::as_const(*this).picture(number));
}

void Settings::setPictures(const PictureRows &rows)
{
    pictureCount = lastFilledRow(rows);
    // Rows past the count are emptied, so no earlier path stays behind.
    for (int row = 1; row <= MaxPictures; ++row)
        *picture(row) = row <= pictureCount ? rows[std::size_t(row - 1)] : QString();
}

void Settings::applyHandColour(ColourValue colour, qint32 index)
{
    handColour = colour;
    if (sameColour == 1)
        dialColourIndex = index;
}

void Settings::applyDialColour(qint32 index)
{
    dialColourIndex = index;
    if (sameColour == 1)
        handColour = colourOfIndex(index);
}

void Settings::applyOptions(const DisplayOptions &options)
{
    fitPicture = options.fitPicture ? 1 : 0;
    showDial = options.showDial ? 1 : 0;
    sameColour = options.sameColour ? 1 : 0;
    if (options.sameColour) {
        // A hand colour that the table lacks leaves the dial's colour as it was.
        if (const std::optional<qint32> index = indexOfColour(handColour))
            dialColourIndex = *index;
    }
    hideHandsAndDial = options.hideHandsAndDial ? 1 : 0;
    centrePicture = options.centrePicture ? 1 : 0;
    // Through the setter, so that turning this on also clears `below`.
    setStayOnTop(options.stayOnTop);
    hideSecondHand = options.hideSecondHand ? 1 : 0;
    useOriginalDial = options.useOriginalDial ? 1 : 0;
}

void Settings::setStayOnTop(bool on)
{
    stayOnTop = on ? 1 : 0;
    // Only turning on clears the other; turning off leaves it alone.
    if (on)
        below = 0;
}

void Settings::setBelow(bool on)
{
    below = on ? 1 : 0;
    if (on)
        stayOnTop = 0;
}

qint32 Settings::shownSizePercent() const
{
    return isSize(sizePercent) ? sizePercent : Sizes.front();
}

qint32 Settings::shownOpacityPercent() const
{
    return isOpacity(opacityPercent) ? opacityPercent : 100;
}

int Settings::windowSide() const
{
    return ClockRenderer::Side * shownSizePercent() / 100;
}

qint32 Settings::wheeledSize(qint32 percent, int notches)
{
    // A size between the steps (one given on the command line) goes to the step beside it first.
    const qint64 below = qint64(percent) / SizeStep * SizeStep;
    const qint64 above = below == percent ? below : below + SizeStep;
    // From 105, one notch up is 100 + 10 = 110 and one down is 110 - 10 = 100. The 64-bit sum
    // can't overflow before it is clamped.
    const qint64 size = notches == 0 ? percent : (notches > 0 ? below : above) + qint64(notches) * SizeStep;
    return qint32(std::clamp<qint64>(size, LeastSize, MostSize));
}
