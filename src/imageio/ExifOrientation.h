#pragma once

#include <QByteArray>
#include <QImageIOHandler>

// How a picture is turned to show upright, from the orientation tag (1 to 8) of an EXIF block:
// TIFF-structured data, with or without the "Exif\0\0" that JPEG puts before it. None when the
// block has no readable orientation.
QImageIOHandler::Transformations exifTransformation(const QByteArray &exif);

// The same from an orientation tag's value.
QImageIOHandler::Transformations orientationTransformation(int orientation);
