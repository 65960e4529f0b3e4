/*
 * Turns keystrokes into changes of the typed line and the text that shows them. start() comes
 * before each new line; key() then moves line_, templateAt_ and historyAt_, while put and takeBack
 * keep line and echo in step. Enter stores the line, which becomes the next template.
 */
#include "shell/host/line_editor.h"

#include "console/scan_codes.h"

namespace talvero::shell {

namespace {

const std::string kNone;

}  // namespace

void LineEditor::start() {
  line_.clear();
  templateAt_ = 0;
  inserting_ = false;
  historyAt_ = history_.size();
}

void LineEditor::put(Step& step, char c) {
  line_ += c;
  step.echo += c;
}

void LineEditor::takeBack(Step& step) {
  if (line_.empty()) return;
  line_.pop_back();
  step.echo += "\b \b";
  // After F1 has copied a character, taking it back makes F1 offer it again.
  if (templateAt_ > 0) --templateAt_;
}

void LineEditor::replace(Step& step, const std::string& text) {
  while (!line_.empty()) takeBack(step);
  for (char c : text) put(step, c);
  // put does not move the position, so it is set here: after "CD" is recalled, F1 goes on with the
  // template's third character.
  templateAt_ = text.size();
}

LineEditor::Step LineEditor::key(const Keystroke& key) {
  Step step;
  const std::string& last = history_.empty() ? kNone : history_.back();
  if (key.code == 0) {
    switch (key.scan) {
      case scan::kF1:
      case scan::kRight:
        if (templateAt_ < last.size()) put(step, last[templateAt_++]);
        break;
      case scan::f(3):
        while (templateAt_ < last.size()) put(step, last[templateAt_++]);
        break;
      case scan::kDelete:
        if (templateAt_ < last.size()) ++templateAt_;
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
          // One past the newest: with three lines, Down at index 2 gives 3 and an empty line.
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
    case '\n':
      step.echo += "\r\n";
      step.done = true;
      // The same line entered twice running is kept once.
      if (!line_.empty() && (history_.empty() || history_.back() != line_)) {
        history_.push_back(line_);
        if (history_.size() > kKeptLines) history_.erase(history_.begin());
      }
      return step;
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
  if (key.code < 32 && c != '\t') return step;
  put(step, c);
  // This may pass the template's end, so each copy tests the position first.
  if (!inserting_) ++templateAt_;
  return step;
}

}  // namespace talvero::shell
