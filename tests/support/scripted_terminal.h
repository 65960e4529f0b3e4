#pragma once
// A terminal for tests: keystrokes given as PC codes, arriving now, at the Nth keyboard read or at
// a moment of a virtual clock; the virtual clock moves on only while the program waits; beeps are
// recorded with their times; the screen last shown can be read back row by row and cell by cell.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/scan_codes.h"
#include "console/terminal.h"

namespace talvero {

// Thrown out of a program run when it waits longer than the idle limit with nothing scripted.
struct ScriptExhausted {};

namespace keys {
inline Keystroke enter() { return Keystroke::character(13); }
inline Keystroke backspace() { return Keystroke::character(8); }
inline Keystroke escape() { return Keystroke::character(27); }
inline Keystroke f(int n) { return Keystroke::extended(scan::f(n)); }
inline Keystroke shiftF(int n) { return Keystroke::extended(scan::shiftF(n)); }
inline Keystroke ctrlF(int n) { return Keystroke::extended(scan::ctrlF(n)); }
inline Keystroke altF(int n) { return Keystroke::extended(scan::altF(n)); }
inline Keystroke home() { return Keystroke::extended(scan::kHome); }
inline Keystroke up() { return Keystroke::extended(scan::kUp); }
inline Keystroke pageUp() { return Keystroke::extended(scan::kPageUp); }
inline Keystroke left() { return Keystroke::extended(scan::kLeft); }
inline Keystroke right() { return Keystroke::extended(scan::kRight); }
inline Keystroke end() { return Keystroke::extended(scan::kEnd); }
inline Keystroke down() { return Keystroke::extended(scan::kDown); }
inline Keystroke pageDown() { return Keystroke::extended(scan::kPageDown); }
inline Keystroke insert() { return Keystroke::extended(scan::kInsert); }
inline Keystroke del() { return Keystroke::extended(scan::kDelete); }
inline Keystroke ctrlBreak() { return Keystroke::breakKey(); }
}  // namespace keys

// Milliseconds of local civil time since 1970-01-01 for a date and time.
std::int64_t civilMs(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                     int hundredths = 0);

class ScriptedTerminal : public Terminal {
 public:
  struct Beep {
    std::int64_t clockMs;  // virtual clock when it started
    int hertz;
    int durationMs;
  };
  using Event = std::function<void()>;

  ScriptedTerminal();  // clock at 07-04-1986 10:00:00.00

  // --- Clock ---
  void setClock(int year, int month, int day, int hour, int minute, int second = 0,
                int hundredths = 0);
  std::int64_t now() const { return clock_; }

  // --- Keys ---
  // Keystrokes that are waiting now; in `type`, each byte is one character keystroke.
  ScriptedTerminal& type(std::string_view characters);
  ScriptedTerminal& press(Keystroke k);
  ScriptedTerminal& press(std::initializer_list<Keystroke> ks);
  // Runs `event` at the start of the Nth keyboard read of the program (counted from 1).
  void atRead(int n, Event event);
  // Runs `event` when the virtual clock reaches `clockMs` (ms of local time, see civilMs).
  void atTime(std::int64_t clockMs, Event event);
  // Runs `event` the next time the program waits for a key with nothing due; one per wait, in order.
  void whenIdle(Event event);
  int reads() const { return reads_; }
  // Virtual waiting allowed with nothing scripted before the run stops with ScriptExhausted.
  void setIdleLimitMs(std::int64_t ms) { idleLimit_ = ms; }

  // --- Results ---
  const std::vector<Beep>& beeps() const { return beeps_; }
  const ScreenImage& image() const { return image_; }
  std::string rowText(int row) const;  // the 80 characters of a row
  std::string rowText(int row, int column, int length) const;
  int character(int row, int column) const { return image_.at(row, column).character; }
  int attribute(int row, int column) const { return image_.at(row, column).attribute; }
  bool ended() const { return ended_; }

  // --- Terminal ---
  void keyboardRead() override;
  void pollKeys(std::vector<Keystroke>& out) override;
  void present(const ScreenImage& image) override { image_ = image; }
  void waitForInput(std::int64_t timeoutMs) override;
  void sleepMs(std::int64_t ms) override;
  std::int64_t monotonicMs() override { return monotonic_; }
  std::int64_t clockMs() override { return clock_; }
  void setClockMs(std::int64_t localMs) override;
  void startTone(int hertz, int durationMs) override;
  void stopTone() override {}
  void programEnded(const ScreenImage& image) override;

 private:
  struct Timed {
    std::int64_t clockMs;
    Event event;
  };
  struct AtRead {
    int n;
    Event event;
  };
  void advance(std::int64_t ms);
  void fireDueTimes();

  std::int64_t clock_;
  std::int64_t monotonic_ = 1000000;
  std::vector<Keystroke> waiting_;
  std::vector<Timed> timed_;
  std::vector<AtRead> atRead_;
  std::vector<Event> idle_;
  std::size_t idleNext_ = 0;
  int reads_ = 0;
  std::int64_t idleSpent_ = 0;
  std::int64_t idleLimit_ = 4LL * 3600 * 1000;
  std::vector<Beep> beeps_;
  ScreenImage image_;
  bool ended_ = false;
};

}  // namespace talvero
