#pragma once
// The menu configuration: colours, title, menu lines with their passwords and commands, prompt,
// blanking minutes, and (in the setup program) the two batch lists.
#include <array>
#include <cstdint>
#include <string>

namespace talvero {

inline constexpr int kMaxMenuLines = 23;   // line records a menu data file may hold
inline constexpr int kMaxCommands = 11;    // entries of a CommandList

struct ColorScheme {
  std::int16_t foreground = 0;
  std::int16_t background = 0;
  std::int16_t border = 0;
  std::int16_t title = 0;
  std::int16_t prompt = 0;
  std::int16_t help = 0;
  bool operator==(const ColorScheme&) const = default;
};

// Up to 11 command lines; the list's commands are its entries up to the first empty one.
struct CommandList {
  std::array<std::string, kMaxCommands> entries{};
  bool operator==(const CommandList&) const = default;
};

struct MenuLine {
  std::int16_t row = 0;
  std::string text;      // first character: the selection key
  std::string password;  // empty: none
  CommandList commands;
  bool operator==(const MenuLine&) const = default;
};

struct MenuConfig {
  ColorScheme colors;
  std::string titleText;
  // lines[0 .. lineCount-1] are the menu, each with its own password and commands; the slots
  // beyond lineCount are empty.
  std::array<MenuLine, kMaxMenuLines> lines{};
  int lineCount = 0;
  std::int16_t blankMinutes = 0;
  std::string promptText;
  CommandList controlBatch;  // MENU.BAT
  CommandList startupBatch;  // AUTOEXEC.BAT
};

}  // namespace talvero
