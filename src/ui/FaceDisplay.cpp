#include "ui/FaceDisplay.h"

#include "core/ScreenPlace.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

FaceDisplay::FaceDisplay(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Every paint covers what it is asked to with the face, which is opaque.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FaceDisplay::setFaceScale(qreal scale)
{
    m_faceScale = scale;
    checkDevicePixelRatio();
}

void FaceDisplay::showChanged(const QRect &changed)
{
    // Painted now rather than at a posted request, so that a tick costs one wake-up.
    if (m_face && !changed.isEmpty())
        repaint(ScreenPlace::logicalPixels(changed, m_face->devicePixelRatio() / m_faceScale));
}

void FaceDisplay::paintEvent(QPaintEvent *)
{
    if (!m_face)
        return;
    QPainter painter(this);
    // The face's device pixels are the window's, one to one, at any scale.
    painter.drawImage(QRectF(rect()), *m_face, QRectF(m_face->rect()));
}

void FaceDisplay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The native window exists from the first show on.
    connect(windowHandle(), &QWindow::screenChanged, this, &FaceDisplay::watchScreen, Qt::UniqueConnection);
    if (windowHandle()->screen() != m_watchedScreen)
        watchScreen(windowHandle()->screen());
}

void FaceDisplay::watchScreen(QScreen *screen)
{
    if (m_watchedScreen)
        disconnect(m_watchedScreen, nullptr, this, nullptr);
    m_watchedScreen = screen;
    if (screen) {
        // Queued, so that Qt has taken in the new resolution before the window asks for its ratio.
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &FaceDisplay::checkDevicePixelRatio,
                Qt::QueuedConnection);
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, &FaceDisplay::checkDevicePixelRatio,
                Qt::QueuedConnection);
    }
    checkDevicePixelRatio();
}

void FaceDisplay::checkDevicePixelRatio()
{
    // Before the first draw there is nothing to draw again: the first draw is at the right ratio.
    if (m_face && !m_face->isNull() && m_face->devicePixelRatio() != faceRatio())
        emit faceRatioChanged();
}
