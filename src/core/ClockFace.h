#pragma once

#include "core/ClockRenderer.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>

// The face a window shows, kept from one draw to the next. A new second moves the second hand
// and seldom anything else, so only the pixels under the hands that moved are put back from the
// background, and only the rectangle where they were and now are is reported changed: little
// memory to touch each second, however large the face, and little for the window to send to the
// display. Smoothed hands blend into what is under them: under every hand the background is put
// back, and all are drawn again in order.
class ClockFace
{
public:
    ClockFace(); // white until the first draw

    // Draws the clock at `time` over `background` (Format_RGB32, as ClockRenderer::background
    // draws it, or Format_ARGB32_Premultiplied as ClockRenderer::seeThrough makes it, carrying the
    // device-pixel ratio) and returns the area that changed in device
    // pixels: empty when nothing did, all of the face when the background or the hands' colour
    // changed. The image is always the one that ClockRenderer::withHands draws.
    QRect draw(const QImage &background, const Settings &settings, ClockRenderer::ClockTime time);

    const QImage &image() const { return m_image; }

private:
    // A run of pixels of one row, [left, right), that a hand covers.
    struct Run
    {
        int y;
        int left;
        int right;
    };

    // Puts back the pixels of `background` that `hand` covers.
    void restore(const QImage &background, const ClockRenderer::Hand &hand);
    // Sets the pixels that `hand` covers to `colour`.
    void stamp(const ClockRenderer::Hand &hand, ColourValue colour);
    // The pixels that `hand` covers, found once for each place.
    const QList<Run> &runs(const ClockRenderer::Hand &hand);

    QImage m_image;
    qint64 m_background = 0; // the cache key of the background drawn over
    ColourValue m_colour = 0;
    ClockRenderer::Hands m_hands;
    // The pixels of each hand met so far, as Qt's raster engine draws the line: a hand seen
    // before is set without a painter. Hands fall on a few hundred places at most.
    QHash<ClockRenderer::Hand, QList<Run>> m_runs;
};
