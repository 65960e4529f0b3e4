#pragma once
// Reading the Console's own screen in tests.
#include <string>

#include "console/console.h"

namespace talvero::testing {

inline std::string rowText(const ScreenImage& image, int row, int column = 1, int length = 80) {
  std::string text;
  for (int c = column; c < column + length && c <= kColumns; ++c)
    text += static_cast<char>(image.at(row, c).character);
  return text;
}

// The text padded with blanks to `width` (80 by default): a whole row as it must show.
inline std::string padded(std::string text, std::size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

}  // namespace talvero::testing
