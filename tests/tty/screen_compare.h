/*
 * Walks every cell of the emulator, maps it back to a cell of the centred model and gathers
 * mismatches into one text, so a test can compare the result with "" and print what went wrong.
 * Cells outside the model are checked for the border colour only. When a row is left out, the rows
 * below it and the cursor are expected one row higher. The caller supplies the glyph expected for
 * each code, or takes the Unicode one by default.
 */
#pragma once
// Compares what a terminal emulator shows with the screen model: glyphs, colours and blink of the
// 80 x 25 area, the border colour around it, the cursor.
#include <algorithm>
#include <string>

#include "console/terminal.h"
#include "base/cp437.h"
#include "console/tty/short_screen.h"
#include "tests/tty/vterm_screen.h"

namespace talvero::tty {

// Returns "" when the emulator shows the model, else a description of the first differences.
template <typename GlyphOf>
std::string differences(const VtermScreen& vt, const ScreenImage& image, GlyphOf glyphOf,
                        int leftOut = 0) {
  const int shownRows = leftOut ? kRows - 1 : kRows;
  // With row 10 left out, shown row 9 is model row 9, 10 is 11 and 24 is 25.
  auto modelRow = [leftOut](int shown) { return leftOut && shown >= leftOut ? shown + 1 : shown; };
  const int rowOffset = std::max(0, (vt.rows() - kRows) / 2);
  const int columnOffset = std::max(0, (vt.columns() - kColumns) / 2);
  std::string report;
  int found = 0;
  auto note = [&](std::string what) {
    // Every mismatch is counted but only the first five are written out; the total follows at the
    // end.
    if (found++ < 5) report += what + "\n";
  };
  for (int r = 1; r <= vt.rows(); ++r) {
    for (int c = 1; c <= vt.columns(); ++c) {
      const auto shown = vt.cell(r, c);
      const std::string at = "(" + std::to_string(r) + "," + std::to_string(c) + ") ";
      const int sr = r - rowOffset, ac = c - columnOffset;
      const int ar = modelRow(sr);
      if (sr < 1 || sr > shownRows || ac < 1 || ac > kColumns) {
        if (shown.background != image.border) {
          note(at + "margin background " + std::to_string(shown.background) + " not border " +
               std::to_string(image.border));
        }
        continue;
      }
      const Cell& cell = image.at(ar, ac);
      // Attribute 0x9C splits into background 1, foreground 12 and blink from the top bit.
      const int bg = (cell.attribute >> 4) & 7;
      if (shown.background != bg) {
        note(at + "background " + std::to_string(shown.background) + " not " + std::to_string(bg));
      }
      // A blank shows no ink, so its foreground and blink are not compared; an erased cell (0) and
      // a written space both pass.
      if (isBlankCode(cell.character)) {
        if (shown.character != 0 && shown.character != U' ') note(at + "not blank");
        continue;
      }
      if (shown.character != glyphOf(cell.character)) {
        note(at + "character U+" + std::to_string(static_cast<unsigned>(shown.character)) +
             " not the glyph of " + std::to_string(cell.character));
      }
      if (shown.foreground != (cell.attribute & 15)) {
        note(at + "foreground " + std::to_string(shown.foreground) + " not " +
             std::to_string(cell.attribute & 15));
      }
      if (shown.blink != ((cell.attribute & 0x80) != 0)) note(at + "blink differs");
    }
  }
  if (vt.cursorVisible() != image.cursorVisible) note("cursor visibility differs");
  const int cursorShown = leftOut && image.cursorRow > leftOut ? image.cursorRow - 1 : image.cursorRow;
  if (image.cursorVisible && (vt.cursorRow() != rowOffset + cursorShown ||
                              vt.cursorColumn() != columnOffset + image.cursorColumn)) {
    note("cursor at " + std::to_string(vt.cursorRow()) + "," + std::to_string(vt.cursorColumn()));
  }
  if (found > 5) report += "... " + std::to_string(found) + " differences\n";
  return report;
}

// Pass leftOut as an int: another integer type would match the template better and be taken for
// glyphOf.
inline std::string differences(const VtermScreen& vt, const ScreenImage& image, int leftOut = 0) {
  return differences(vt, image, [](std::uint8_t c) { return cp437ToUnicode(c); }, leftOut);
}

}  // namespace talvero::tty
