#pragma once

#include <QString>

// The forms ask for this font. Where it is not installed, a Japanese font stands in for it, so that
// no caption shows as empty boxes.
inline const QString FormFontFamily = QStringLiteral("ＭＳ Ｐゴシック");

// Installs the stand-ins, once; the forms do it before their widgets exist, since a font measured
// before its stand-ins are known would stay without them.
void installFormFontSubstitutes();

class QFont;
// The forms' font at a height in pixels.
QFont formFont(int pixelSize = 12);
