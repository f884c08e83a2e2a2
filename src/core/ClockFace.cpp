#include "core/ClockFace.h"

#include <QPainter>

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

QRect ClockFace::draw(const QImage &background, const Settings &settings, ClockRenderer::ClockTime time)
{
    const qreal ratio = background.devicePixelRatio();
    const ClockRenderer::Hands hands = ClockRenderer::hands(settings, time, ratio);
    QRect changed; // device pixels
    const bool whole = background.cacheKey() != m_background || settings.handColour != m_colour;
    if (whole) {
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
    // outside that rectangle is on the face already. Lines are drawn unclipped, so that each is
    // rasterised as in a whole draw; one that stayed changes no pixel by being drawn again.
    ClockRenderer::Hands drawn;
    for (const ClockRenderer::Hand &hand : hands) {
        if (ClockRenderer::handArea(hand).intersects(changed))
            drawn.append(hand);
    }
    if (!drawn.isEmpty()) {
        m_image.setDevicePixelRatio(1); // device pixels while drawing
        QPainter painter(&m_image);
        ClockRenderer::drawHands(painter, drawn, settings.handColour);
    }
    m_image.setDevicePixelRatio(ratio);
    return QRectF(QPointF(changed.topLeft()) / ratio, QSizeF(changed.size()) / ratio).toAlignedRect();
}
