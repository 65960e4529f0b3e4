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

// The library's UTF-8 decoder keeps a character begun at the end of one write across the next
// (across ASCII text, other lead bytes, controls and whole sequences), so that bytes far apart
// make a character; and it gives a C1 control (U+0080 to U+009F, C2 80 to C2 9F) the width -1,
// which takes the cursor back a column, to column -1 from the first, where the next character is
// written before the start of the line (in insert mode the library crashes). So the library gets
// only whole, well-formed characters, each within one write: a character is held until it is
// whole, a C1 control is dropped, and what is not UTF-8 (a lone or missing continuation byte, a
// byte that starts nothing, an overlong form, a surrogate) becomes U+FFFD, as the library
// itself would show it.
constexpr std::string_view kReplacement = "\xef\xbf\xbd";

// The continuation bytes that may follow a lead byte, and how many it takes; none for a byte
// that starts nothing.
struct Lead {
  int continuations = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};
Lead leadOf(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return {1};
  if (c == 0xE0) return {2, 0xA0};
  if (c == 0xED) return {2, 0x80, 0x9F};
  if (c >= 0xE1 && c <= 0xEF) return {2};
  if (c == 0xF0) return {3, 0x90};
  if (c == 0xF4) return {3, 0x80, 0x8F};
  if (c >= 0xF1 && c <= 0xF3) return {3};
  return {};
}

bool isC1Control(std::string_view character) {
  return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
         static_cast<unsigned char>(character[1]) < 0xA0;
}

bool isAsciiCharacter(unsigned char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

bool VtermGuard::character(unsigned char c, std::string& out) {
  if (!character_.empty()) {
    if (c >= next_.low && c <= next_.high) {
      character_ += static_cast<char>(c);
      next_ = {next_.continuations - 1};
      if (next_.continuations == 0) {
        if (!isC1Control(character_)) out += character_;
        character_.clear();
      }
      return true;
    }
    out += kReplacement;  // a character cut short; the byte is taken afresh
    character_.clear();
  }
  afterCharacter_ = false;
  if (c < 0x80) return false;
  const Lead lead = leadOf(c);
  if (lead.continuations == 0) {
    out += kReplacement;
    return true;
  }
  character_.assign(1, static_cast<char>(c));
  next_ = {lead.continuations, lead.low, lead.high};
  return true;
}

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
    if (state_ == State::ground || (state_ == State::string && textMayShow_)) {
      if ((c >= 0x80 || !character_.empty()) && character(c, out)) continue;
    }
    if (state_ == State::ground) {
      if (esc) {
        state_ = State::escape;
        held_.assign(1, ch);
      } else {
        out += ch;
        afterCharacter_ = isAsciiCharacter(c);
      }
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
          // The library takes SOS, PM and APC for plain escapes and prints their text.
          textMayShow_ = c == 'X' || c == '^' || c == '_';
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
