#include "core/ClockFace.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

ClockFace::ClockFace()
    : m_image(ClockRenderer::Side, ClockRenderer::Side, QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
}

void ClockFace::restore(const QImage &background, const QRect &area)
{
    // The same size and format, since the face was copied from this background: a row copy.
    const qsizetype bytesPerPixel = background.depth() / 8;
    const qsizetype offset = area.left() * bytesPerPixel;
    const qsizetype length = area.width() * bytesPerPixel;
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(m_image.scanLine(y) + offset, background.constScanLine(y) + offset, length);
}

void ClockFace::stamp(const ClockRenderer::Hand &hand, ColourValue colour)
{
    auto found = m_runs.constFind(hand);
    if (found == m_runs.cend()) {
        // Drawn once by the painter on a clear face of the same size, so that the line is
        // rasterised exactly as on the face itself, and read back as runs.
        QImage mask(m_image.size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter painter(&mask);
            ClockRenderer::drawHands(painter, {hand}, colour);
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
        found = m_runs.insert(hand, runs);
    }
    // What the painter writes for an opaque colour on a face of Format_RGB32.
    const QRgb pixel = toQColour(colour).rgb();
    for (const Run &run : *found) {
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
        Q_ASSERT(background.format() == QImage::Format_RGB32);
        m_image = background.copy();
        changed = m_image.rect();
    } else {
        for (const ClockRenderer::Hand &hand : m_hands) {
            if (!hands.contains(hand))
                changed |= ClockRenderer::handArea(hand);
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

    if (!whole)
        restore(background, changed);
    // A hand is drawn only where the background was restored over it: a hand that stayed and lies
    // outside that rectangle is on the face already. Each is drawn whole, as in a whole draw; one
    // that stayed changes no pixel by being drawn again.
    for (const ClockRenderer::Hand &hand : hands) {
        if (ClockRenderer::handArea(hand).intersects(changed))
            stamp(hand, settings.handColour);
    }
    return changed;
}
