/*
 * Keeps the filled rows together at the top of the list, by moving a picked path up over empty
 * rows and by closing the gap a cleared row leaves.
 */
#include "core/PictureRows.h"

namespace {

QString &at(PictureRows &rows, int row)
{
    return rows[std::size_t(row - 1)];
}

} // namespace

void pickIntoRow(PictureRows &rows, int row, const QString &path)
{
    at(rows, row) = path;
    if (row == 1 || !at(rows, row - 1).isEmpty())
        return;
    int above = row - 2;
    while (above >= 1 && at(rows, above).isEmpty())
        --above;
    // With row 1 filled and 2 to 4 empty, a pick in row 4 stops at `above` 1 and lands in row 2.
    at(rows, above + 1) = path;
    at(rows, row).clear();
}

void clearRow(PictureRows &rows, int row)
{
    at(rows, row).clear();
    for (int below = row + 1; below <= MaxPictures && !at(rows, below).isEmpty(); ++below) {
        at(rows, below - 1) = at(rows, below);
        at(rows, below).clear();
    }
}

int lastFilledRow(const PictureRows &rows)
{
    for (int row = MaxPictures; row >= 1; --row) {
        if (!rows[std::size_t(row - 1)].isEmpty())
            return row;
    }
    return 0;
}
