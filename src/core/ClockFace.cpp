#include "core/ClockFace.h"

#include <QPainter>

#include <algorithm>
#include <utility>

ClockFace::ClockFace()
    : m_image(ClockRenderer::Side, ClockRenderer::Side, QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
}

void ClockFace::restore(const QImage &background, const ClockRenderer::Hand &hand)
{
    // Only the pixels the hand covered, not the rectangle around it: at a large size that
    // rectangle is most of the face, and copying it each second cost more than the hand.
    for (const Run &run : runs(hand)) {
        const auto *from = reinterpret_cast<const QRgb *>(background.constScanLine(run.y));
        auto *to = reinterpret_cast<QRgb *>(m_image.scanLine(run.y));
        std::copy(from + run.left, from + run.right, to + run.left);
    }
}

const QList<ClockFace::Run> &ClockFace::runs(const ClockRenderer::Hand &hand)
{
    auto found = m_runs.constFind(hand);
    if (found != m_runs.cend())
        return *found;
    // Drawn once by the painter on a clear face of the same size, so that the line is
    // rasterised exactly as on the face itself, and read back as runs.
    QImage mask(m_image.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        ClockRenderer::drawHands(painter, {hand}, ColourValue(0));
    }
    QList<Run> runs;
    const QRect area = ClockRenderer::handArea(hand) & mask.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            const int left = x;
            while (x <= area.right() && qAlpha(row[x]) != 0)
                ++x;
            runs.append({y, left, x});
        }
    }
    if (m_runs.size() >= 4096) // never reached by a clock's hands; a bound all the same
        m_runs.clear();
    return *m_runs.insert(hand, runs);
}

void ClockFace::stamp(const ClockRenderer::Hand &hand, ColourValue colour)
{
    // What the painter writes for an opaque colour on a face of Format_RGB32, or of
    // Format_ARGB32_Premultiplied, where the desktop shows through the face but not the hands.
    const QRgb pixel = toQColour(colour).rgb();
    for (const Run &run : runs(hand)) {
        auto *row = reinterpret_cast<QRgb *>(m_image.scanLine(run.y));
        std::fill(row + run.left, row + run.right, pixel);
    }
}

QRect ClockFace::draw(const QImage &background, const Settings &settings, ClockRenderer::ClockTime time)
{
    const qreal ratio = background.devicePixelRatio();
    const ClockRenderer::Hands hands = ClockRenderer::hands(settings, time, ratio);
    QRect changed;
    const bool whole = background.cacheKey() != m_background || settings.handColour != m_colour;
    if (whole) {
        Q_ASSERT(background.format() == QImage::Format_RGB32
                 || background.format() == QImage::Format_ARGB32_Premultiplied);
        m_image = background.copy();
        changed = m_image.rect();
    } else {
        // A hand that moved away is taken off at once; the hands drawn below cover the rest.
        for (const ClockRenderer::Hand &hand : std::as_const(m_hands)) {
            if (!hands.contains(hand)) {
                changed |= ClockRenderer::handArea(hand);
                restore(background, hand);
            }
        }
        for (const ClockRenderer::Hand &hand : hands) {
            if (!m_hands.contains(hand))
                changed |= ClockRenderer::handArea(hand);
        }
        changed &= m_image.rect();
        if (changed.isEmpty())
            return {};
    }
    m_background = background.cacheKey();
    m_colour = settings.handColour;
    m_hands = hands;

    if (std::any_of(hands.begin(), hands.end(), [](const ClockRenderer::Hand &hand) { return hand.smooth; })) {
        // A smoothed hand blends into what is under it, and drawn twice it would blend twice: every
        // pixel a hand covers is put back, and all of them are drawn again in order. Unclipped,
        // each is drawn exactly as on the whole face.
        if (!whole) {
            for (const ClockRenderer::Hand &hand : hands)
                restore(background, hand);
        }
        ClockRenderer::drawHands(m_image, hands, settings.handColour);
        return changed;
    }

    // A hand is drawn again wherever the background may have been restored over it: a hand that
    // stayed and lies outside the changed rectangle is on the face already. Each is drawn whole, as
    // in a whole draw; one that stayed changes no pixel by being drawn again.
    for (const ClockRenderer::Hand &hand : hands) {
        if (ClockRenderer::handArea(hand).intersects(changed))
            stamp(hand, settings.handColour);
    }
    return changed;
}
