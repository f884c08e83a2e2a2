#include "ui/FormFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void installFormFontSubstitutes()
{
    // IPA P Gothic has the proportional metrics of the original; any other Japanese font will do.
    QStringList substitutes = {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};
    for (const QString &family : QFontDatabase::families(QFontDatabase::Japanese)) {
        if (!substitutes.contains(family))
            substitutes << family;
    }
    QFont::insertSubstitutions(FormFontFamily, substitutes);
}

QFont formFont(int pixelSize)
{
    QFont font(FormFontFamily);
    font.setPixelSize(pixelSize);
    return font;
}
