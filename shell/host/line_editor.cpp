/*
 * Turns keystrokes into changes of the typed line and the echo that keeps the terminal in step
 * with it. key() hands a keystroke to keyWhileWaiting when an earlier key still wants a character
 * or a number, and otherwise acts on it at once. Text enters and leaves the line mostly through
 * put and takeBack, which change line and echo together. The caller runs start() before each line;
 * the template and the history live on from one line to the next.
 */
#include "shell/host/line_editor.h"

#include "base/upper_case.h"
#include "console/scan_codes.h"

namespace talvero::shell {

namespace {

constexpr char kEndOfFile = 26;  // Ctrl+Z, F6: shown as ^Z
constexpr std::string_view kLineNumber = "Line number: ";
// Three digits cover the kept lines and keep std::stoul far from overflow.
constexpr std::size_t kNumberDigits = 3;

std::string shownChar(char c) { return c == kEndOfFile ? "^Z" : std::string(1, c); }

std::string shownText(const std::string& text) {
  std::string out;
  for (char c : text) out += shownChar(c);
  return out;
}

// "\b \b" for each column.
std::string erased(std::size_t columns) {
  std::string out;
  for (std::size_t i = 0; i < columns; ++i) out += "\b \b";
  return out;
}

}  // namespace

void LineEditor::start() {
  line_.clear();
  templateAt_ = 0;
  inserting_ = false;
  // One past the newest line, so that the first Up brings back the newest.
  historyAt_ = history_.size();
  waiting_ = Waiting::nothing;
  searching_ = false;
}

std::string LineEditor::shown() const { return shownText(line_); }

// Leaves templateAt_ alone: the callers decide whether the template moves along.
void LineEditor::put(Step& step, char c) {
  line_ += c;
  step.echo += shownChar(c);
}

void LineEditor::takeBack(Step& step) {
  if (line_.empty()) return;
  // The byte 26 is shown as ^Z, so taking it back erases two columns.
  step.echo += erased(shownChar(line_.back()).size());
  line_.pop_back();
  if (templateAt_ > 0) --templateAt_;
}

void LineEditor::replace(Step& step, const std::string& text) {
  while (!line_.empty()) takeBack(step);
  for (char c : text) put(step, c);
  // This may lie past the template's end; copyTemplate and templateFind then find nothing left.
  templateAt_ = text.size();
}

void LineEditor::copyTemplate(Step& step, std::size_t end) {
  while (templateAt_ < end && templateAt_ < template_.size()) put(step, template_[templateAt_++]);
}

std::size_t LineEditor::templateFind(char c) const {
  // Starts after the next character, so that F2 A at the start of "ABCABC" finds index 3 and
  // copies "ABC", not nothing.
  for (std::size_t i = templateAt_ + 1; i < template_.size(); ++i) {
    if (template_[i] == c) return i;
  }
  return std::string::npos;
}

void LineEditor::enter(Step& step) {
  step.echo += "\r\n";
  step.done = true;
  // An empty line empties the template too, though it does not enter the history.
  template_ = line_;
  if (!line_.empty() && (history_.empty() || history_.back() != line_)) {
    history_.push_back(line_);
    if (history_.size() > kKeptLines) history_.erase(history_.begin());
  }
}

void LineEditor::list(Step& step) const {
  if (history_.empty()) return;
  step.echo += "\r\n";
  for (std::size_t i = 0; i < history_.size(); ++i) {
    step.echo += std::to_string(i + 1) + ": " + shownText(history_[i]) + "\r\n";
  }
  step.redraw = true;
}

void LineEditor::search(Step& step) {
  if (!searching_) {
    // Saved at the first F8, since replace() overwrites the line that a further F8 must still
    // match.
    searchFor_ = upperAscii(line_);
    searchAt_ = history_.size();
  }
  searching_ = true;
  // Back from the last line found, then round from the newest.
  for (std::size_t tried = 1; tried <= history_.size(); ++tried) {
    // With three lines and searchAt_ at 3, the tries are 2, 1, 0. The added multiple of the size
    // keeps the unsigned subtraction from going below zero.
    const std::size_t i = (searchAt_ + history_.size() * 2 - tried) % history_.size();
    if (!upperAscii(history_[i]).starts_with(searchFor_)) continue;
    searchAt_ = i;
    historyAt_ = i;
    replace(step, history_[i]);
    return;
  }
}

void LineEditor::keyWhileWaiting(Step& step, const Keystroke& key) {
  const Waiting waiting = waiting_;
  if (waiting != Waiting::lineNumber) {
    // Cleared before the key is looked at: one key ends the wait, even when its character is not
    // found.
    waiting_ = Waiting::nothing;
    if (key.code == 0) return;  // F2 or F4 wants a character
    const std::size_t end = templateFind(static_cast<char>(key.code));
    if (end == std::string::npos) return;
    if (waiting == Waiting::copyUpTo) {
      copyTemplate(step, end);
    } else {
      templateAt_ = end;
    }
    return;
  }
  const char c = static_cast<char>(key.code);
  if (key.code == 0) return;
  if (c >= '0' && c <= '9' && number_.size() < kNumberDigits) {
    number_ += c;
    step.echo += c;
  } else if ((c == '\b' || c == '\x7f') && !number_.empty()) {
    number_.pop_back();
    step.echo += erased(1);
  } else if (c == '\r' || c == '\n' || c == '\x1b') {
    waiting_ = Waiting::nothing;
    // Wipes the question and its digits, so that the line chosen appears right after the prompt.
    step.echo += erased(kLineNumber.size() + number_.size());
    // Esc or no digits gives 0, which is no line's number; the line then stays empty, as F9 left
    // it.
    const std::size_t n = number_.empty() || c == '\x1b' ? 0 : std::stoul(number_);
    if (n >= 1 && n <= history_.size()) {
      historyAt_ = n - 1;
      replace(step, history_[n - 1]);
    }
  }
}

LineEditor::Step LineEditor::key(const Keystroke& key) {
  Step step;
  if (waiting_ != Waiting::nothing) {
    keyWhileWaiting(step, key);
    return step;
  }
  const bool searchedBefore = searching_;
  // Any key but F8 ends the run of searches, and the next F8 takes its beginning from the line
  // anew.
  searching_ = false;
  if (key.code == 0) {
    switch (key.scan) {
      case scan::kF1:
      case scan::kRight: copyTemplate(step, templateAt_ + 1); break;
      case scan::f(2): waiting_ = Waiting::copyUpTo; break;
      case scan::f(3): copyTemplate(step, template_.size()); break;
      case scan::f(4): waiting_ = Waiting::skipUpTo; break;
      case scan::f(5):
        // The line so far becomes the template, and editing starts again on a fresh line.
        step.echo += "@\r\n";
        // The line becomes the template without entering the history.
        template_ = line_;
        line_.clear();
        templateAt_ = 0;
        break;
      case scan::f(6): put(step, kEndOfFile); break;
      case scan::f(7): list(step); break;
      case scan::f(8):
        searching_ = searchedBefore;
        search(step);
        break;
      case scan::f(9):
        if (history_.empty()) break;
        replace(step, {});
        step.echo += kLineNumber;
        number_.clear();
        waiting_ = Waiting::lineNumber;
        break;
      case scan::altF(7):
        history_.clear();
        historyAt_ = 0;
        break;
      case scan::kDelete:
        // Nothing is echoed: the skipped character was never on the screen.
        if (templateAt_ < template_.size()) ++templateAt_;
        break;
      case scan::kLeft: takeBack(step); break;
      case scan::kInsert: inserting_ = !inserting_; break;
      case scan::kUp:
        if (historyAt_ > 0) replace(step, history_[--historyAt_]);
        break;
      case scan::kDown:
        if (historyAt_ + 1 < history_.size()) {
          replace(step, history_[++historyAt_]);
        } else if (historyAt_ < history_.size()) {
          // Down from the newest line leaves an empty line; pressed again, it changes nothing.
          historyAt_ = history_.size();
          replace(step, {});
        }
        break;
      default: break;
    }
    return step;
  }
  const char c = static_cast<char>(key.code);
  switch (c) {
    case '\r':
    case '\n': enter(step); return step;
    case '\b':
    case '\x7f': takeBack(step); return step;
    case '\x1b':
      // The line is cancelled; the template stays.
      step.echo += "\\\r\n";
      line_.clear();
      templateAt_ = 0;
      inserting_ = false;
      return step;
    default: break;
  }
  // Other control characters are dropped, without moving the template.
  if (key.code < 32 && c != '\t' && c != kEndOfFile) return step;
  put(step, c);
  // With the template "COPY", typing X and then F3 gives "XOPY"; while inserting it gives "XCOPY".
  if (!inserting_) ++templateAt_;
  return step;
}

}  // namespace talvero::shell
