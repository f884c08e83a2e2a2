#include "core/PictureDecoder.h"

#include "core/PictureKind.h"
#include "core/PictureSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

// Transparent parts of a picture show the white face, as the blank background would.
QImage opaqueOnWhite(QImage picture)
{
    // The picture is this call's own: Qt converts it in place where the formats allow.
    if (!picture.hasAlphaChannel())
        return std::move(picture).convertToFormat(QImage::Format_RGB32);
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    return opaque;
}

// Maps a point of the file's pixels to the upright picture, as Qt applies an orientation: mirror,
// flip, then a quarter turn clockwise.
QTransform uprightTransform(QImageIOHandler::Transformations orientation, QSize fileSize)
{
    QTransform t;
    if (orientation == QImageIOHandler::TransformationRotate270) {
        // A quarter turn anticlockwise.
        return QTransform(0, -1, 1, 0, 0, fileSize.width());
    }
    if (orientation & QImageIOHandler::TransformationMirror)
        t *= QTransform(-1, 0, 0, 1, fileSize.width(), 0);
    if (orientation & QImageIOHandler::TransformationFlip)
        t *= QTransform(1, 0, 0, -1, 0, fileSize.height());
    if (orientation & QImageIOHandler::TransformationRotate90)
        t *= QTransform(0, 1, -1, 0, fileSize.height(), 0);
    return t;
}

// Where a picture of `size` shows on the face: the rectangle of the picture that lands on it, and
// where that rectangle goes.
std::pair<QRect, QPoint> visiblePart(QSize size, PicturePlacement placement, int side)
{
    QPoint offset; // where the picture's (0, 0) lands on the face
    if (placement == PicturePlacement::Centre) {
        // Integer division truncates toward zero, as the placement of odd sizes relies on.
        offset = QPoint(-((size.width() - side) / 2), -((size.height() - side) / 2));
    }
    const QRect shown = QRect(-offset, QSize(side, side)).intersected(QRect(QPoint(), size));
    return {shown, shown.topLeft() + offset};
}

// The largest square in the middle of a picture of `size`: what fill shows of it.
QRect middleSquare(QSize size)
{
    const int side = qMin(size.width(), size.height());
    return {(size.width() - side) / 2, (size.height() - side) / 2, side, side};
}

QString tr(const char *text)
{
    return QCoreApplication::translate("PictureDecoder", text);
}

// The bytes a pixel takes in an image of `format`; four where the reader does not say.
qint64 bytesPerPixel(QImage::Format format)
{
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return 4;
    return qMax(1, QImage::toPixelFormat(format).bitsPerPixel() / 8);
}

} // namespace

namespace PictureDecoder {

PlacedPicture decode(const QString &path, PicturePlacement placement, int side, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    return decode(&file, placement, side, error);
}

PlacedPicture decode(QIODevice *device, PicturePlacement placement, int side, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return PlacedPicture{};
    };
    const auto *file = qobject_cast<const QFile *>(device);
    const QString fileName = file ? file->fileName() : QString();
    const auto kindName = [&](const QByteArray &format) {
        const QString name = PictureKind::recognise(device, fileName).name;
        return name.isEmpty() ? QString::fromLatin1(format).toUpper() : name;
    };

    PictureSource source(device);
    if (!source.canRead())
        return fail(PictureKind::recognise(device, fileName).unreadableMessage());
    const QByteArray format = source.format();
    const QString name = kindName(format);
    const QSize fileSize = source.size();
    const QImageIOHandler::Transformations orientation = source.transformation();
    const QTransform upright = uprightTransform(orientation, fileSize);
    const QSize uprightSize = fileSize.isValid() ? upright.mapRect(QRect(QPoint(), fileSize)).size() : QSize();
    const qint64 pixels = fileSize.isValid() ? qint64(fileSize.width()) * fileSize.height() : 0;
    // A drawing is drawn at the size it shows, whatever size it gives itself.
    const bool drawing = format == "svg" || format == "svgz";

    if (!drawing && pixels > MaxPixels)
        return fail(tr("画像が大きすぎます（%1 × %2 ピクセル）。表示できるのは 16384 × 16384 ピクセルまでです。")
                        .arg(fileSize.width())
                        .arg(fileSize.height()));

    PlacedPicture result;
    result.fullSize = uprightSize;
    result.side = side;
    bool reduced = false; // whether the reader gives only what shows
    // The program's own readers keep whole rows and columns as the face's squeeze does; JPEG is
    // reduced in the decoder's own way; a drawing is drawn at the face's size. Others (Qt's TGA,
    // for one) would read the whole picture and smooth it.
    static const QList<QByteArray> reducing = {"jpeg", "jpg", "svg", "svgz"};
    const bool scales = (source.isOwn() || reducing.contains(format))
        && source.supportsOption(QImageIOHandler::ScaledSize) && fileSize.isValid();
    const bool clips = source.supportsOption(QImageIOHandler::ClipRect) && fileSize.isValid();
    if (placement == PicturePlacement::Fit) {
        if (scales) {
            // Squeezed in the file's own orientation: a square turns into the same square.
            source.setScaledSize(QSize(side, side));
            reduced = true;
        }
    } else if (placement == PicturePlacement::Fill) {
        const QRect square = middleSquare(uprightSize);
        if (clips && !square.isEmpty()) {
            // The square is cut first and then scaled, as QImageReader defines the two.
            source.setClipRect(upright.inverted().mapRect(square));
            if (scales)
                source.setScaledSize(QSize(side, side));
            reduced = true;
        } else if (scales && square.width() >= side) {
            // Reduced whole so that its shorter side is the face's; the middle is cut after. A
            // picture smaller than the face is read at its own size instead, and enlarged after.
            source.setScaledSize(fileSize.scaled(side, side, Qt::KeepAspectRatioByExpanding));
            reduced = true;
        }
    } else if (clips) {
        // A drawing shows one of its units on each device pixel, as a picture shows its pixels.
        const auto [shown, at] = visiblePart(uprightSize, placement, side);
        if (shown.isEmpty())
            return fail(tr("画像が空です。"));
        result.at = at;
        source.setClipRect(upright.inverted().mapRect(shown));
        reduced = true;
    }
    // What is read whole, by Qt's reader or inside the library under the program's own, is
    // bounded so that the read stays in little memory.
    const qint64 wholeBytes = qMax(source.wholeDecodeBytes(),
                                   reduced ? 0 : pixels * bytesPerPixel(source.imageFormat()));
    if (wholeBytes > WholeReadBytes) {
        const qint64 perPixel = qMax<qint64>(1, wholeBytes / qMax<qint64>(1, pixels));
        const int limitSide = int(std::sqrt(double(WholeReadBytes) / double(perPixel)));
        return fail(tr("%1 画像はこの大きさ（%2 × %3 ピクセル）では読めません。この形式は全体を一度に読むため、"
                       "%4 × %4 ピクセル相当までです。")
                        .arg(name)
                        .arg(fileSize.width())
                        .arg(fileSize.height())
                        .arg(limitSide));
    }

    QImage image = source.read();
    if (image.isNull()) {
        if (source.errorIsMessage())
            return fail(source.errorString());
        return fail(tr("%1 画像が壊れているか、途中で切れています（%2）。").arg(name, source.errorString()));
    }

    if (placement == PicturePlacement::Fill && image.width() != image.height())
        image = image.copy(middleSquare(image.size()));
    if (placement == PicturePlacement::Fit || placement == PicturePlacement::Fill) {
        if (image.size() != QSize(side, side))
            image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    } else if (!reduced) {
        result.fullSize = image.size();
        const auto [shown, at] = visiblePart(image.size(), placement, side);
        image = image.copy(shown);
        result.at = at;
    }
    result.image = opaqueOnWhite(std::move(image));
    return result;
}

} // namespace PictureDecoder
