#pragma once
// The display, keyboard, tone and clock that a Console runs on. Two implementations: the real
// terminal (console/tty) and the scripted terminal of the tests.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace talvero {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Cell {
  std::uint8_t character = 32;
  std::uint8_t attribute = 7;
  // Compared as one 16-bit value (the renderer compares cells by the thousand per frame).
  bool operator==(const Cell& other) const {
    return std::bit_cast<std::uint16_t>(*this) == std::bit_cast<std::uint16_t>(other);
  }
};

// What the display shows: the cells, the cursor and the border colour.
struct ScreenImage {
  std::array<Cell, kRows * kColumns> cells{};
  int cursorRow = 1;     // 1-25
  int cursorColumn = 1;  // 1-80
  bool cursorVisible = false;
  int border = 0;  // 0-15
  const Cell& at(int row, int column) const { return cells[(row - 1) * kColumns + (column - 1)]; }
  Cell& at(int row, int column) { return cells[(row - 1) * kColumns + (column - 1)]; }
  // Compared as bytes: a program's wait for a key compares the whole screen each time.
  bool operator==(const ScreenImage& other) const {
    return cursorRow == other.cursorRow && cursorColumn == other.cursorColumn &&
           cursorVisible == other.cursorVisible && border == other.border &&
           std::memcmp(cells.data(), other.cells.data(), sizeof cells) == 0;
  }
};
static_assert(sizeof(Cell) == 2, "a cell is its two bytes, which ScreenImage compares as bytes");

// A keystroke as the PC keyboard delivers it: a character code 1-255, or code 0 and a scan code.
// Ctrl+Break is a keystroke of its own.
struct Keystroke {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool ctrlBreak = false;
  bool operator==(const Keystroke&) const = default;
  static Keystroke character(std::uint8_t c) { return {c, 0, false}; }
  static Keystroke extended(std::uint8_t scanCode) { return {0, scanCode, false}; }
  static Keystroke breakKey() { return {0, 0, true}; }
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Hands over the keystrokes that have arrived since the last call, oldest first; never waits.
  virtual void pollKeys(std::vector<Keystroke>& out) = 0;
  // Makes the display show the image (the real terminal writes only what changed).
  virtual void present(const ScreenImage& image) = 0;
  // Called at the start of every keyboard read of the program (readKey).
  virtual void keyboardRead() {}
  // Waits until a keystroke may be waiting or timeoutMs milliseconds have passed.
  virtual void waitForInput(std::int64_t timeoutMs) = 0;
  // Waits timeoutMs milliseconds (a pause of the program); keystrokes stay waiting meanwhile.
  virtual void sleepMs(std::int64_t ms) = 0;

  // A steady clock in milliseconds, for the beep's timing and pauses.
  virtual std::int64_t monotonicMs() = 0;
  // The system clock: local civil time in milliseconds since 1970-01-01 00:00:00.
  virtual std::int64_t clockMs() = 0;
  // Sets the system clock as the programs see it (the host's own clock is never changed).
  virtual void setClockMs(std::int64_t localMs) = 0;

  // Starts a tone that stops by itself after durationMs; stopTone silences it at once.
  virtual void startTone(int hertz, int durationMs) = 0;
  virtual void stopTone() = 0;
  // The program ends: the display keeps what it shows, the cursor is shown.
  virtual void programEnded(const ScreenImage& image) { present(image); }
};

}  // namespace talvero
