/*
 * Picks the row that a 24-row terminal drops from the 25-row screen, by comparing neighbouring
 * rows cell by cell. The choice starts from the row dropped before, so passing the last result
 * back in keeps the picture steady.
 */
#include "console/tty/short_screen.h"

#include <cstdlib>

namespace talvero::tty {

bool rowsLookSame(const ScreenImage& image, int rowA, int rowB) {
  for (int column = 1; column <= kColumns; ++column) {
    if (!cellsLookSame(image.at(rowA, column), image.at(rowB, column))) return false;
  }
  return true;
}

namespace {

bool qualifies(const ScreenImage& image, int row) {
  if (row == image.cursorRow) return false;
  return (row > 1 && rowsLookSame(image, row, row - 1)) ||
         (row < kRows && rowsLookSame(image, row, row + 1));
}

}  // namespace

int rowToLeaveOut(const ScreenImage& image, int previous) {
  if (previous < 1 || previous > kRows) previous = kRows;
  if (qualifies(image, previous)) return previous;
  // Outwards from the previous row, the row below first.
  for (int distance = 1; distance < kRows; ++distance) {
    if (previous + distance <= kRows && qualifies(image, previous + distance)) return previous + distance;
    if (previous - distance >= 1 && qualifies(image, previous - distance)) return previous - distance;
  }
  const int cursor = image.cursorRow;
  const int toTop = cursor - 1, toBottom = kRows - cursor;
  // With the cursor on row 13 both ends are 12 rows away; the tie keeps row 1 if that was left out
  // before.
  if (toTop == toBottom) return previous == 1 ? 1 : kRows;
  return toTop > toBottom ? 1 : kRows;
}

}  // namespace talvero::tty
