#pragma once
// Turns screen images into the bytes that make a terminal show them. It keeps a copy of what the
// terminal shows (the front cells) and writes only the cells that changed, with the fewest bytes:
// a cursor move only where a run of changes is broken, a colour change only where the attribute
// changes. The 80 x 25 screen stands in the middle of a larger terminal, the margin painted in
// the border colour; a terminal of 24 rows shows it with one row left out that repeats its
// neighbour (short_screen.h); a terminal smaller than that shows a message instead until it is
// big enough.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.h"
#include "console/tty/pc_palette.h"

namespace talvero::tty {

struct RenderCaps {
  bool utf8 = true;                  // glyphs as UTF-8; otherwise ASCII and line drawing
  bool backgroundColorErase = false; // erasing fills with the current background colour
  bool synchronizedOutput = false;   // the terminal can hold a frame until it is complete
  // The cursor shape can be chosen (underline) and put back: the entry's Ss and Se. The PC's
  // blinking underline is asked for only while the cursor shows (a hidden cursor that blinks
  // still wakes the terminal), and the terminal's own shape goes back when it hides and at the
  // end: as the terminal told it (putBackAsFound), else `cursorShapeEnd` (tty::ownCursorShape).
  bool cursorShape = false;
  std::string cursorShapeEnd;
  // Keypad-transmit mode (the entry's smkx and rmkx): on while a program runs, so that the keys
  // send what the entry lists for them (some terminals send other codes outside the mode).
  std::string keypadOn, keypadOff;
  // The terminal's line-drawing set, for terminals without UTF-8: how to switch it on and off
  // (and enable it first), and the character to send for each VT100 letter (0: none).
  std::string lineDrawingEnable, lineDrawingOn, lineDrawingOff;
  std::array<char, 128> lineDrawing{};
  // Codes whose glyph the locale's width tables do not count as one column: after such a glyph
  // the column is not trusted and the next cell is placed by an absolute move.
  std::array<bool, 256> unsureWidth{};
  // How the PC's colours are asked for: exact values, the nearest fixed colour of 256, or the
  // terminal's own 16 (its palette, its theme).
  ColourMode colours = ColourMode::ansi16;
  // The terminal is the PC window program: it is told the border colour (OSC 7701).
  bool windowBorder = false;
  // Ask for Esc before a key typed with Meta or Alt (xterm's metaSendsEscape and altSendsEscape),
  // so that Alt+letter arrives as the PC's Alt code; the modes are saved and put back at the end.
  bool metaSendsEscape = false;
  // The Linux console: its bell sounds the PC's 800 Hz for 0.22 s while a program runs.
  bool linuxConsoleBell = false;
  // The Linux console: its 16 colours are the PC's while a program runs (its default palette
  // comes back at the end).
  bool linuxConsolePalette = false;
  // The Linux console's colour rules: a bright foreground is a dark one with its bold intensity,
  // which SGR 90-97 turn on too and only SGR 22 or 0 turn off; no background is bright. So every
  // foreground says its intensity, and backgrounds are asked for as the dark ones they show.
  bool intensityIsBright = false;
  // The character to show for a code whose own glyph the terminal's font lacks (0: its own).
  std::array<char32_t, 256> glyphFallback{};
};

class Renderer {
 public:
  explicit Renderer(RenderCaps caps);

  // The terminal's size in columns and rows; a change redraws everything (0 means unknown,
  // taken as 80 x 25).
  void setSize(int columns, int rows);
  // The next frame redraws everything (after a resize, a suspend, anything that may have
  // changed the terminal behind our back).
  void invalidate();

  // The terminal's 16 colours have been made the PC's: from the next frame, which redraws
  // everything, the colours are asked for by them, and the end puts back `restore`.
  void usePcPalette(std::string restore);
  // The end puts back the terminal's 16 colours by `restore` (they have been set).
  void putBackPalette(std::string restore) { paletteRestore_ = std::move(restore); }
  // From the next frame, which redraws everything, the colours are asked for so.
  void useColours(ColourMode colours);
  // What the terminal told of itself before the start: its cursor shape ("ESC [ n SP q"; empty:
  // as the entry says), and what puts back its Meta and Alt key modes, used by the end.
  void putBackAsFound(std::string cursorShape, std::string keyModesBack);

  // Appends the bytes that make the terminal show `image`; nothing when it already does.
  void render(const ScreenImage& image, std::string& out);
  // The last image rendered, again: all of it after invalidate() or setSize(), else nothing
  // (nothing at all before the first image).
  void renderAgain(std::string& out);

  // Sent once before the first frame: autowrap off, keypad-transmit mode, line drawing enabled.
  std::string startBytes() const;
  // Puts back what startBytes and the frames changed (colours, autowrap, cursor shape and
  // visibility, keypad mode, the palette), leaving the picture and the cursor position as they are.
  std::string endBytes() const;
  // What of endBytes puts back the terminal's own state as found: its 16 colours (once set), its
  // cursor shape and its Meta and Alt key modes.
  std::string asFoundBytes() const;
  // For an abnormal end: cancels a sequence cut in half, then endBytes, then belowScreenBytes.
  std::string emergencyBytes() const;
  // Moves the cursor to the start of the line below the screen (below the whole terminal, and
  // so below the message, when it is too small).
  std::string belowScreenBytes() const;

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  bool tooSmall() const { return columns_ < kColumns || rows_ < kShortRows; }
  // The row of the screen left out on a terminal of 24 rows (0 when all 25 are shown).
  int leftOutRow() const { return shownRows_ < kRows ? leftOut_ : 0; }
  // The message shown on a terminal too small, wrapped to its width.
  std::vector<std::string> tooSmallLines() const;

  static constexpr int kShortRows = kRows - 1;
  int rowOffset() const { return rowOffset_; }
  int columnOffset() const { return columnOffset_; }

 private:
  struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t length = 0;
    bool lineDrawing = false;
    bool unsureWidth = false;
  };

  void keep(const ScreenImage& image);
  const ScreenImage& shownImage(const ScreenImage& image);
  void appendColour(std::string& parts, bool foreground, int colour) const;
  // Attributes reset, line drawing off, cursor hidden: where a whole new picture starts.
  void startPlain(std::string& out);
  void redrawAll(const ScreenImage& image, std::string& out);
  void showTooSmall(std::string& out);
  void drawCells(const ScreenImage& image, std::string& out);
  void placeCursor(const ScreenImage& image, std::string& out);
  // The three steps of drawing a cell, each first asking whether it has anything to do (most
  // cells of a frame follow the one before in its colours), the work itself out of line.
  void moveTo(int row, int column, const ScreenImage* image, std::string& out) {
    if (!rowKnown_ || !columnKnown_ || row_ != row || column_ != column) moveElsewhere(row, column, image, out);
  }
  void moveElsewhere(int row, int column, const ScreenImage* image, std::string& out);
  void setAttribute(std::uint8_t attribute, bool blank, std::string& out) {
    if (background_ != ((attribute >> 4) & 7) ||
        (!blank && (foreground_ != (attribute & 15) || blink_ != (attribute >> 7)))) {
      changeAttribute(attribute, blank, out);
    }
  }
  void changeAttribute(std::uint8_t attribute, bool blank, std::string& out);
  void setBackground(int colour, std::string& out);
  void putGlyph(std::uint8_t code, std::string& out) {
    const Glyph& g = glyphs_[code];
    if (g.lineDrawing != (lineDrawingActive_ == 1)) switchLineDrawing(g.lineDrawing, out);
    out.append(g.bytes.data(), g.length);
    // With autowrap off the cursor stays on the last column; where a terminal still wraps, it
    // waits there for the next character, which a carriage return or a move cancels.
    if (column_ >= columns_ || g.unsureWidth) {
      columnKnown_ = false;
    } else {
      ++column_;
    }
  }
  void switchLineDrawing(bool on, std::string& out);
  void setVisible(bool visible, std::string& out);
  std::string cursorAddress(int row, int column) const;
  static int addressLength(int row, int column);
  static void appendAddress(std::string& out, int row, int column);
  // The terminal's own cursor shape, as told or as the entry says.
  const std::string& ownCursorShape() const;

  RenderCaps caps_;
  std::string paletteRestore_;
  std::string foundCursorShape_;
  std::string keyModesBack_;  // empty: reset and restored as saved
  std::array<Glyph, 256> glyphs_{};
  int columns_ = kColumns;
  int rows_ = kRows;
  int rowOffset_ = 0;
  int columnOffset_ = 0;
  int shownRows_ = kRows;
  int leftOut_ = 0;
  ScreenImage short_{};  // the rows shown on a terminal of 24 rows
  int toldBorder_ = -1;  // the border colour last told to the window program
  std::string frame_;    // the frame being made

  // What the terminal shows.
  std::array<Cell, kRows * kColumns> front_{};
  // The last image rendered (`haveImage_`), shown as it is or not: in the front cells and the
  // fields below where it was drawn on all 25 rows (`lastInFront_`), else in `lastImage_`.
  ScreenImage lastImage_{};
  bool haveImage_ = false;
  bool lastInFront_ = false;
  int lastCursorRow_ = 1, lastCursorColumn_ = 1;
  bool lastCursorVisible_ = false;
  int lastBorder_ = 0;
  bool lastImageShown_ = false;
  bool frontKnown_ = false;
  bool showingMessage_ = false;
  int shownBorder_ = -1;
  // What the terminal's own state is; -1 unknown, -2 the terminal's default colour.
  int row_ = 0, column_ = 0;
  bool rowKnown_ = false, columnKnown_ = false;
  int foreground_ = -1, background_ = -1, blink_ = -1;
  int lineDrawingActive_ = -1;
  int visible_ = -1;
  int underline_ = 0;  // the PC's cursor shape asked for: 1; the terminal's own: 0; -1 unknown
};

}  // namespace talvero::tty
