#pragma once

#include <QString>

#include <array>

// How many pictures the clock lists. The list type, the store's names File1 to File<MaxPictures>
// and the rows of the picture list dialog all follow from this one number.
inline constexpr int MaxPictures = 6;

// The rows of the picture list, row 1 first: a full path or empty. The rules keep the list packed
// from the top as the user picks and clears, without ever reordering what is there.
using PictureRows = std::array<QString, MaxPictures>;

// Puts `path` into row `row` (1 to MaxPictures); where the row above is empty it moves up to just below the
// nearest filled row above (or to row 1), and row `row` is left empty.
void pickIntoRow(PictureRows &rows, int row, const QString &path);

// Empties row `row` (1 to MaxPictures) and moves the filled rows below it up by one, as far as the first
// empty row.
void clearRow(PictureRows &rows, int row);

// The number of the last row that is not empty; 0 when all are empty.
int lastFilledRow(const PictureRows &rows);
