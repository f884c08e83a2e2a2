#pragma once

#include "art/ImageList.h"

#include <QIcon>
#include <QPixmap>

// The art that the program carries, drawn by tools/artgen from the pixel maps in tools/art.
namespace Artwork {

ImageList colourDialFaces();   // eighteen faces of Roman numerals, one per colour index
ImageList originalDialFaces(); // the three faces of marks
QIcon programIcon();
QPixmap loadGlyph();  // silver is transparent
QPixmap eraseGlyph(); // silver is transparent

} // namespace Artwork
