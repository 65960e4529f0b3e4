#pragma once
// Reading the Console's own screen in tests.
#include <string>
#include <string_view>

#include "console/console.h"

namespace talvero::testing {

inline std::string rowText(const ScreenImage& image, int row, int column = 1, int length = 80) {
  std::string text;
  for (int c = column; c < column + length && c <= kColumns; ++c)
    text += static_cast<char>(image.at(row, c).character);
  return text;
}

// The text filled with blanks to `width` characters (80 by default: a whole row as it must show);
// a longer text stays whole, so that a comparison shows it.
inline std::string padded(std::string_view text, std::size_t width = 80) {
  std::string s(text);
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

}  // namespace talvero::testing
