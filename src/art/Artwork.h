#pragma once

#include "art/ImageList.h"

#include <QIcon>
#include <QPixmap>

// The art that the program carries, drawn by tools/artgen from the pixel maps in tools/art.
namespace Artwork {

ImageList colourDials();   // eighteen dials of Roman numerals, one per colour index
ImageList originalDials(); // the three dials of marks
QIcon programIcon();
QPixmap loadGlyph();  // silver is transparent
QPixmap eraseGlyph(); // silver is transparent

} // namespace Artwork
