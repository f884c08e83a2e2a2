#include "clock/MainForm.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

// A plain copy of equal-sized rectangles: the source pixels replace the target's.
void copyRect(QImage &target, const QRect &to, const QImage &source, const QRect &from)
{
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(to, source, from);
}

// Transparent parts of a picture show the white face, as the blank background would.
QImage opaqueOnWhite(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    return opaque;
}

} // namespace

QPoint handEnd(qint32 value, int length, QPoint centre)
{
    constexpr long double pi = std::numbers::pi_v<long double>;
    const qint32 degrees = qint32(quint32(value) * 360u); // formed as a 32-bit integer
    const long double theta = static_cast<long double>(degrees) / 60 * pi / 180 - pi / 2;
    // rint rounds halves to the even neighbour in the default rounding mode.
    const int x = int(std::rint(std::cos(theta) * length)) + centre.x();
    const int y = int(std::rint(std::sin(theta) * length)) + centre.y();
    return {x, y};
}

bool TForm1::DrawClock()
{
    QImage &surface = Image2.bitmap;
    const QRect whole(0, 0, CanvasImage::Side, CanvasImage::Side);
    const QRect client = rect();

    if (ClockSettings.Files == 0) {
        copyRect(surface, whole, Image1.bitmap, whole);
    } else {
        if (currentPictureExists()) {
            if (!loadPicture(*ClockSettings.pictureEntry(PicIndex)))
                return false;
        } else {
            // The file vanished since the tick looked: say so, offer the list, and go on with the
            // picture last loaded.
            QMessageBox::information(nullptr, QStringLiteral("確認"),
                                     QStringLiteral("指定されたファイルが存在しません。"));
            N3Click();
        }
        const QImage &picture = Image3.bitmap;

        if (ClockSettings.G_Size == 1) {
            if (picture.isNull())
                Image4.bitmap = CanvasImage::whiteBitmap();
            else
                Image4.bitmap = picture.scaled(CanvasImage::Side, CanvasImage::Side,
                                               Qt::IgnoreAspectRatio, Qt::FastTransformation);
            copyRect(surface, client, Image4.bitmap, whole);
        } else {
            copyRect(surface, whole, Image1.bitmap, whole);
            if (ClockSettings.Center == 1) {
                // Integer division truncates toward zero, as the placement of odd sizes relies on.
                const int dx = (picture.width() - client.width()) / 2;
                const int dy = (picture.height() - client.height()) / 2;
                copyRect(surface, client, picture, client.translated(dx, dy));
            } else {
                copyRect(surface, picture.rect(), picture, picture.rect());
            }
        }
    }

    if (ClockSettings.NoPrint == 0) {
        if (ClockSettings.Moji == 1) {
            if (ClockSettings.O_Moji == 1)
                ImageList2.draw(surface, ClockSettings.O_Moji_Num);
            else
                ImageList1.draw(surface, ClockSettings.MColor);
        }
        if (ClockSettings.Sec_Print == 0)
            DrawHand(Sec, 45, 1);
        DrawHand(Min, 40, 2);
        DrawHand(Hour * 5 + Min / 12, 30, 2);
    }

    update();
    emit clockDrawn();
    return true;
}

void TForm1::DrawHand(qint32 value, int length, int width)
{
    const QPoint centre(ClockSettings.CenterX, ClockSettings.CenterY);
    const QPoint end = handEnd(value, length, centre);
    Image2.penWidth = width;

    QPainter painter(&Image2.bitmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(toQColor(Image2.penColor), Image2.penWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(centre, end);
}

bool TForm1::loadPicture(const QString &path)
{
    const FileIdentity file = FileIdentity::of(path);
    if (file == m_loadedPicture && !Image3.bitmap.isNull())
        return true; // the same file as last time: no need to decode it again

    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        reportUnreadablePicture(file, reader.errorString());
        return false;
    }
    Image3.bitmap = opaqueOnWhite(picture);
    m_loadedPicture = file;
    m_reportedPicture = {};
    return true;
}

void TForm1::reportUnreadablePicture(const FileIdentity &file, const QString &reason)
{
    // Told once per version of the file, and never while an earlier report is still open: the tick
    // tries the draw again every second.
    if (m_reportShowing || file == m_reportedPicture)
        return;
    m_reportedPicture = file;
    m_reportShowing = true;
    QMessageBox::warning(nullptr, QStringLiteral("Velmora"),
                         QStringLiteral("画像ファイルを読み込めません。\n%1\n%2")
                             .arg(QDir::toNativeSeparators(file.path), reason));
    m_reportShowing = false;
}
