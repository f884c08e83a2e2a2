/*
 * Reads the table by index, which only an assertion checks, or searches it by value.
 */
#include "art/ColorTable.h"

#include <QCoreApplication>

ColorValue ColorOfIndex(qint32 index)
{
    Q_ASSERT(index >= 0 && index < qint32(ColorTable.size()));
    return ColorTable[std::size_t(index)].value;
}

QString ColorCaption(qint32 index)
{
    Q_ASSERT(index >= 0 && index < qint32(ColorTable.size()));
    return QCoreApplication::translate("ColorTable", ColorTable[std::size_t(index)].caption);
}

std::optional<qint32> IndexOfColor(ColorValue value)
{
    // Runs backwards so that the later duplicate wins: 0x808080 stops at 8, before reaching 7.
    for (qint32 index = qint32(ColorTable.size()) - 1; index >= 0; --index) {
        if (ColorTable[std::size_t(index)].value == value)
            return index;
    }
    return std::nullopt;
}
