/*
 * Builds the questions, reads the terminal's answers and builds the bytes that put its key modes
 * back. questions() only makes text, and sending it is left to the caller; take() then receives
 * the decoded reports one at a time, in any order, and each fills the field it answers. A mode
 * never answered stays at -1, which keyModesBack() tells apart from every told value.
 * isTerminalNote() uses none of this state and checks a whole byte string against a small grammar.
 */
#include "console/tty/found_state.h"

#include <array>
#include <cctype>

#include "base/terminal_modes.h"

namespace talvero::tty {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The colour of the direct-colour question, and the forms a terminal may tell it back in.
constexpr std::string_view kTestColour = "\x1b[38;2;1;2;3m";
constexpr std::array<std::string_view, 3> kTestColourTold = {"38:2::1:2:3", "38:2:1:2:3", "38;2;1;2;3"};
// XTGETTCAP's names in hex: RGB and Tc, each the mark of direct colour.
constexpr std::array<std::string_view, 2> kDirectCapabilities = {"524742", "5463"};
// Terminals that show direct colour exactly but tell it by no question of the above.
constexpr std::array<std::string_view, 1> kDirectByName = {"Konsole"};

}  // namespace

bool isTerminalNote(std::string_view b) {
  // Both helpers consume from b, this function's own view. A take() that fails leaves b as it was,
  // so the next form can be tried at the same place.
  auto digits = [&b](std::size_t most, bool hex) {
    std::size_t n = 0;
    while (n < b.size() && n < most && (hex ? std::isxdigit(static_cast<unsigned char>(b[n])) : std::isdigit(static_cast<unsigned char>(b[n])))) ++n;
    b.remove_prefix(n);
    return n;
  };
  auto take = [&b](std::string_view s) {
    if (!startsWith(b, s)) return false;
    b.remove_prefix(s.size());
    return true;
  };
  // ESC [ ? has to be tried before the shorter ESC [, which would match it too and then fail on
  // the "?". Empty input passes, as the loop never runs.
  while (!b.empty()) {
    if (take("\x1b]4;")) {
      if (digits(2, false) == 0 || !take(";rgb:")) return false;
      for (int field = 0; field < 3; ++field) {
        if (digits(4, true) == 0 || (field < 2 && !take("/"))) return false;
      }
      if (!take("\x1b\\") && !take("\a")) return false;
    } else if (take("\x1b[?")) {
      if (!take(kMetaSendsEscapeNumber) && !take(kAltSendsEscapeNumber)) return false;
      if (!take("h") && !take("l") && !take("r")) return false;
    } else if (take("\x1b[")) {
      if (digits(1, false) == 0 || !take(" q")) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::string FoundState::questions(bool cursorShape, bool keyModes, bool colours) {
  std::string s;
  if (cursorShape) s += "\x1bP$q q\x1b\\";
  if (keyModes) s += kMetaKeyModesQuestion;
  if (colours) {
    // The colour must still be set when the DECRQSS asks for it, so the reset comes after that
    // question.
    s += kTestColour;
    s += "\x1bP$qm\x1b\\\x1b[0m";
    for (std::string_view name : kDirectCapabilities) {
      s += "\x1bP+q";
      s += name;
      s += "\x1b\\";
    }
    s += "\x1b[>q";
  }
  return s;
}

void FoundState::take(const TerminalReport& report) {
  const std::string_view t = report.text;
  if (report.kind == TerminalReport::Kind::mode) {
    // "mode;value"
    const auto semicolon = t.find(';');
    // Exactly one character may follow the semicolon: "5;12" is passed over.
    if (semicolon == std::string_view::npos || t.size() != semicolon + 2) return;
    const char value = t[semicolon + 1];
    if (value < '0' || value > '4') return;
    const int told = value - '0';
    if (t.substr(0, semicolon) == kMetaSendsEscapeNumber) metaSendsEscape_ = told;
    if (t.substr(0, semicolon) == kAltSendsEscapeNumber) altSendsEscape_ = told;
    return;
  }
  if (report.kind != TerminalReport::Kind::dcs) return;
  // "1$r4 q" has 6 bytes: 3 before the number and 2 after it leave "4", kept as ESC [ 4 SP q.
  // Sizes 6 and 7 allow one or two digits.
  if (startsWith(t, "1$r") && t.size() >= 6 && t.size() <= 7 && t.substr(t.size() - 2) == " q") {
    const std::string_view number = t.substr(3, t.size() - 5);
    if (number.find_first_not_of("0123456789") != std::string_view::npos) return;
    cursorShape_ = "\x1b[" + std::string(number) + " q";
    return;
  }
  if (startsWith(t, "1$r") && !t.empty() && t.back() == 'm') {
    for (std::string_view form : kTestColourTold) directColour_ = directColour_ || contains(t, form);
    return;
  }
  if (startsWith(t, "1+r")) {
    for (std::string_view name : kDirectCapabilities) {
      const std::string_view rest = t.substr(3);
      // The name must end the text or be followed by "=", so a longer hex name that begins with
      // the same digits does not count: "5463=" matches, "546300" does not.
      if (startsWith(rest, name) && (rest.size() == name.size() || rest[name.size()] == '=')) directColour_ = true;
    }
    return;
  }
  if (startsWith(t, ">|")) {
    for (std::string_view name : kDirectByName) namedDirectColour_ = namedDirectColour_ || startsWith(t.substr(2), name);
  }
}

std::string FoundState::keyModesBack() const {
  std::string s;
  struct Mode {
    int told;
    std::string_view on, off, restore;
  };
  const Mode modes[] = {{metaSendsEscape_, kMetaSendsEscapeOn, kMetaSendsEscapeOff, kMetaSendsEscapeRestore},
                        {altSendsEscape_, kAltSendsEscapeOn, kAltSendsEscapeOff, kAltSendsEscapeRestore}};
  // With Meta told 1 and Alt untold, the result is Meta on, then Alt off and Alt restore. A mode
  // told 0, 3 or 4 adds nothing.
  for (const Mode& m : modes) {
    if (m.told == 1) s += m.on;
    if (m.told == 2) s += m.off;
    // Off first, for a terminal that has the mode but cannot put a saved value back.
    if (m.told < 0) {
      s += m.off;
      s += m.restore;
    }
  }
  return s;
}

}  // namespace talvero::tty
