/*
 * Gives a colour's value or caption by index, the caller keeping it in range, and finds an index
 * by value.
 */
#include "art/ColourTable.h"

#include <QCoreApplication>

ColourValue colourOfIndex(qint32 index)
{
    Q_ASSERT(index >= 0 && index < qint32(ColourTable.size()));
    return ColourTable[std::size_t(index)].value;
}

QString colourCaption(qint32 index)
{
    Q_ASSERT(index >= 0 && index < qint32(ColourTable.size()));
    return QCoreApplication::translate("ColourTable", ColourTable[std::size_t(index)].caption);
}

std::optional<qint32> indexOfColour(ColourValue value)
{
    // Starts from the end, so 0xC0C0C0 stops at 15, before reaching 9.
    for (qint32 index = qint32(ColourTable.size()) - 1; index >= 0; --index) {
        if (ColourTable[std::size_t(index)].value == value)
            return index;
    }
    return std::nullopt;
}
