/*
 * Saves the screen model as text, loads it again, and checks a terminal capture against it. For
 * the check, the capture is first turned into lines of cells, with the colour sequences applied to
 * a running pen that is copied into each character's cell. The model is then taken as centred in
 * the terminal, and its cells are compared one by one, with the border colour expected around
 * them. writeModel and readModel must agree on the layout of the text.
 */
#include "tests/tools/screen_capture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/cp437.h"
#include "console/tty/pc_palette.h"

namespace talvero::probe {
namespace {

// Colours are PC colour numbers from 0 to 15. -1 is the terminal's default colour and -2 a colour
// that matches no PC colour; neither equals a colour taken from a model cell, so both show up as
// differences.
struct Shown {
  char32_t character = 0;
  int foreground = -1, background = -1;
  bool blink = false;
};

// Applies the parameters of one sequence to the pen from left to right; codes it does not know are
// passed over. "0;5;31" resets the pen, turns blink on and sets the foreground to pcFromAnsi(1).
void applySgr(const std::string& params, Shown& pen) {
  std::vector<int> p;
  std::stringstream ss(params);
  std::string item;
  while (std::getline(ss, item, ';')) p.push_back(item.empty() ? 0 : std::stoi(item));
  // A sequence without parameters is a reset, the same as 0.
  if (p.empty()) p.push_back(0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) pen = Shown{};
    else if (v == 5) pen.blink = true;
    else if (v == 25) pen.blink = false;
    else if (v >= 30 && v <= 37) pen.foreground = tty::pcFromAnsi(v - 30);
    else if (v >= 90 && v <= 97) pen.foreground = tty::pcFromAnsi(v - 90 + 8);
    else if (v == 39) pen.foreground = -1;
    else if (v >= 40 && v <= 47) pen.background = tty::pcFromAnsi(v - 40);
    else if (v >= 100 && v <= 107) pen.background = tty::pcFromAnsi(v - 100 + 8);
    else if (v == 49) pen.background = -1;
    else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      // One of the 16, or the fixed colour of 256 nearest a PC colour.
      int colour = p[i + 2] < 16 ? tty::pcFromAnsi(p[i + 2]) : -2;
      for (int pc = 0; pc < 16 && colour == -2; ++pc) {
        if (tty::nearest256(pc) == p[i + 2]) colour = pc;
      }
      (v == 38 ? pen.foreground : pen.background) = colour;
      // Steps over the 5 and the colour index, which would otherwise be read as codes of their
      // own: in "38;5;5" the last 5 would turn blink on.
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      // Direct colours must match a PC colour exactly in all three parts, otherwise they stay -2.
      int colour = -2;
      for (int pc = 0; pc < 16 && colour == -2; ++pc) {
        const tty::Rgb rgb = tty::pcRgb(pc);
        if (rgb.red == p[i + 2] && rgb.green == p[i + 3] && rgb.blue == p[i + 4]) colour = pc;
      }
      (v == 38 ? pen.foreground : pen.background) = colour;
      i += 4;
    }
  }
}

std::vector<std::vector<Shown>> parseCapture(const std::string& capture) {
  std::vector<std::vector<Shown>> lines(1);
  // The pen lives outside the loop and is not reset at a line end, so a colour set on one line
  // still holds on the next until a sequence changes it.
  Shown pen;
  for (std::size_t i = 0; i < capture.size();) {
    const auto b = static_cast<unsigned char>(capture[i]);
    if (b == '\n') {
      lines.emplace_back();
      ++i;
    } else if (b == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      // Looks for the final byte, 0x40 to 0x7e, that ends the sequence. Only those ending in m
      // change the pen; others are skipped. If the capture breaks off inside one, j stops at the
      // end and the outer loop ends too.
      std::size_t j = i + 2;
      while (j < capture.size() && !(capture[j] >= 0x40 && capture[j] <= 0x7e)) ++j;
      if (j < capture.size() && capture[j] == 'm') applySgr(capture.substr(i + 2, j - i - 2), pen);
      i = j + 1;
    } else {
      // Decodes UTF-8: the first byte gives the length and the top bits, and each further byte
      // adds six. 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
      char32_t cp = b;
      std::size_t n = 1;
      if (b >= 0xF0) cp = b & 0x07, n = 4;
      else if (b >= 0xE0) cp = b & 0x0F, n = 3;
      else if (b >= 0xC0) cp = b & 0x1F, n = 2;
      for (std::size_t k = 1; k < n && i + k < capture.size(); ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(capture[i + k]) & 0x3F);
      }
      Shown cell = pen;
      cell.character = cp;
      lines.back().push_back(cell);
      i += n;
    }
  }
  return lines;
}

// These three codes count as empty cells, for which only the background is compared.
bool isBlank(std::uint8_t c) { return c == 0 || c == 32 || c == 255; }

}  // namespace

void writeModel(const ScreenImage& image, const std::string& path) {
  std::ofstream out(path);
  out << "border " << image.border << " cursor " << image.cursorRow << " " << image.cursorColumn
      << " " << (image.cursorVisible ? 1 : 0) << "\n";
  // Four hex digits and the terminating zero: a cell with character 0x41 and attribute 0x1e is
  // written as "411e".
  char hex[5];
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      std::snprintf(hex, sizeof hex, "%02x%02x", image.at(r, c).character, image.at(r, c).attribute);
      out << hex;
    }
    out << "\n";
  }
}

bool readModel(const std::string& path, ScreenImage& image) {
  std::ifstream in(path);
  std::string word;
  int visible = 0;
  // The words "border" and "cursor" are read only to step over them. On a false return the image
  // may already be partly overwritten.
  if (!(in >> word >> image.border >> word >> image.cursorRow >> image.cursorColumn >> visible)) return false;
  image.cursorVisible = visible != 0;
  for (int r = 1; r <= kRows; ++r) {
    std::string line;
    if (!(in >> line) || line.size() != 4 * kColumns) return false;
    for (int c = 1; c <= kColumns; ++c) {
      const std::string cell = line.substr(static_cast<std::size_t>(4 * (c - 1)), 4);
      image.at(r, c).character = static_cast<std::uint8_t>(std::stoi(cell.substr(0, 2), nullptr, 16));
      image.at(r, c).attribute = static_cast<std::uint8_t>(std::stoi(cell.substr(2, 2), nullptr, 16));
    }
  }
  return true;
}

Comparison compareCapture(const ScreenImage& model, const std::string& capture, int columns, int rows) {
  const auto lines = parseCapture(capture);
  // Centres the model: a terminal of 100 x 31 around the 80 x 25 area gives offsets of 10 columns
  // and 3 rows. A terminal smaller than the model gives 0, and only the part that fits is
  // compared.
  const int rowOffset = std::max(0, (rows - kRows) / 2);
  const int columnOffset = std::max(0, (columns - kColumns) / 2);
  Comparison result;
  int found = 0;
  auto note = [&](int r, int c, const std::string& what) {
    // Only the first 8 differences are written out, but all are counted, for the total added at
    // the end.
    if (found++ < 8) result.differences += "(" + std::to_string(r) + "," + std::to_string(c) + ") " + what + "\n";
  };
  for (int r = 1; r <= rows; ++r) {
    const std::vector<Shown> empty;
    const auto& line = r - 1 < static_cast<int>(lines.size()) ? lines[r - 1] : empty;
    const bool marginRow = r <= rowOffset || r > rowOffset + kRows;
    // An empty row outside the model says nothing about its colour, so it is counted and not
    // reported. An empty row inside the model is compared cell by cell.
    if (marginRow && line.empty()) {
      ++result.emptyMarginRows;
      continue;
    }
    for (int c = 1; c <= columns; ++c) {
      const bool present = c - 1 < static_cast<int>(line.size());
      // A cell beyond the end of the captured line counts as having the default background, -1,
      // and so differs from any model cell.
      const Shown shown = present ? line[c - 1] : Shown{};
      const int ar = r - rowOffset, ac = c - columnOffset;
      if (ar < 1 || ar > kRows || ac < 1 || ac > kColumns) {
        if (shown.background != model.border) note(r, c, "margin background " + std::to_string(shown.background));
        continue;
      }
      const Cell& cell = model.at(ar, ac);
      // The attribute holds the foreground in bits 0 to 3, the background in bits 4 to 6 and blink
      // in bit 7: 0x9e is foreground 14 on background 1, blinking.
      if (shown.background != ((cell.attribute >> 4) & 7)) note(r, c, "background " + std::to_string(shown.background));
      if (isBlank(cell.character)) {
        if (shown.character != U' ' && shown.character != 0) note(r, c, "not blank");
        continue;
      }
      if (shown.character != talvero::cp437ToUnicode(cell.character)) note(r, c, "character " + std::to_string(shown.character));
      if (shown.foreground != (cell.attribute & 15)) note(r, c, "foreground " + std::to_string(shown.foreground));
      if (shown.blink != ((cell.attribute & 0x80) != 0)) note(r, c, "blink");
    }
  }
  if (found > 8) result.differences += "... " + std::to_string(found) + " differences\n";
  return result;
}

}  // namespace talvero::probe
