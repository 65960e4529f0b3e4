#include "window/vterm_guard.h"

namespace talvero::window {
namespace {

// Longer than any sequence a program means; a longer one is dropped.
constexpr std::size_t kLongestSequence = 256;

struct Rule {
  const char* refusal;
  bool (*applies)(const ControlSequence&);
};

// The library keeps 16 parameters and writes a 17th past the end of its array; it repeats the
// last character printed (REP, ESC [ n b) by its width, and loops for ever when nothing with a
// width was printed, so a repeat passes only right after an ASCII character.
constexpr Rule kRules[] = {
    {"more than 16 parameters", [](const ControlSequence& s) { return s.parameters > 16; }},
    {"a repeat with nothing to repeat",
     [](const ControlSequence& s) {
       return s.final == 'b' && !s.privateMarker && s.intermediates == 0 && !s.afterCharacter;
     }},
};

bool isAsciiCharacter(unsigned char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

const char* VtermGuard::refusal(const ControlSequence& sequence) {
  for (const Rule& rule : kRules) {
    if (rule.applies(sequence)) return rule.refusal;
  }
  return nullptr;
}

void VtermGuard::filter(std::string_view in, std::string& out) {
  for (const char ch : in) {
    const auto c = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::ground:
        if (c == 0x1B) {
          state_ = State::escape;
          held_.assign(1, ch);
        } else {
          out += ch;
          afterCharacter_ = isAsciiCharacter(c);
        }
        break;
      case State::escape:
        if (c == '[') {
          state_ = State::sequence;
          held_ += ch;
          current_ = ControlSequence{};
          current_.afterCharacter = afterCharacter_;
          break;
        }
        // Anything else after Esc is no concern of the rules: it passes, and an Esc starts afresh.
        out += held_;
        held_.clear();
        afterCharacter_ = false;
        if (c == 0x1B) {
          held_.assign(1, ch);
        } else {
          out += ch;
          state_ = State::ground;
        }
        break;
      case State::sequence:
      case State::skipping:
        if (c == 0x1B) {  // another sequence breaks this one off
          held_.assign(1, ch);
          state_ = State::escape;
          afterCharacter_ = false;
          break;
        }
        if (c == 0x18 || c == 0x1A) {  // cancelled
          held_.clear();
          out += ch;
          state_ = State::ground;
          afterCharacter_ = false;
          break;
        }
        if (c < 0x20) {  // a control inside a sequence acts at once, as in the library
          out += ch;
          break;
        }
        if (c >= 0x40 && c <= 0x7E) {
          current_.final = ch;
          if (state_ == State::sequence && !refusal(current_)) {
            out += held_;
            out += ch;
          }
          held_.clear();
          state_ = State::ground;
          afterCharacter_ = false;
          break;
        }
        if (state_ == State::skipping) break;
        if (c == ';' || c == ':') ++current_.parameters;
        if (c >= 0x3C && c <= 0x3F) current_.privateMarker = true;
        if (c >= 0x20 && c <= 0x2F) ++current_.intermediates;
        held_ += ch;
        if (held_.size() > kLongestSequence) {
          held_.clear();
          state_ = State::skipping;
        }
        break;
    }
  }
}

}  // namespace talvero::window
