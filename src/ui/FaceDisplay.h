#pragma once

#include <QPointer>
#include <QWidget>

class QImage;
class QScreen;

// A window that shows one image, the clock's face, which its owner keeps and draws at the face's
// ratio: the window's device-pixel ratio times the face's scale (a clock of twice the size is drawn
// as at twice the ratio). Qt paints it: a change is put on the screen at once and only where it is,
// an uncovered window is painted from the kept face, and a move to a screen of another ratio is
// told (faceRatioChanged) so that the owner draws the face again for it.
class FaceDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit FaceDisplay(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // `face` must outlive the display; its device-pixel ratio says how it maps onto the window.
    void setFace(const QImage *face) { m_face = face; }
    // Puts the `changed` area of the face (device pixels) on the screen now.
    void showChanged(const QRect &changed);
    // Logical pixels of the window to a logical pixel of the face (a clock of twice the size has 2).
    void setFaceScale(qreal scale);
    // Device pixels of the face to a logical pixel of the face: what the owner draws it at.
    qreal faceRatio() const { return devicePixelRatioF() * m_faceScale; }

signals:
    // The face's ratio is no longer the one it was drawn at: faceRatio() is the new one.
    void faceRatioChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Follows the screen the window is on, whose ratio may change under it.
    void watchScreen(QScreen *screen);
    void checkDevicePixelRatio();

    const QImage *m_face = nullptr;
    qreal m_faceScale = 1;
    QPointer<QScreen> m_watchedScreen;
};
