// Reading keys, function-key texts and bindings, check points, the beep and pauses.
#include <algorithm>

#include "console/console.h"
#include "console/scan_codes.h"

namespace talvero {

void Console::recordKeystrokes() {
  incoming_.clear();
  terminal_.pollKeys(incoming_);
  for (const Keystroke& k : incoming_) recordKeystroke(k);
}

void Console::recordKeystroke(const Keystroke& k) {
  if (k.ctrlBreak) {
    // Ctrl+Break reads as 3 (the break flag), then as 0 and 0; it drops waiting key-text
    // characters and silences a beep.
    breakFlag_ = true;
    pendingText_.clear();
    if (beepEndsAt_ > terminal_.monotonicMs()) terminal_.stopTone();
    beepEndsAt_ = 0;
    keystrokes_.push_back(Keystroke::extended(0));
    return;
  }
  if (k.code == 0) {
    if (const int key = scan::functionKeyOf(k.scan); key != 0) {
      Binding& binding = bindings_[key - 1];
      if (binding.state != KeyState::off) {
        // Taken away at once: a bound key never reaches readKey.
        if (!binding.remembered) {
          binding.remembered = true;
          if (binding.state == KeyState::on && binding.action) queueKey(key);
        }
        return;
      }
    }
  }
  keystrokes_.push_back(k);
}

void Console::queueKey(int key) {
  if (std::find(actionQueue_.begin(), actionQueue_.end(), key) == actionQueue_.end())
    actionQueue_.push_back(key);
}

// Runs the first queued action, unless a failure handler is running. The key is held while its
// action runs, so the action never starts inside itself; a press meanwhile queues it again.
bool Console::checkPoint() {
  if (actionQueue_.empty() || handlerRunning_) return false;
  const int key = actionQueue_.front();
  actionQueue_.pop_front();
  Binding& binding = bindings_[key - 1];
  binding.remembered = false;
  binding.state = KeyState::held;
  const Action action = binding.action;
  if (action) action();
  if (binding.state == KeyState::held) {
    binding.state = KeyState::on;
    if (binding.remembered && binding.action) queueKey(key);
  }
  return true;
}

std::string Console::readKey() {
  terminal_.keyboardRead();
  recordKeystrokes();
  if (mayWait()) {
    waitForKeyOrSecond();
    recordKeystrokes();
  }
  const bool actionRan = checkPoint();
  std::string result = nextKeyText();
  previousReadEmpty_ = result.empty() && !actionRan;
  return result;
}

std::string Console::nextKeyText() {
  if (breakFlag_) {
    breakFlag_ = false;
    return std::string(1, '\x03');
  }
  if (!pendingText_.empty()) {
    std::string result(1, pendingText_.front());
    pendingText_.erase(0, 1);
    return result;
  }
  if (keystrokes_.empty()) return {};
  const Keystroke k = keystrokes_.front();
  keystrokes_.pop_front();
  if (k.code != 0) return std::string(1, static_cast<char>(k.code));
  if (const int key = scan::plainFunctionKey(k.scan); key != 0 && !keyTexts_[key - 1].empty()) {
    const std::string& text = keyTexts_[key - 1];
    pendingText_ = text.substr(1);
    return text.substr(0, 1);
  }
  return std::string{'\0', static_cast<char>(k.scan)};
}

// A read sleeps only when nothing can be read, the read before it found nothing and the program
// has drawn nothing since it last slept: so the first empty read (the one that ends a discarding
// loop) and the read after a redraw look again at once, and a waiting loop sleeps on the next.
bool Console::mayWait() {
  if (breakFlag_ || !pendingText_.empty() || !keystrokes_.empty()) return false;
  if (!actionQueue_.empty() && !handlerRunning_) return false;
  if (!previousReadEmpty_) return false;
  if (image_ != shownAtWait_) {
    shownAtWait_ = image_;
    return false;
  }
  return true;
}

// Nothing to read: show the screen and let the terminal sleep until a key arrives or the time
// text changes as far as it is watched (it rounds to the nearest second, so at the next half
// second, or half a second before the next minute), so that waiting loops cost almost nothing
// and still see each change of the clock at once.
void Console::waitForKeyOrSecond() {
  terminal_.present(image_);
  const std::int64_t unit = clockWatch_ == ClockWatch::minutes ? 60000 : 1000;
  const std::int64_t untilTextChanges = unit - ((terminal_.clockMs() + 500) % unit + unit) % unit;
  terminal_.waitForInput(untilTextChanges);
}

bool Console::setFunctionKeyText(int key, std::string_view text, Where where) {
  if (!valid(key >= 1 && key <= 10, where)) return false;
  keyTexts_[key - 1] = std::string(text.substr(0, 15));
  return true;
}

bool Console::setFunctionKeyAction(int key, Action action, Where where) {
  if (!valid(key >= 1 && key <= 10, where)) return false;
  bindings_[key - 1].action = std::move(action);
  return true;
}

bool Console::enableFunctionKey(int key, Where where) {
  if (!valid(key >= 1 && key <= 10, where)) return false;
  Binding& binding = bindings_[key - 1];
  binding.state = KeyState::on;
  if (binding.remembered && binding.action) queueKey(key);
  return true;
}

bool Console::disableFunctionKey(int key, Where where) {
  if (!valid(key >= 1 && key <= 10, where)) return false;
  Binding& binding = bindings_[key - 1];
  binding.state = KeyState::off;
  binding.remembered = false;
  actionQueue_.erase(std::remove(actionQueue_.begin(), actionQueue_.end(), key),
                     actionQueue_.end());
  return true;
}

// A beep waits for the one still sounding, then starts the tone and returns at once. A Ctrl+Break
// that waits unread does not end the program here: ending it would lose the setup program's
// unsaved changes and leave the menu program's PROCESSI.BAT with the previous selection's
// commands; the break stays for readKey to report.
void Console::beep() {
  recordKeystrokes();
  const std::int64_t now = terminal_.monotonicMs();
  if (now < beepEndsAt_) {
    terminal_.present(image_);
    terminal_.sleepMs(beepEndsAt_ - now);
    recordKeystrokes();
  }
  showScreen();
  terminal_.startTone(800, 220);
  beepEndsAt_ = terminal_.monotonicMs() + 220;
}

void Console::pause(int ms) {
  showScreen();
  if (ms > 0) terminal_.sleepMs(ms);
  recordKeystrokes();
}

bool Console::takeKeyWithin(char c, int ms) {
  showScreen();
  const std::int64_t deadline = terminal_.monotonicMs() + ms;
  for (;;) {
    recordKeystrokes();
    if (breakFlag_ || !pendingText_.empty()) return false;
    if (!keystrokes_.empty()) {
      const Keystroke& k = keystrokes_.front();
      if (k.code != static_cast<std::uint8_t>(c) || k.ctrlBreak) return false;
      keystrokes_.pop_front();
      return true;
    }
    const std::int64_t left = deadline - terminal_.monotonicMs();
    if (left <= 0) return false;
    terminal_.waitForInput(left);
  }
}

}  // namespace talvero
