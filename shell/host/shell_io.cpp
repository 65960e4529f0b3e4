/*
 * Carries a command's bytes to the terminal, and its input from the keyboard or a text in memory.
 * Written bytes pass a filter that can hold some back, so finish() must follow the last write.
 * Keyboard results become an optional plus flags; reads from a text share one position, so they
 * can be mixed.
 */
#include "shell/host/shell_io.h"

namespace talvero::shell {

void TerminalOutput::write(std::string_view bytes) {
  const std::string text = text_.feed(bytes);
  if (!text.empty()) host_.write(text);
}

void TerminalOutput::finish() {
  const std::string text = text_.flush();
  if (!text.empty()) host_.write(text);
}

std::optional<std::string> TerminalInput::readLine() {
  const TypedLine typed = host_.readLine();
  interrupted_ = typed.kind == TypedLine::interrupted;
  if (typed.kind != TypedLine::line) return std::nullopt;
  return typed.text;
}

std::optional<char> TerminalInput::readKey() { return take(host_.readKey()); }

std::optional<char> TerminalInput::readKeyWithin(std::int64_t ms) {
  return take(host_.readKeyWithin(ms));
}

std::optional<char> TerminalInput::take(const KeyPress& key) {
  interrupted_ = key.kind == KeyPress::interrupted;
  timedOut_ = key.kind == KeyPress::timedOut;
  if (key.kind != KeyPress::key) return std::nullopt;
  return key.c;
}

std::optional<std::string> StringInput::readLine() {
  if (at_ >= text_.size()) return std::nullopt;
  auto end = text_.find('\n', at_);
  std::string line = text_.substr(at_, end == std::string::npos ? std::string::npos : end - at_);
  // For "A" CR LF "B" the position goes from 0 to 3; after a last line without a line end it is
  // the size, so the next read gives nullopt.
  at_ = end == std::string::npos ? text_.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<char> StringInput::readKey() {
  if (at_ >= text_.size()) return std::nullopt;
  return text_[at_++];
}

std::string StringInput::rest() {
  std::string out = text_.substr(std::min(at_, text_.size()));
  at_ = text_.size();
  return out;
}

}  // namespace talvero::shell
