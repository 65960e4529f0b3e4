#include "window/vterm_guard.h"

namespace talvero::window {
namespace {

// Longer than any sequence a program means; a longer one is dropped.
constexpr std::size_t kLongestSequence = 256;
// What stands in for a dropped sequence: its Esc may have ended a string, which must stay ended,
// and CAN ends whatever the library is in, and no more.
constexpr char kCancel = '\x18';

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

// The library gives a C1 control written as a UTF-8 character (U+0080 to U+009F, the bytes C2 80
// to C2 9F) the width -1: the cursor goes back a column, to column -1 from the first, where the
// next character is written before the start of the line (in insert mode the library crashes).
// Its decoder keeps a lead byte C2 across controls and whole sequences, and across ASCII text that
// comes in a later write, until a byte from A0 completes or replaces it; so while one may wait,
// a continuation byte 80 to 9F is dropped (a lone one would only have shown as a bad character).
bool isC1Continuation(unsigned char c) { return c >= 0x80 && c <= 0x9F; }
constexpr unsigned char kC1Lead = 0xC2;

bool isAsciiCharacter(unsigned char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

const char* VtermGuard::refusal(const ControlSequence& sequence) {
  for (const Rule& rule : kRules) {
    if (rule.applies(sequence)) return rule.refusal;
  }
  return nullptr;
}

// The states follow the library's parser: inside an escape it acts on a control at once, ignores
// NUL, DEL and bytes from 0x80, and stays in the escape; Esc [ starts a sequence, and so it is
// taken to after intermediate bytes too (as the library's parser may); a sequence that meets a byte from 0x80 is given up; the text of a
// string (OSC, DCS, SOS, PM, APC) is never printed, and an Esc in it starts what follows.
void VtermGuard::filter(std::string_view in, std::string& out) {
  for (const char ch : in) {
    const auto c = static_cast<unsigned char>(ch);
    const bool esc = c == 0x1B;
    const bool cancel = c == 0x18 || c == 0x1A;
    const bool ignored = c == 0 || c == 0x7F || c >= 0x80;
    const bool control = c < 0x20 && !esc && !cancel;
    if (state_ == State::ground) {
      if (esc) {
        state_ = State::escape;
        held_.assign(1, ch);
        continue;
      }
      if (isC1Continuation(c) && leadWaits_) continue;
      if (c >= 0xA0) leadWaits_ = c == kC1Lead;
      out += ch;
      afterCharacter_ = isAsciiCharacter(c);
      continue;
    }
    if (esc) {  // another escape breaks off what was held
      if (state_ == State::sequence || state_ == State::skipping) out += kCancel;
      held_.assign(1, ch);
      state_ = State::escape;
      afterCharacter_ = false;
      continue;
    }
    if (cancel) {
      held_.clear();
      out += ch;
      state_ = State::ground;
      afterCharacter_ = false;
      continue;
    }
    if (control && !(state_ == State::string && c == 0x07)) {  // acts at once, and what was going on goes on
      out += ch;
      afterCharacter_ = false;
      continue;
    }
    switch (state_) {
      case State::ground:
        break;
      case State::escape:
        if (ignored) break;
        if (c == '[') {
          state_ = State::sequence;
          held_ += ch;
          current_ = ControlSequence{};
          current_.afterCharacter = afterCharacter_;
          break;
        }
        if (c < 0x30) {  // an intermediate: what follows is still taken as after Esc
          if (held_.size() < kLongestSequence) held_ += ch;
          break;
        }
        out += held_;
        out += ch;
        held_.clear();
        afterCharacter_ = false;
        if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
          state_ = State::string;  // what follows is its text, never printed
        } else {
          state_ = State::ground;
        }
        break;
      case State::string:
        // BEL ends it; so does an Esc, which the library takes as the start of what follows
        // (ESC \ ends it plainly, ESC [ starts a sequence).
        out += ch;
        if (c == 0x07) state_ = State::ground;
        break;
      case State::sequence:
      case State::skipping:
        if (c == 0 || c == 0x7F) break;
        if (c >= 0x80) {  // given up by the library: none of it reaches it
          out += kCancel;
          held_.clear();
          state_ = State::ground;
          afterCharacter_ = false;
          break;
        }
        if (c >= 0x40) {
          current_.final = ch;
          if (state_ == State::sequence && !refusal(current_)) {
            out += held_;
            out += ch;
          } else if (state_ == State::sequence) {
            out += kCancel;
          }
          held_.clear();
          state_ = State::ground;
          afterCharacter_ = false;
          break;
        }
        if (state_ == State::skipping) break;
        if (c == ';' || c == ':') ++current_.parameters;
        if (c >= 0x3C && c <= 0x3F) current_.privateMarker = true;
        if (c < 0x30) ++current_.intermediates;
        held_ += ch;
        if (held_.size() > kLongestSequence) {
          out += kCancel;
          held_.clear();
          state_ = State::skipping;
        }
        break;
    }
  }
}

}  // namespace talvero::window
