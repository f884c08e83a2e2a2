#pragma once

#include <QString>

// The forms ask for this font. Where it is not installed, a Japanese font stands in for it, so that
// no caption shows as empty boxes.
inline const QString FormFontFamily = QStringLiteral("ＭＳ Ｐゴシック");

void installFormFontSubstitutes();

class QFont;
// The forms' font at a height in pixels.
QFont formFont(int pixelSize = 12);
