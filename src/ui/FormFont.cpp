#include "ui/FormFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void installFormFontSubstitutes()
{
    // Once: the font database is read (fontconfig) the first time a form needs it, which keeps it
    // out of the clock's start.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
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
    installFormFontSubstitutes();
    QFont font(FormFontFamily);
    font.setPixelSize(pixelSize);
    return font;
}
