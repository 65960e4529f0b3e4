/*
 * Plays a scripted user against a program on a virtual clock. Tests queue keystrokes or register
 * events, and the program's own reads, polls, waits and sleeps run those events, which may queue
 * more keys or events. Waiting moves the clock at once instead of taking real time, and idling
 * beyond the limit throws ScriptExhausted.
 */
#include "support/scripted_terminal.h"

#include <algorithm>
#include <limits>

#include "base/civil_time.h"

namespace talvero {

std::int64_t civilMs(int year, int month, int day, int hour, int minute, int second,
                     int hundredths) {
  return daysFromCivil(year, month, day) * kMsPerDay + hour * 3600000LL + minute * 60000LL +
         second * 1000LL + hundredths * 10LL;
}

ScriptedTerminal::ScriptedTerminal() : clock_(civilMs(1986, 7, 4, 10, 0, 0)) {}

void ScriptedTerminal::setClock(int year, int month, int day, int hour, int minute, int second,
                                int hundredths) {
  clock_ = civilMs(year, month, day, hour, minute, second, hundredths);
}

ScriptedTerminal& ScriptedTerminal::type(std::string_view characters) {
  // The cast keeps bytes above 127 positive, so 0x80 becomes 128; zero bytes are dropped.
  for (char c : characters)
    if (c != '\0') waiting_.push_back(Keystroke::character(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::press(Keystroke k) {
  waiting_.push_back(k);
  return *this;
}

ScriptedTerminal& ScriptedTerminal::press(std::initializer_list<Keystroke> ks) {
  for (const Keystroke& k : ks) waiting_.push_back(k);
  return *this;
}

void ScriptedTerminal::atRead(int n, Event event) { atRead_.push_back({n, std::move(event)}); }

void ScriptedTerminal::atTime(std::int64_t clockMs, Event event) {
  timed_.push_back({clockMs, std::move(event)});
}

void ScriptedTerminal::whenIdle(Event event) { idle_.push_back(std::move(event)); }

std::string ScriptedTerminal::rowText(int row) const { return rowText(row, 1, kColumns); }

std::string ScriptedTerminal::rowText(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= kColumns; ++c)
    text += static_cast<char>(image_.at(row, c).character);
  return text;
}

void ScriptedTerminal::keyboardRead() {
  ++reads_;
  for (std::size_t i = 0; i < atRead_.size();) {
    if (atRead_[i].n == reads_) {
      // Taken out of the list before it runs, since the event may call atRead and so move the
      // list's elements. The index stays because the next entry slides into its place.
      Event event = std::move(atRead_[i].event);
      atRead_.erase(atRead_.begin() + static_cast<std::ptrdiff_t>(i));
      event();
    } else {
      ++i;
    }
  }
}

void ScriptedTerminal::pollKeys(std::vector<Keystroke>& out) {
  fireDueTimes();
  if (waiting_.empty()) return;
  idleSpent_ = 0;
  out.insert(out.end(), waiting_.begin(), waiting_.end());
  waiting_.clear();
}

void ScriptedTerminal::advance(std::int64_t ms) {
  clock_ += ms;
  monotonic_ += ms;
}

// Runs every timed event that is due, earliest first.
void ScriptedTerminal::fireDueTimes() {
  for (;;) {
    // Of equal times min_element gives the first, so those events run in the order they were
    // added. Searching anew each round also catches events added by an event.
    auto due = std::min_element(timed_.begin(), timed_.end(),
                                [](const Timed& a, const Timed& b) { return a.clockMs < b.clockMs; });
    if (due == timed_.end() || due->clockMs > clock_) return;
    Event event = std::move(due->event);
    timed_.erase(due);
    event();
  }
}

void ScriptedTerminal::waitForInput(std::int64_t timeoutMs) {
  fireDueTimes();
  if (!waiting_.empty()) return;
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (const Timed& t : timed_) next = std::min(next, t.clockMs);
  // With the clock at 1000, an event at 1300 and a timeout of 500, the wait ends after 300.
  if (next <= clock_ + timeoutMs) {
    advance(next - clock_);
    fireDueTimes();
    return;
  }
  if (idleNext_ < idle_.size()) {
    Event event = std::move(idle_[idleNext_++]);
    event();
    return;
  }
  advance(timeoutMs);
  idleSpent_ += timeoutMs;
  // Only keys handed out by pollKeys reset the sum. At the default limit of 14400000 ms, 14400
  // idle waits of 1000 ms pass and the next one throws.
  if (idleSpent_ > idleLimit_) throw ScriptExhausted{};
}

void ScriptedTerminal::sleepMs(std::int64_t ms) {
  const std::int64_t end = clock_ + ms;
  for (;;) {
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (const Timed& t : timed_) next = std::min(next, t.clockMs);
    if (next > end) break;
    // An overdue event would give a negative step, which must not turn the clocks back.
    advance(std::max<std::int64_t>(0, next - clock_));
    fireDueTimes();
  }
  // An event may have set the clock past the end; then nothing is left to sleep.
  advance(std::max<std::int64_t>(0, end - clock_));
}

void ScriptedTerminal::setClockMs(std::int64_t localMs) { clock_ = localMs; }

void ScriptedTerminal::startTone(int hertz, int durationMs) {
  beeps_.push_back({clock_, hertz, durationMs});
}

void ScriptedTerminal::programEnded(const ScreenImage& image) {
  image_ = image;
  ended_ = true;
}

}  // namespace talvero
