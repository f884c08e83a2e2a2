#include "core/PictureDecoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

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

QString tr(const char *text)
{
    return QCoreApplication::translate("PictureDecoder", text);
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

    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QSize fileSize = reader.size();
    const QImageIOHandler::Transformations orientation = reader.transformation();
    const QTransform upright = uprightTransform(orientation, fileSize);
    const QSize uprightSize = fileSize.isValid() ? upright.mapRect(QRect(QPoint(), fileSize)).size() : QSize();

    if (fileSize.isValid() && qint64(fileSize.width()) * fileSize.height() > MaxPixels)
        return fail(tr("画像が大きすぎます（%1 × %2 ピクセル）。表示できるのは 16384 × 16384 ピクセルまでです。")
                        .arg(fileSize.width())
                        .arg(fileSize.height()));

    PlacedPicture result;
    result.fullSize = uprightSize;
    result.side = side;
    bool reduced = false; // whether the reader gives only what shows
    QRect shownUpright;
    if (placement == PicturePlacement::Fit) {
        // Only formats that decode less when asked for less; others (PNG, for one) would read the
        // whole picture and smooth it, where the face drops or repeats whole rows and columns.
        static const QList<QByteArray> reducing = {"jpeg", "jpg", "bmp", "dib"};
        if (reducing.contains(reader.format()) && reader.supportsOption(QImageIOHandler::ScaledSize)
            && fileSize.isValid()) {
            // Squeezed in the file's own orientation: a square turns into the same square.
            reader.setScaledSize(QSize(side, side));
            reduced = true;
        }
    } else if (reader.supportsOption(QImageIOHandler::ClipRect) && fileSize.isValid()) {
        const auto [shown, at] = visiblePart(uprightSize, placement, side);
        if (shown.isEmpty())
            return fail(tr("画像が空です。"));
        shownUpright = shown;
        result.at = at;
        reader.setClipRect(upright.inverted().mapRect(shown));
        reduced = true;
    }
    if (!reduced && fileSize.isValid()) {
        // Read whole for the moment, up to the bound above. Qt's allocation limit is the whole
        // process's, not this reader's, and pictures are read on other threads too: it is raised
        // once to what the bound needs, never changed around a read.
        [[maybe_unused]] static const bool raised = [] {
            const qint64 megabytes = MaxPixels * 4 / (1024 * 1024) + 1;
            QImageReader::setAllocationLimit(int(qMax<qint64>(megabytes, QImageReader::allocationLimit())));
            return true;
        }();
    }

    QImage image = reader.read();
    if (image.isNull())
        return fail(reader.errorString());

    if (placement == PicturePlacement::Fit) {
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
