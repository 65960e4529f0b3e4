#pragma once
// How to draw on and read keys from one kind of terminal, from its terminfo entry and the locale.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/tty/key_decoder.h"
#include "console/tty/locale_probe.h"
#include "console/tty/renderer.h"
#include "console/tty/terminfo.h"

namespace talvero::tty {

struct TerminalProfile {
  RenderCaps render;
  KeyDecoderOptions keys;
  std::string bell = "\a";
  // Ask whether the terminal's 16 colours can be made the PC's (palette_probe.h).
  bool askPalette = false;
  // The questions about the palette and its sets go to the terminal GNU screen runs in.
  bool paletteThroughScreen = false;
};

// What the environment says beyond TERM.
struct ProfileSettings {
  std::string colorTerm;         // COLORTERM: "truecolor" or "24bit" where direct colour works
  bool terminalPalette = false;  // TALVERO_PALETTE=terminal: the terminal's own 16 colours
  bool window = false;           // TALVERO_WINDOW=1: the terminal is the PC window program
  // TMUX set: the program runs in a pane of tmux, which takes direct colour whatever TERM says and
  // passes it on, or shows the nearest colour its own terminal has.
  bool insideTmux = false;
  // STY set, or TERM names screen (outside tmux): the program runs in a window of GNU screen,
  // which answers no question about the palette itself but passes a DCS string on.
  bool insideScreen = false;
  bool linuxVt = false;          // the terminal is a virtual console of Linux itself
  // VTE_VERSION set: a terminal of the VTE family, whose cursor shape 0 is the user's own.
  bool vte = false;
  // The characters the Linux console's font has (from the console itself); unknown: nothing.
  std::optional<std::vector<char32_t>> consoleFont;
};

// Reads the settings from the environment (and, on the Linux console, its font from `fd`).
ProfileSettings settingsFromEnvironment(std::string_view termName, int fd);

// What puts back the user's cursor shape where the entry can choose one (Ss and Se): the entry's
// end, or, where that would name a fixed shape over the user's own (VTE), the shape 0.
std::optional<std::string> ownCursorShape(const std::optional<TermInfo>& info, const ProfileSettings& settings);

// `info` may be missing (an unknown terminal type): then the built-in rules alone decide.
TerminalProfile makeProfile(const std::optional<TermInfo>& info, std::string_view termName,
                            const LocaleFacts& locale, const ProfileSettings& settings = {});

}  // namespace talvero::tty
