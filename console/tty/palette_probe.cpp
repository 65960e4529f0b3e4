/*
 * Builds the sequences that ask a terminal for its 16 colours, set them to the PC's and put them
 * back, and judges the answers. The caller does the sending and hands each report to take(), which
 * keeps valid specs in found_ until the device attributes close the round. check() opens a second
 * round, in which take() marks told_ instead and leaves found_ as it was for restoreBytes().
 */
#include "console/tty/palette_probe.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "console/tty/pc_palette.h"

namespace talvero::tty {
namespace {

// A colour as the terminal tells it and takes it back: "rgb:" and three fields of 1 to 4 hex
// digits.
bool isColourSpec(std::string_view s) {
  if (s.substr(0, 4) != "rgb:") return false;
  s.remove_prefix(4);
  for (int field = 0; field < 3; ++field) {
    std::size_t n = 0;
    while (n < s.size() && std::isxdigit(static_cast<unsigned char>(s[n]))) ++n;
    if (n < 1 || n > 4) return false;
    s.remove_prefix(n);
    if (field < 2) {
      if (s.empty() || s[0] != '/') return false;
      s.remove_prefix(1);
    }
  }
  return s.empty();
}

// A colour spec's field as 0-255: 1 to 4 hex digits, the largest value of that many meaning 255.
int scaled(std::string_view digits) {
  unsigned value = 0;
  for (char c : digits) value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10);
  // The scale follows the digit count: "f" is 15 of 15 and gives 255, "aaaa" is 43690 of 65535 and
  // gives 170, as "aa" does. No digits would mean dividing by zero, so a spec must pass
  // isColourSpec() first.
  const unsigned largest = (1u << (4 * digits.size())) - 1;
  return static_cast<int>((value * 255 + largest / 2) / largest);
}

// Whether a valid spec shows the colour: each field within 1 of it.
bool shows(std::string_view spec, Rgb rgb) {
  spec.remove_prefix(4);
  const int want[3] = {rgb.red, rgb.green, rgb.blue};
  for (int field = 0; field < 3; ++field) {
    const auto slash = spec.find('/');
    const int got = scaled(spec.substr(0, slash));
    if (got < want[field] - 1 || got > want[field] + 1) return false;
    // The third field has no slash after it, so there the whole rest goes.
    spec.remove_prefix(slash == std::string_view::npos ? spec.size() : slash + 1);
  }
  return true;
}

std::string hex2(int v) {
  char b[3];
  std::snprintf(b, sizeof b, "%02x", v & 0xFF);
  return b;
}

// One colour a sequence: some terminals take only the first of several.
std::string setColour(int index, const std::string& spec) {
  return "\x1b]4;" + std::to_string(index) + ";" + spec + "\x1b\\";
}

}  // namespace

std::string PaletteProbe::questions() {
  std::string s;
  // BEL ends them: some terminals answer an ST-ended question with a lone Esc.
  for (int i = 0; i < 16; ++i) s += "\x1b]4;" + std::to_string(i) + ";?\a";
  // Asked last, so that its answer closes the round in take() even when no colour was told.
  s += "\x1b[c";
  return s;
}

std::string PaletteProbe::pcPaletteBytes() {
  std::string s;
  for (int ansi = 0; ansi < 16; ++ansi) {
    // The loop counts in the terminal's order: its colour 1 is PC colour 4, set as rgb:aa/00/00.
    const Rgb c = pcRgb(pcFromAnsi(ansi));
    s += setColour(ansi, "rgb:" + hex2(c.red) + "/" + hex2(c.green) + "/" + hex2(c.blue));
  }
  return s;
}

std::string PaletteProbe::linuxConsolePaletteBytes() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (int ansi = 0; ansi < 16; ++ansi) {
    const Rgb c = pcRgb(pcFromAnsi(ansi));
    s += "\x1b]P";
    // One hex digit for the index, six for the colour and no terminator: colour 1 gives ESC
    // ]P1aa0000.
    s += kHex[ansi];
    s += hex2(c.red) + hex2(c.green) + hex2(c.blue);
  }
  return s;
}

void PaletteProbe::check() {
  if (outcome_ != Outcome::settable) return;
  // Each mark must come from an answer in this round; a single colour left unanswered ends in
  // refused.
  told_.fill(false);
  outcome_ = Outcome::checking;
}

PaletteProbe::Outcome PaletteProbe::take(const TerminalReport& report) {
  if (outcome_ != Outcome::waiting && outcome_ != Outcome::checking) return outcome_;
  const bool checking = outcome_ == Outcome::checking;
  if (report.kind == TerminalReport::Kind::deviceAttributes) {
    if (checking) {
      outcome_ = std::all_of(told_.begin(), told_.end(), [](bool t) { return t; }) ? Outcome::taken : Outcome::refused;
      return outcome_;
    }
    // An empty entry means that no valid answer came, since isColourSpec() rejects empty text.
    const bool all = std::all_of(found_.begin(), found_.end(), [](const std::string& s) { return !s.empty(); });
    outcome_ = all ? Outcome::settable : Outcome::unanswered;
    return outcome_;
  }
  if (report.kind != TerminalReport::Kind::osc) return outcome_;
  // "4;index;spec"
  std::string_view t = report.text;
  if (t.substr(0, 2) != "4;") return outcome_;
  t.remove_prefix(2);
  const auto semicolon = t.find(';');
  // At most two digits, so index stays below 100; 16 to 99 are turned away before they reach the
  // arrays.
  if (semicolon == std::string_view::npos || semicolon == 0 || semicolon > 2) return outcome_;
  int index = 0;
  for (char c : t.substr(0, semicolon)) {
    if (c < '0' || c > '9') return outcome_;
    index = index * 10 + (c - '0');
  }
  const std::string_view spec = t.substr(semicolon + 1);
  // restoreBytes() sends the kept spec back as it stands, so nothing but a well-formed one may be
  // stored.
  if (index >= 16 || !isColourSpec(spec)) return outcome_;
  const auto i = static_cast<std::size_t>(index);
  if (checking) {
    told_[i] = shows(spec, pcRgb(pcFromAnsi(index)));
  } else {
    found_[i] = std::string(spec);
  }
  return outcome_;
}

std::string PaletteProbe::throughScreen(std::string_view sequences) {
  std::string out;
  std::size_t at = 0;
  while (at < sequences.size()) {
    std::size_t end = at + 1;
    std::string_view body;
    if (sequences.substr(at, 2) == "\x1b]") {
      end = sequences.find_first_of("\a\x1b", at + 2);
      if (end == std::string_view::npos) end = sequences.size();
      body = sequences.substr(at, end - at);
      end += end < sequences.size() && sequences[end] == '\x1b' ? 2 : 1;
      out += "\x1bP";
      out += body;
      out += "\a\x1b\\";
    } else if (sequences.substr(at, 2) == "\x1b[") {
      end = at + 2;
      while (end < sequences.size() && (sequences[end] < 0x40 || sequences[end] > 0x7E)) ++end;
      end = std::min(end + 1, sequences.size());
      out += "\x1bP";
      out += sequences.substr(at, end - at);
      out += "\x1b\\";
    } else {
      out += sequences[at];
    }
    at = std::min(end, sequences.size());
  }
  return out;
}

std::string PaletteProbe::restoreBytes() const {
  // In the other outcomes all 16 entries are filled, as only a complete first round leads to
  // settable.
  if (outcome_ == Outcome::waiting || outcome_ == Outcome::unanswered) return "";
  std::string s;
  for (int i = 0; i < 16; ++i) s += setColour(i, found_[static_cast<std::size_t>(i)]);
  return s;
}

}  // namespace talvero::tty
