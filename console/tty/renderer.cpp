#include "console/tty/renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/cp437.h"
#include "base/terminal_modes.h"
#include "console/tty/palette_probe.h"
#include "console/tty/short_screen.h"

namespace talvero::tty {
namespace {

// A run of blanks at least this long is erased rather than written (where erasing colours).
constexpr int kEraseRunMin = 10;
// Frames larger than this hide the cursor while drawing and are held back until complete
// where the terminal can; smaller ones are one short write anyway.
constexpr std::size_t kHideCursorMin = 64;
constexpr std::size_t kSynchronizeMin = 96;

bool isBlank(std::uint8_t c) { return isBlankCode(c); }
int backgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 7; }

// The same cells, cursor and border to the byte: the frame would change nothing.
bool sameImage(const ScreenImage& a, const ScreenImage& b) {
  // Two bytes leave no room for padding, so memcmp compares just the character and the attribute.
  static_assert(sizeof(Cell) == 2);
  return a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn &&
         a.cursorVisible == b.cursorVisible && a.border == b.border &&
         std::memcmp(a.cells.data(), b.cells.data(), sizeof a.cells) == 0;
}

bool looksSame(const Cell& a, const Cell& b) { return cellsLookSame(a, b); }

bool sameFour(const Cell* a, const Cell* b) {
  std::uint64_t x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x == y;
}

// Writes the decimal digits of n into `to` (room for 11 characters); returns their count.
int putNumber(char* to, int n) {
  char digits[12];
  int length = 0;
  unsigned value = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  do digits[length++] = static_cast<char>('0' + value % 10);
  while ((value /= 10) != 0);
  int put = 0;
  if (n < 0) to[put++] = '-';
  while (length > 0) to[put++] = digits[--length];
  return put;
}

// Each sequence is made on the stack and appended at once: a frame holds dozens of them.
void appendNumber(std::string& out, int n) {
  char text[12];
  out.append(text, static_cast<std::size_t>(putNumber(text, n)));
}

int digitCount(int n) {
  int count = 1;
  for (; n >= 10; n /= 10) ++count;
  return count;
}

// "\e[<n><final>", the count left out where it is 1.
void appendRelativeMove(std::string& out, int n, char final) {
  char text[16] = {'\x1b', '['};
  int length = 2;
  if (n != 1) length += putNumber(text + length, n);
  text[length++] = final;
  out.append(text, static_cast<std::size_t>(length));
}
int relativeMoveLength(int n) { return n == 1 ? 3 : 3 + digitCount(n); }

// Words (which may hold blanks of their own) into lines of at most `width` characters; a word
// wider than that is cut.
std::vector<std::string> wrapWords(const std::vector<std::string>& words, int width) {
  std::vector<std::string> lines;
  std::string line;
  for (std::string word : words) {
    // The width must be at least 1, or the cut would never shorten the word. With width 5,
    // "columns" gives the line "colum", and "ns" goes on to start the next line.
    while (static_cast<int>(word.size()) > width) {
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      lines.push_back(word.substr(0, static_cast<std::size_t>(width)));
      word.erase(0, static_cast<std::size_t>(width));
    }
    if (word.empty()) continue;
    // The 1 is the blank that would join the word to the line.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(std::move(line));
      // A moved-from string has no promised content, so it is cleared before it is used again.
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

// Works out the bytes of all 256 codes once, so that drawing a cell is a lookup. With UTF-8 a
// fallback character wins over the code's own; otherwise the line-drawing set is used where the
// terminal has both the character and a way to switch it on, and an ASCII look-alike where not.
Renderer::Renderer(RenderCaps caps) : caps_(std::move(caps)) {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    Glyph& g = glyphs_[c];
    std::string bytes;
    if (caps_.utf8) {
      appendUtf8(bytes, caps_.glyphFallback[c] ? caps_.glyphFallback[c] : cp437ToUnicode(c));
      g.unsureWidth = caps_.unsureWidth[c];
    } else {
      const char letter = lineDrawingLetter(c);
      const char sent = letter ? caps_.lineDrawing[static_cast<unsigned char>(letter)] : 0;
      if (sent && !caps_.lineDrawingOn.empty()) {
        bytes = std::string(1, sent);
        g.lineDrawing = true;
      } else {
        bytes = std::string(1, asciiLookAlike(c));
      }
    }
    std::copy(bytes.begin(), bytes.end(), g.bytes.begin());
    g.length = static_cast<std::uint8_t>(bytes.size());
  }
}

void Renderer::setSize(int columns, int rows) {
  // If either measure is unknown, both are replaced, so a size is never half guessed.
  if (columns <= 0 || rows <= 0) {
    columns = kColumns;
    rows = kRows;
  }
  columns_ = columns;
  rows_ = rows;
  shownRows_ = rows == kShortRows ? kShortRows : kRows;
  // The screen is centred, an odd row or column left over going to the bottom or right: 30 rows
  // give offset 2, leaving 3 below. The maximum keeps the offset at 0 on smaller terminals.
  rowOffset_ = std::max(0, (rows - kRows) / 2);
  columnOffset_ = std::max(0, (columns - kColumns) / 2);
  invalidate();
}

void Renderer::invalidate() {
  lastImageShown_ = false;
  frontKnown_ = false;
  showingMessage_ = false;
  shownBorder_ = -1;
  rowKnown_ = columnKnown_ = false;
  foreground_ = background_ = blink_ = -1;
  lineDrawingActive_ = -1;
  visible_ = -1;
  // The terminal's own shape stays unless we asked for ours (an end may have put it back).
  if (underline_ == 1) underline_ = -1;
}

void Renderer::usePcPalette(std::string restore) {
  putBackPalette(std::move(restore));
  useColours(ColourMode::ansi16);
}

void Renderer::useColours(ColourMode colours) {
  caps_.colours = colours;
  invalidate();
}

void Renderer::putBackAsFound(std::string cursorShape, std::string keyModesBack) {
  foundCursorShape_ = std::move(cursorShape);
  keyModesBack_ = std::move(keyModesBack);
}

const std::string& Renderer::ownCursorShape() const {
  return foundCursorShape_.empty() ? caps_.cursorShapeEnd : foundCursorShape_;
}

void Renderer::render(const ScreenImage& original, std::string& out) {
  if (caps_.windowBorder && original.border != toldBorder_) {
    out += "\x1b]7701;";
    appendNumber(out, original.border & 15);
    out += '\a';
    toldBorder_ = original.border;
  }
  if (tooSmall()) {
    keep(original);
    if (!showingMessage_) showTooSmall(out);
    return;
  }
  if (shownRows_ == kRows) {
    // All 25 rows shown: once drawn, the front cells are the image's, byte for byte, so they are
    // the copy kept (and the rows compared below find an unchanged image unchanged), and no other
    // copy is made or compared: a frame touches only the image and the front cells.
    lastCursorRow_ = original.cursorRow;
    lastCursorColumn_ = original.cursorColumn;
    lastCursorVisible_ = original.cursorVisible;
    lastBorder_ = original.border;
    lastInFront_ = true;
    haveImage_ = true;
  } else {
    if (lastImageShown_ && sameImage(original, lastImage_)) return;
    keep(original);
  }
  lastImageShown_ = true;
  const ScreenImage& image = shownImage(original);
  std::string& frame = frame_;  // kept from frame to frame, so that it is not grown again each time
  frame.clear();
  if (showingMessage_) {
    showingMessage_ = false;
    frontKnown_ = false;
  }
  if (!frontKnown_ || image.border != shownBorder_) redrawAll(image, frame);
  drawCells(image, frame);
  if (frame.size() > kHideCursorMin && visible_ == 1) {
    frame.insert(0, kCursorHidden);
    visible_ = 0;
  }
  placeCursor(image, frame);
  if (frame.empty()) return;
  const bool hold = caps_.synchronizedOutput && frame.size() > kSynchronizeMin;
  if (hold) out += kHoldFrame;
  out += frame;
  if (hold) out += kShowFrame;
}

void Renderer::keep(const ScreenImage& image) {
  if (&image != &lastImage_) lastImage_ = image;
  haveImage_ = true;
  lastInFront_ = false;
}

void Renderer::renderAgain(std::string& out) {
  if (!haveImage_) return;
  if (!lastInFront_) {
    render(lastImage_, out);
    return;
  }
  ScreenImage again;
  again.cells = front_;
  again.cursorRow = lastCursorRow_;
  again.cursorColumn = lastCursorColumn_;
  again.cursorVisible = lastCursorVisible_;
  again.border = lastBorder_;
  render(again, out);
}

// On a terminal of 24 rows: the rows that are shown, in order, and the cursor among them.
const ScreenImage& Renderer::shownImage(const ScreenImage& image) {
  if (shownRows_ == kRows) return image;
  // The previous choice is handed in along with the image.
  leftOut_ = rowToLeaveOut(image, leftOut_);
  short_ = image;
  // The rows below the one left out move up by one: with row 10 left out, row 11 lands in row 10
  // and row 25 in row 24.
  for (int row = leftOut_; row < kRows; ++row) {
    std::copy_n(&image.at(row + 1, 1), kColumns, &short_.at(row, 1));
  }
  std::fill_n(&short_.at(kRows, 1), kColumns, Cell{});
  // The cursor follows its row up; on the left-out row itself it keeps its number, which now
  // belongs to the next row.
  if (short_.cursorRow > leftOut_) --short_.cursorRow;
  return short_;
}

void Renderer::startPlain(std::string& out) {
  out += "\x1b[0m";
  // After a reset the colours are the terminal's defaults, which equal none of the PC's 16, so the
  // first cell that needs a colour sets it.
  foreground_ = background_ = -2;
  blink_ = 0;
  // An unknown state (-1) also sends the switch-off, so that text cannot come out as line drawing.
  if (lineDrawingActive_ != 0 && !caps_.lineDrawingOff.empty()) out += caps_.lineDrawingOff;
  lineDrawingActive_ = 0;
  setVisible(false, out);
}

void Renderer::redrawAll(const ScreenImage& image, std::string& out) {
  startPlain(out);
  const int border = image.border & 15;
  // Must come before the clear: a terminal that erases in the current background fills itself with
  // this colour.
  setBackground(border, out);
  out += "\x1b[2J";
  shownBorder_ = image.border;
  if (caps_.backgroundColorErase) {
    // The whole terminal now shows the border colour, the screen area included.
    if (border < 8) {
      // Border 1 gives attribute 0x17, a blank on blue, so drawCells can skip the blanks that
      // already look right.
      front_.fill(Cell{32, static_cast<std::uint8_t>(border << 4 | 7)});
      frontKnown_ = true;
    } else {
      // A cell's background has three bits, the fourth being blink, so a bright border cannot be
      // recorded as a cell and every cell must be drawn.
      frontKnown_ = false;
    }
    return;
  }
  // Here the clear may leave another background, so the margin is painted with written blanks and
  // drawCells writes the whole screen.
  frontKnown_ = false;
  const int right = columns_ - columnOffset_ - kColumns;
  for (int row = 1; row <= rows_; ++row) {
    const bool inArea = row > rowOffset_ && row <= rowOffset_ + shownRows_;
    if (!inArea) {
      // No image is passed, because front_ is not valid yet and moveTo must not rewrite cells to
      // get across.
      moveTo(row, 1, nullptr, out);
      out.append(static_cast<std::size_t>(columns_), ' ');
      // A full row leaves the cursor at the last column, possibly waiting to wrap, so its column
      // is not relied on.
      columnKnown_ = false;
      continue;
    }
    if (columnOffset_ > 0) {
      moveTo(row, 1, nullptr, out);
      out.append(static_cast<std::size_t>(columnOffset_), ' ');
      column_ += columnOffset_;
    }
    if (right > 0) {
      moveTo(row, columnOffset_ + kColumns + 1, nullptr, out);
      out.append(static_cast<std::size_t>(right), ' ');
      columnKnown_ = false;
    }
  }
}

void Renderer::drawCells(const ScreenImage& image, std::string& out) {
  const bool all = !frontKnown_;
  const bool eraseReachesLineEnd = columnOffset_ + kColumns == columns_;
  for (int r = 0; r < shownRows_; ++r) {
    const int base = r * kColumns;
    // Only the span from the first to the last cell that differs is looked at: a row the terminal
    // shows as it is, byte for byte, is passed over at once (most rows of a frame after a key are
    // such rows), and of the others mostly a few columns differ.
    int c = 0;
    int last = kColumns - 1;
    if (!all) {
      if (std::memcmp(&front_[base], &image.cells[base], kColumns * sizeof(Cell)) == 0) continue;
      // Four cells at a time, then one by one (the row differs somewhere, so both stop).
      while (c + 4 <= kColumns && sameFour(&front_[base + c], &image.cells[base + c])) c += 4;
      while (front_[base + c] == image.cells[base + c]) ++c;
      while (last >= 3 && sameFour(&front_[base + last - 3], &image.cells[base + last - 3])) last -= 4;
      while (front_[base + last] == image.cells[base + last]) --last;
    }
    // A run of blanks found too short to erase stays so for each of its later cells (they see
    // the same last changed cell, nearer), which are then written without looking again.
    int writtenBlanksEnd = 0;
    while (c <= last) {
      const Cell& back = image.cells[base + c];
      if (!all && looksSame(front_[base + c], back)) {
        // Taken as shown, so that the row compares equal byte for byte next time.
        front_[base + c] = back;
        ++c;
        continue;
      }
      if (caps_.backgroundColorErase && c >= writtenBlanksEnd && isBlank(back.character)) {
        // A run of blanks in one background: erasing may be shorter than writing them.
        const int bg = backgroundOf(back.attribute);
        const auto inRun = [&](int i) {
          return isBlank(image.cells[base + i].character) && backgroundOf(image.cells[base + i].attribute) == bg;
        };
        int end = c;
        int lastChanged = c;
        // Past the last cell that differs nothing changes: the run is followed only to see
        // whether it reaches the line's end.
        for (; end <= last && inRun(end); ++end) {
          if (all || !looksSame(front_[base + end], image.cells[base + end])) lastChanged = end;
        }
        const int n = lastChanged - c + 1;
        bool toLineEnd = false;
        if (end > last && eraseReachesLineEnd && n > 3) {
          while (end < kColumns && inRun(end)) ++end;
          toLineEnd = end == kColumns;
        }
        if (toLineEnd || n >= kEraseRunMin) {
          moveTo(rowOffset_ + r + 1, columnOffset_ + c + 1, &image, out);
          setBackground(bg, out);
          const int stop = toLineEnd ? kColumns : c + n;
          if (toLineEnd) {
            out += "\x1b[K";
          } else {
            out += "\x1b[";
            appendNumber(out, n);
            out += 'X';
          }
          for (int i = c; i < stop; ++i) front_[base + i] = image.cells[base + i];
          c = stop;
          continue;
        }
        writtenBlanksEnd = end;
      }
      moveTo(rowOffset_ + r + 1, columnOffset_ + c + 1, &image, out);
      setAttribute(back.attribute, isBlank(back.character), out);
      putGlyph(back.character, out);
      front_[base + c] = back;
      ++c;
    }
  }
  frontKnown_ = true;
}

void Renderer::placeCursor(const ScreenImage& image, std::string& out) {
  if (image.cursorVisible) {
    const int row = std::clamp(image.cursorRow, 1, shownRows_);
    const int column = std::clamp(image.cursorColumn, 1, kColumns);
    moveTo(rowOffset_ + row, columnOffset_ + column, &image, out);
  }
  const bool shapeChanges = caps_.cursorShape && underline_ != static_cast<int>(image.cursorVisible);
  if (shapeChanges && image.cursorVisible) out += "\x1b[3 q";
  setVisible(image.cursorVisible, out);
  if (shapeChanges && !image.cursorVisible) out += ownCursorShape();
  if (caps_.cursorShape) underline_ = image.cursorVisible;
}

void Renderer::moveElsewhere(int row, int column, const ScreenImage* image, std::string& out) {
  // The ways there are weighed by their lengths, and only the shortest is written: the absolute
  // address, the row's start and then right, left or right from here (each after the rows up or
  // down), or the unchanged cells in between written again.
  enum class Way { address, lineStart, left, right, fill } way = Way::address;
  int best = addressLength(row, column);
  const int down = row - row_;
  int vertical = 0;
  int fillEnd = column_;  // the cells written again: from column_ up to here
  if (rowKnown_) {
    vertical = down > 0 && down <= 3 ? down
               : down > 0            ? relativeMoveLength(down)
               : down < 0            ? relativeMoveLength(-down)
                                     : 0;
    const auto consider = [&](Way candidate, int length) {
      if (length < best) {
        best = length;
        way = candidate;
      }
    };
    consider(Way::lineStart, vertical + 1 + (column > 1 ? relativeMoveLength(column - 1) : 0));
    if (columnKnown_) {
      const int right = column - column_;
      if (right < 0) consider(Way::left, vertical + relativeMoveLength(-right));
      if (right > 0) consider(Way::right, vertical + relativeMoveLength(right));
      if (right > 0 && down == 0 && image) {
        // Writing the unchanged cells in between again, when they need no colour change.
        int length = 0;
        bool ok = true;
        const int ar = row - rowOffset_ - 1;
        for (int col = column_; col < column && ok; ++col) {
          const int ac = col - columnOffset_ - 1;
          if (ar < 0 || ar >= shownRows_ || ac < 0 || ac >= kColumns) {
            ok = false;
            break;
          }
          const Cell& cell = image->cells[ar * kColumns + ac];
          const Glyph& g = glyphs_[cell.character];
          const bool attributeFits =
              isBlank(cell.character)
                  ? background_ == backgroundOf(cell.attribute)
                  : (foreground_ == (cell.attribute & 15) &&
                     background_ == backgroundOf(cell.attribute) &&
                     blink_ == (cell.attribute >> 7));
          ok = attributeFits && !g.unsureWidth && g.lineDrawing == (lineDrawingActive_ == 1) &&
               looksSame(front_[ar * kColumns + ac], cell);
          length += g.length;
          if (length >= best) ok = false;
        }
        if (ok) {
          consider(Way::fill, length);
          fillEnd = column;
        }
      }
    }
  }
  const auto appendVertical = [&] {
    if (down > 0 && down <= 3) out.append(static_cast<std::size_t>(down), '\n');
    else if (down > 0) appendRelativeMove(out, down, 'B');
    else if (down < 0) appendRelativeMove(out, -down, 'A');
  };
  switch (way) {
    case Way::address:
      appendAddress(out, row, column);
      break;
    case Way::lineStart:
      appendVertical();
      out += '\r';
      if (column > 1) appendRelativeMove(out, column - 1, 'C');
      break;
    case Way::left:
      appendVertical();
      appendRelativeMove(out, column_ - column, 'D');
      break;
    case Way::right:
      appendVertical();
      appendRelativeMove(out, column - column_, 'C');
      break;
    case Way::fill: {
      const int ar = row - rowOffset_ - 1;
      for (int col = column_; col < fillEnd; ++col) {
        const int i = ar * kColumns + (col - columnOffset_ - 1);
        const Glyph& g = glyphs_[image->cells[i].character];
        out.append(g.bytes.data(), g.length);
        front_[i] = image->cells[i];
      }
      break;
    }
  }
  row_ = row;
  column_ = column;
  rowKnown_ = columnKnown_ = true;
}

int Renderer::addressLength(int row, int column) {
  if (row == 1 && column == 1) return 3;
  return 3 + digitCount(row) + (column != 1 ? 1 + digitCount(column) : 0);
}

void Renderer::appendAddress(std::string& out, int row, int column) {
  char text[32] = {'\x1b', '['};
  int length = 2;
  if (row != 1 || column != 1) {
    length += putNumber(text + length, row);
    if (column != 1) {
      text[length++] = ';';
      length += putNumber(text + length, column);
    }
  }
  text[length++] = 'H';
  out.append(text, static_cast<std::size_t>(length));
}

std::string Renderer::cursorAddress(int row, int column) const {
  std::string s;
  appendAddress(s, row, column);
  return s;
}

// Called only where something differs, so that the sequence always has a parameter.
void Renderer::changeAttribute(std::uint8_t attribute, bool blank, std::string& out) {
  const int fg = attribute & 15;
  const int bg = backgroundOf(attribute);
  const int blink = attribute >> 7;
  out += "\x1b[";
  bool first = true;
  const auto separate = [&] {
    if (!first) out += ';';
    first = false;
  };
  if (!blank && foreground_ != fg) {
    separate();
    appendColour(out, true, fg);
    foreground_ = fg;
  }
  if (background_ != bg) {
    separate();
    appendColour(out, false, bg);
    background_ = bg;
  }
  if (!blank && blink_ != blink) {
    separate();
    out += blink ? "5" : "25";
    blink_ = blink;
  }
  out += 'm';
}

void Renderer::setBackground(int colour, std::string& out) {
  if (background_ == colour) return;
  out += "\x1b[";
  appendColour(out, false, colour);
  out += 'm';
  background_ = colour;
}

// The SGR parameters of a PC colour as foreground or background.
void Renderer::appendColour(std::string& parts, bool foreground, int colour) const {
  switch (caps_.colours) {
    case ColourMode::ansi16: {
      const int ansi = ansiIndex(colour);
      if (caps_.intensityIsBright) {
        if (foreground) parts += ansi >= 8 ? "1;" : "22;";
        appendNumber(parts, (foreground ? 30 : 40) + (ansi & 7));
        return;
      }
      appendNumber(parts, (foreground ? 30 : 40) + (ansi >= 8 ? 60 : 0) + (ansi & 7));
      return;
    }
    case ColourMode::palette256:
      parts += foreground ? "38;5;" : "48;5;";
      appendNumber(parts, nearest256(colour));
      return;
    case ColourMode::direct: {
      const Rgb rgb = pcRgb(colour);
      parts += foreground ? "38;2;" : "48;2;";
      appendNumber(parts, rgb.red);
      parts += ';';
      appendNumber(parts, rgb.green);
      parts += ';';
      appendNumber(parts, rgb.blue);
      return;
    }
  }
}

void Renderer::switchLineDrawing(bool on, std::string& out) {
  out += on ? caps_.lineDrawingOn : caps_.lineDrawingOff;
  lineDrawingActive_ = on ? 1 : 0;
}

void Renderer::setVisible(bool visible, std::string& out) {
  if (visible_ == static_cast<int>(visible)) return;
  out += visible ? kCursorShown : kCursorHidden;
  visible_ = visible;
}

void Renderer::showTooSmall(std::string& out) {
  lastImageShown_ = false;
  startPlain(out);
  out += "\x1b[H\x1b[2J";
  const std::vector<std::string> lines = tooSmallLines();
  // Centres the block: 3 lines on 10 rows start at row 7 / 2 + 1 = 4. tooSmallLines keeps lines
  // and width within the terminal, so neither start falls below 1.
  const int top = (rows_ - static_cast<int>(lines.size())) / 2 + 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int left = (columns_ - static_cast<int>(lines[i].size())) / 2 + 1;
    out += cursorAddress(top + static_cast<int>(i), left);
    out += lines[i];
  }
  // The text was written without going through moveTo and putGlyph, so the position is forgotten.
  rowKnown_ = columnKnown_ = false;
  frontKnown_ = false;
  shownBorder_ = -1;
  showingMessage_ = true;
}

std::vector<std::string> Renderer::tooSmallLines() const {
  // Groups that stay on one line where the width allows: a number with its word, "80 x 24".
  const std::vector<std::vector<std::string>> groups = {
      {"Please"}, {"make"}, {"the"}, {"terminal"}, {"at"}, {"least"},
      {std::to_string(kColumns), "columns"}, {"wide"}, {"and"},
      {std::to_string(kShortRows), "rows"}, {"high"},
      {"(it", "is"}, {std::to_string(columns_), "x", std::to_string(rows_)}, {"now)."}};
  const int width = std::max(1, columns_);
  std::vector<std::string> words;
  for (const auto& group : groups) {
    std::string joined;
    for (const std::string& word : group) joined += (joined.empty() ? "" : " ") + word;
    // At width 8, "80 columns" does not fit and is passed on as "80" and "columns"; where it fits,
    // its inner blank keeps it on one line.
    if (static_cast<int>(joined.size()) <= width) {
      words.push_back(std::move(joined));
    } else {
      words.insert(words.end(), group.begin(), group.end());
    }
  }
  std::vector<std::string> lines = wrapWords(words, width);
  // Lines beyond the terminal's height are dropped from the end, as they would scroll the first
  // ones away.
  if (static_cast<int>(lines.size()) > rows_) lines.resize(static_cast<std::size_t>(rows_));
  return lines;
}

std::string Renderer::startBytes() const {
  // Autowrap off, so that the cell at row 25, column 80 never scrolls; line feed without a
  // carriage return.
  std::string s(JoinedSequence<kAutowrapOff, kLineFeedOnly>::value);
  s += caps_.keypadOn;
  if (!caps_.utf8 && !caps_.lineDrawingOn.empty()) s += caps_.lineDrawingEnable;
  // The terminal's own values are saved first (XTSAVE), to be put back at the end.
  if (caps_.metaSendsEscape) s += JoinedSequence<kMetaKeyModesSave, kMetaKeyModesOn>::value;
  if (caps_.linuxConsoleBell) s += kLinuxConsolePcBell;
  if (caps_.linuxConsolePalette) s += PaletteProbe::linuxConsolePaletteBytes();
  return s;
}

std::string Renderer::endBytes() const {
  std::string s;
  if (!caps_.utf8 && !caps_.lineDrawingOff.empty()) s += caps_.lineDrawingOff;
  if (caps_.synchronizedOutput) s += kShowFrame;
  s += kTextModesReset;
  // Off first, for a terminal that has the modes but cannot put saved values back; as told where
  // the terminal told them.
  if (caps_.metaSendsEscape) {
    s += keyModesBack_.empty() ? std::string(JoinedSequence<kMetaKeyModesOff, kMetaKeyModesRestore>::value)
                               : keyModesBack_;
  }
  if (caps_.linuxConsoleBell) s += kLinuxConsoleBellReset;
  if (caps_.linuxConsolePalette) s += kLinuxConsolePaletteReset;
  s += paletteRestore_;
  s += caps_.keypadOff;
  if (caps_.cursorShape) s += ownCursorShape();
  s += kCursorShown;
  return s;
}

std::string Renderer::asFoundBytes() const {
  std::string s = paletteRestore_;
  if (caps_.cursorShape) s += ownCursorShape();
  if (caps_.metaSendsEscape) {
    s += keyModesBack_.empty() ? std::string(JoinedSequence<kMetaKeyModesOff, kMetaKeyModesRestore>::value)
                               : keyModesBack_;
  }
  return s;
}

std::string Renderer::emergencyBytes() const {
  std::string s(kCancelSequence);
  s += endBytes();
  s += belowScreenBytes();
  return s;
}

std::string Renderer::belowScreenBytes() const {
  std::string s;
  // On 30 rows the screen ends at row 27, so this is row 28. On 25 rows it is 26, past the end,
  // and the line feed below scrolls the terminal to make room.
  const int below = tooSmall() ? rows_ + 1 : rowOffset_ + shownRows_ + 1;
  if (below <= rows_) {
    s += cursorAddress(below, 1);
  } else {
    s += cursorAddress(rows_, 1);
    s += "\r\n";
  }
  return s;
}

}  // namespace talvero::tty
