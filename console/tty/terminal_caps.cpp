/*
 * Decides how to draw on a terminal and how to read its keys, from a terminfo entry, the locale
 * and the environment. settingsFromEnvironment collects the settings, and makeProfile combines
 * them with the entry into one TerminalProfile. Rules based on the terminal's name and the
 * settings come first and hold even without an entry; what the entry offers is added afterwards
 * and may correct a guess made from the name.
 */
#include "console/tty/terminal_caps.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <cstdlib>

#include "base/terminal_modes.h"
#include "console/tty/console_font.h"
#include "console/tty/pc_keys.h"

namespace talvero::tty {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Expects shiftedFunctionKeysFrom23 to be settled already, since it chooses between the two
// layouts for kf11 and up. A capability the entry lacks adds no sequence.
void addKeys(const TermInfo& info, KeyDecoderOptions& keys) {
  const std::pair<const char*, NamedKey> named[] = {
      {"khome", NamedKey::home},   {"kcuu1", NamedKey::up},     {"kpp", NamedKey::pageUp},
      {"kcub1", NamedKey::left},   {"kcuf1", NamedKey::right},  {"kend", NamedKey::end},
      {"kcud1", NamedKey::down},   {"knp", NamedKey::pageDown}, {"kich1", NamedKey::insert},
      {"kdch1", NamedKey::del},    {"kcbt", NamedKey::backTab},
  };
  auto add = [&](const std::string& cap, Keystroke k) {
    if (auto s = info.string(cap)) keys.sequences.emplace_back(*s, k);
  };
  for (const auto& [cap, key] : named) add(cap, pcKeystroke(key, 0));
  // The entry's modified cursor keys: kUP5 is Up with Ctrl; the digit is 1 + the modifier bits.
  const std::pair<const char*, NamedKey> modified[] = {
      {"kHOM", NamedKey::home}, {"kUP", NamedKey::up},    {"kPRV", NamedKey::pageUp},
      {"kLFT", NamedKey::left}, {"kRIT", NamedKey::right}, {"kEND", NamedKey::end},
      {"kDN", NamedKey::down},  {"kNXT", NamedKey::pageDown}, {"kIC", NamedKey::insert},
      {"kDC", NamedKey::del},
  };
  for (const auto& [cap, key] : modified) {
    // kUP3 passes the bits 2 and kUP7 the bits 6.
    for (int digit = 3; digit <= 7; ++digit) add(cap + std::to_string(digit), pcKeystroke(key, digit - 1));
  }
  for (int n = 1; n <= 10; ++n) add("kf" + std::to_string(n), pcKeystroke(functionKey(n), 0));
  add("kent", Keystroke::character(13));
  if (keys.shiftedFunctionKeysFrom23) {
    // kf11 to kf20 are the shifted F1 to F10.
    for (int n = 1; n <= 10; ++n) add("kf" + std::to_string(n + 10), pcKeystroke(functionKey(n), kShift));
    return;
  }
  // The common layout: kf13 on are F1 to F12 with Shift, Ctrl, Ctrl+Shift, Alt.
  add("kf11", pcKeystroke(NamedKey::f11, 0));
  add("kf12", pcKeystroke(NamedKey::f12, 0));
  const std::pair<int, int> groups[] = {{12, kShift}, {24, kCtrl}, {36, kCtrl | kShift}, {48, kAlt}};
  for (const auto& [first, modifiers] : groups) {
    for (int n = 1; n <= 12; ++n) {
      // The group's start plus n names the capability: 12 + 1 makes kf13 Shift+F1, 24 + 5 makes
      // kf29 Ctrl+F5, and 48 + 12 makes kf60 Alt+F12.
      add("kf" + std::to_string(first + n), pcKeystroke(functionKey(n), modifiers));
    }
  }
}

// The first rule that applies wins, so the order matters: the choice of 16 colours beats COLORTERM
// and tmux, and these beat the entry, which may promise less than the terminal can do.
ColourMode colourMode(const std::optional<TermInfo>& info, const ProfileSettings& settings) {
  // The window program shows the 16 colours as the PC's own, so they need no closer match.
  if (settings.terminalPalette || settings.window) return ColourMode::ansi16;
  if (settings.colorTerm == "truecolor" || settings.colorTerm == "24bit") return ColourMode::direct;
  if (settings.insideTmux) return ColourMode::direct;
  if (!info) return ColourMode::ansi16;
  if (info->flag("RGB") || info->flag("Tc")) return ColourMode::direct;
  // A missing count is taken as 0, and a count between 16 and 256, such as 88, also falls back to
  // the 16 colours.
  if (info->number("colors").value_or(0) >= 256) return ColourMode::palette256;
  return ColourMode::ansi16;
}

// An unset variable and an empty one both give an empty string, so callers need not tell them
// apart.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::optional<std::string> ownCursorShape(const std::optional<TermInfo>& info, const ProfileSettings& settings) {
  if (!info) return std::nullopt;
  auto se = info->string("Se");
  // Both strings must be there: Ss to choose a shape and Se to put the old one back.
  if (!se || !info->string("Ss")) return std::nullopt;
  if (settings.vte) return std::string(kCursorShapeDefault);
  return se;
}

ProfileSettings settingsFromEnvironment(std::string_view termName, int fd) {
  ProfileSettings s;
  s.vte = !environment("VTE_VERSION").empty();
  s.colorTerm = environment("COLORTERM");
  s.terminalPalette = environment("TALVERO_PALETTE") == "terminal";
  s.window = environment("TALVERO_WINDOW") == "1";
  s.insideTmux = !environment("TMUX").empty();
  // tmux is ruled out first because TERM is often a screen name there too: with TMUX set,
  // "screen-256color" does not count as GNU screen.
  s.insideScreen = !s.insideTmux && (!environment("STY").empty() || startsWith(termName, "screen"));
  if (startsWith(termName, "linux")) {
    s.consoleFont = consoleFontCharacters(fd);
    int type = 0;
    // This request succeeds on a real console but fails on a pseudo-terminal, so TERM=linux in a
    // remote login leaves linuxVt false.
    s.linuxVt = ::ioctl(fd, KDGKBTYPE, &type) == 0;
  }
  return s;
}

TerminalProfile makeProfile(const std::optional<TermInfo>& info, std::string_view termName,
                            const LocaleFacts& locale, const ProfileSettings& settings) {
  TerminalProfile p;
  p.render.utf8 = locale.utf8;
  p.render.unsureWidth = locale.unsureWidth;
  p.render.colours = colourMode(info, settings);
  p.render.windowBorder = settings.window;
  p.keys.utf8 = locale.utf8;

  const bool linuxConsole = startsWith(termName, "linux");
  const bool linuxLike = linuxConsole || startsWith(termName, "rxvt") || startsWith(termName, "Eterm");
  // A guess from the name alone; an entry with a kf13 replaces it below.
  p.keys.shiftedFunctionKeysFrom23 = linuxLike;
  // The console has no such modes; its Alt sends Esc already.
  p.render.metaSendsEscape = !linuxConsole;
  // Where the colours are not exact already, the terminal's own 16 may be made the PC's.
  const bool ownColours = settings.terminalPalette || settings.window || p.render.colours == ColourMode::direct;
  // The console's palette can be set without asking first, so the 16 colours become exact and
  // replace even a 256-colour mode from the entry.
  if (linuxConsole && settings.linuxVt && !ownColours) {
    p.render.linuxConsolePalette = true;
    p.render.colours = ColourMode::ansi16;
  }
  p.askPalette = !ownColours && !linuxConsole;
  p.paletteThroughScreen = settings.insideScreen;
  if (linuxConsole) {
    p.render.linuxConsoleBell = true;
    p.render.intensityIsBright = true;
    if (locale.utf8) p.render.glyphFallback = consoleGlyphFallbacks(settings.consoleFont);
  }
  // Without an entry the profile ends here, with no key sequences from terminfo and the defaults
  // for what follows.
  if (!info) return p;

  // The entry's own kf13 overrules the name in both directions. Esc [25~ means that kf11 on are
  // the shifted keys, which makes kf13 Shift+F3; another string means the common layout, where it
  // is Shift+F1. This must come before addKeys, which reads the flag.
  if (auto kf13 = info->string("kf13")) p.keys.shiftedFunctionKeysFrom23 = *kf13 == "\x1b[25~";
  addKeys(*info, p.keys);

  p.render.backgroundColorErase = info->flag("bce");
  p.render.synchronizedOutput = info->string("Sync").has_value();
  // Inside GNU screen the cursor keeps screen's own shape.
  if (auto end = ownCursorShape(info, settings); end && !settings.insideScreen) {
    p.render.cursorShape = true;
    p.render.cursorShapeEnd = *end;
  }
  // Taken as a pair, since keypad mode switched on without a way to switch it off would outlast
  // the program.
  if (auto on = info->string("smkx"), off = info->string("rmkx"); on && off) {
    p.render.keypadOn = *on;
    p.render.keypadOff = *off;
  }
  if (auto bel = info->string("bel")) p.bell = *bel;

  auto acsc = info->string("acsc");
  auto on = info->string("smacs");
  auto off = info->string("rmacs");
  if (acsc && on && off && !on->empty()) {
    // acsc is a list of pairs, the line-drawing letter and then the character to send for it:
    // "lAqB" stores A under l and B under q. An odd character at the end is dropped.
    for (std::size_t i = 0; i + 1 < acsc->size(); i += 2) {
      const auto letter = static_cast<unsigned char>((*acsc)[i]);
      if (letter < 128) p.render.lineDrawing[letter] = (*acsc)[i + 1];
    }
    p.render.lineDrawingOn = *on;
    p.render.lineDrawingOff = *off;
    p.render.lineDrawingEnable = info->string("enacs").value_or("");
  }
  return p;
}

}  // namespace talvero::tty
