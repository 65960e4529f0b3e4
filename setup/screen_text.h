#pragma once
// Small text rules shared by the setup program's screens.
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/menu_config.h"

namespace talvero {

// A fixed text of a screen: the colour of the scheme it is written in, its row and column.
struct PlacedText {
  std::int16_t ColorScheme::*color;
  int row;
  int column;
  std::string_view text;
};

// The colours of the scheme that screens write their texts in.
inline constexpr std::int16_t ColorScheme::*kTitleColor = &ColorScheme::title;
inline constexpr std::int16_t ColorScheme::*kTextColor = &ColorScheme::foreground;
inline constexpr std::int16_t ColorScheme::*kPromptColor = &ColorScheme::prompt;
inline constexpr std::int16_t ColorScheme::*kHelpColor = &ColorScheme::help;

// The text cut to `width` characters (texts longer than their field are shown cut; they stay
// whole in memory until their field is edited).
std::string cutTo(std::string_view text, std::size_t width);

// The text cut to `width` and filled with blanks up to `width`.
std::string padTo(std::string_view text, std::size_t width);

// The value of a key on the menus: a digit key gives its digit, every other key 0.
int keyValue(std::string_view key);

}  // namespace talvero
