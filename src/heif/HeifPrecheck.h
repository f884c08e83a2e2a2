#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <algorithm>

// What libheif 1.15 takes on trust from a HEIF file's boxes and then allocates for, read from the
// boxes before libheif decodes anything: the canvas of a derived image (a grid or an overlay) is
// made as large as its descriptor says, whatever the image's 'ispe' size, and item data stored in
// the meta box ('idat') is allocated at the length its location claims.
namespace HeifPrecheck {

struct Canvas
{
    qint64 width = 0;
    qint64 height = 0;
    // Each side counts up to 2^31, which no file gets past the side limit anyway.
    qint64 pixels() const { return std::min(width, Side) * std::min(height, Side); }
    static constexpr qint64 Side = qint64(1) << 31;
};

struct Findings
{
    // Some item's data lies, by its location, outside the file or its 'idat' box.
    bool dataOutside = false;
    // The largest canvas of any grid or overlay; 0 × 0 when there is none.
    Canvas largestCanvas;
};

// Boxes that can't be followed find nothing here: libheif then refuses the file itself.
Findings check(QByteArrayView file);

} // namespace HeifPrecheck
