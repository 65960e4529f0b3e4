#pragma once
// A terminal of 24 rows shows the 25-row screen by leaving out one row that looks the same as a
// row next to it, so that nothing a user must read goes missing: never the cursor's row, never a
// row that differs from both of its neighbours. The choice stays while it stays valid; when it
// must change, the qualifying row nearest the one left out before is taken (the fewest rows
// between them move). Only where no row qualifies is the row farthest from the cursor left out.
#include "console/terminal.h"

namespace talvero::tty {

// Two cells look the same: a blank shows only its background.
inline bool isBlankCode(std::uint8_t c) { return c == 32 || c == 0 || c == 255; }
inline bool cellsLookSame(const Cell& a, const Cell& b) {
  if (a == b) return true;
  return isBlankCode(a.character) && isBlankCode(b.character) &&
         ((a.attribute >> 4) & 7) == ((b.attribute >> 4) & 7);
}

bool rowsLookSame(const ScreenImage& image, int rowA, int rowB);

// The row (1-25) to leave out of `image`; `previous` is the row left out of the frame before (0 at
// the first frame, taken as 25).
int rowToLeaveOut(const ScreenImage& image, int previous);

}  // namespace talvero::tty
