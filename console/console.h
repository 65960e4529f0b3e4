#pragma once
// The Console: the 25 x 80 colour text screen with its cursor, the keyboard read without waiting,
// texts and actions bound to the function keys, the beep, the system date and time, failure
// handling with the unhandled-failure report, and the start and end of a program.
//
// Every operation that can fail takes where its call stands (a failure point, else the line of the
// call), which the unhandled-failure report shows. An argument out of range fails with 5 before anything
// changes. When a failure handler resumes with resumeNext, the failed operation returns without
// effect (operations that report success return false).
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "console/failure_points.h"
#include "console/terminal.h"

namespace talvero {

// Where a call stands, as the unhandled-failure report names it: a failure point of the table
// (console/failure_points.h) where one is given, else the line of the call in its source file.
class Where {
 public:
  static constexpr Where current(unsigned line = __builtin_LINE()) noexcept { return Where(line); }
  constexpr Where(FailurePoint point) noexcept : line_(static_cast<unsigned>(point)) {}  // NOLINT
  constexpr unsigned line() const noexcept { return line_; }

 private:
  constexpr explicit Where(unsigned line) : line_(line) {}
  unsigned line_;
};

class Console {
 public:
  using Action = std::function<void()>;

  // Program start state: every cell blank in white on black, cursor at row 1, column 1, hidden.
  explicit Console(Terminal& terminal);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // --- Screen ---
  void clearScreen();
  bool setCursor(int row, int column, Where where = Where::current());
  bool setCursor(int row, int column, int visible, Where where = Where::current());
  int cursorRow() const { return image_.cursorRow; }
  int cursorColumn() const { return image_.cursorColumn; }
  bool setColors(int foreground, Where where = Where::current());
  bool setColors(int foreground, int background, Where where = Where::current());
  bool setColors(int foreground, int background, int border, Where where = Where::current());
  void writeText(std::string_view text);
  void writeLine(std::string_view text);
  bool writeNumberLine(int number, Where where = Where::current());
  int cellCharacter(int row, int column, Where where = Where::current());
  int cellAttribute(int row, int column, Where where = Where::current());

  int foreground() const { return foreground_; }
  int background() const { return background_; }
  int border() const { return image_.border; }
  std::uint8_t currentAttribute() const { return attribute_; }
  bool cursorVisible() const { return image_.cursorVisible; }
  const ScreenImage& screen() const { return image_; }

  // --- Keyboard and function keys ---
  // Without waiting: the empty text when no key waits, else one character or 0 and a scan code.
  // A check point: a queued function-key action may run first.
  std::string readKey();
  // The texts are never shown as a label line: row 25 belongs to the program like rows 1 to 24.
  bool setFunctionKeyText(int key, std::string_view text, Where where = Where::current());
  bool setFunctionKeyAction(int key, Action action, Where where = Where::current());
  bool enableFunctionKey(int key, Where where = Where::current());
  bool disableFunctionKey(int key, Where where = Where::current());

  // --- Beep ---
  void beep();

  // --- Clock ---
  // Both from the clock rounded to the nearest second, so that from 23:59:59.50 on the time
  // reads 00:00:00 and the date is the next day's.
  std::string dateText();  // mm-dd-yyyy
  std::string timeText();  // hh:mm:ss
  // The date and the time from one reading of the clock, so that they always belong together.
  struct DateAndTime {
    std::string date;
    std::string time;
  };
  DateAndTime dateAndTimeText();
  bool setDate(std::string_view text, Where where = Where::current());
  bool setTime(std::string_view text, Where where = Where::current());
  // How much of the time text a program's waiting loop watches: each second (the default), or
  // only the minute (hh:mm), which lets a read with nothing to do sleep until the next minute
  // instead of waking every second: many menus waiting on one machine then cost nothing.
  enum class ClockWatch { seconds, minutes };
  void watchClock(ClockWatch watch) { clockWatch_ = watch; }

  // --- Failures ---
  void setFailureHandler(Action handler);
  void clearFailureHandler();
  [[noreturn]] void resumeAt(int step);
  void resumeNext();
  // Ends the program from wherever it is (a failure handler, the unhandled-failure report) by
  // unwinding to runProgram. A program's ordinary end returns from its run instead: the first
  // exception of a statically linked program sorts the unwind tables of the whole binary.
  [[noreturn]] void endProgram();
  // Ends the program as the unhandled-failure report does (exit status 1), after the program has
  // said what went wrong in its own words.
  [[noreturn]] void endProgramAfterFailure();
  bool handlerRunning() const { return handlerRunning_; }
  // True once the unhandled-failure report has ended the program.
  bool endedByFailure() const { return endedByFailure_; }
  // The failure being handled (valid while a handler runs, and after it for the last failure).
  const Failure& currentFailure() const { return current_; }

  // Raises failure `number` for the step at `where`. Returns when a handler resumed with
  // resumeNext (the caller then abandons the step without effect); otherwise does not return.
  void fail(int number, Where where = Where::current());

  // --- Services for the layers above ---
  // Run at program end (closing the open files), in the order registered.
  void addEndHook(Action hook) { endHooks_.push_back(std::move(hook)); }
  // Waits `ms` milliseconds without a check point; keystrokes are still recorded as they come.
  void pause(int ms);
  // Waits up to `ms` milliseconds, without a check point, for the next key. When it is the single
  // character `c` it is taken (true); any other key stays to be read, and the wait ends with it.
  bool takeKeyWithin(char c, int ms);
  // Makes the terminal show what has been drawn, before a step that can take time or not come
  // back (a file opened or written, a pause, a beep, the end); nothing is sent when it shows it.
  void showScreen() { terminal_.present(image_); }
  // The steps of the program end without ending the program (used by runProgram).
  void finishProgram();
  Terminal& terminal() { return terminal_; }

 private:
  enum class KeyState { off, on, held };
  struct Binding {
    Action action;
    KeyState state = KeyState::off;
    bool remembered = false;
  };

  void recordKeystrokes();
  void recordKeystroke(const Keystroke& k);
  bool checkPoint();
  void queueKey(int key);
  void putCharacter(std::uint8_t c);
  // The characters at the cursor one by one, the control characters acting; no fitting to the row.
  void writeRaw(std::string_view text);
  void fit(std::size_t n);
  void cursorRight();
  void cursorLeft();
  void lineBreak();
  void scrollUp();
  void updateAttribute();
  [[noreturn]] void unhandled(const Failure& failure);
  void waitForKeyOrSecond();
  bool mayWait();
  std::string nextKeyText();
  bool valid(bool ok, Where where);
  void setClockMs(std::int64_t ms);

  Terminal& terminal_;
  ScreenImage image_;
  int foreground_ = 7;
  int background_ = 0;
  std::uint8_t attribute_ = 7;

  std::deque<Keystroke> keystrokes_;
  std::vector<Keystroke> incoming_;
  std::string pendingText_;
  bool breakFlag_ = false;
  std::array<std::string, 10> keyTexts_{};
  std::array<Binding, 10> bindings_{};
  std::deque<int> actionQueue_;
  bool previousReadEmpty_ = false;
  ScreenImage shownAtWait_;

  std::int64_t beepEndsAt_ = 0;  // monotonic ms
  ClockWatch clockWatch_ = ClockWatch::seconds;

  Action handler_;
  bool handlerRunning_ = false;
  bool endedByFailure_ = false;
  Failure current_{};

  std::vector<Action> endHooks_;
  bool ended_ = false;
};

// Runs a whole program against the console: returns its exit status, 0 when it ends by
// returning or by endProgram, 1 when the unhandled-failure report ended it. The steps of the
// program end run either way.
int runProgram(Console& console, const std::function<void()>& program);

}  // namespace talvero
