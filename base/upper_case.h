#pragma once
// The two ways a character is upper-cased.
#include <string>
#include <string_view>

namespace talvero {

// The rule on a typed key: a character whose code is above 96 becomes the one 32 lower (a-z to
// A-Z, 123-127 to 91-95, 128-255 to 96-223).
inline char upperCased(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code > 96 ? static_cast<char>(code - 32) : c;
}

// The rule on names: only the letters a-z change.
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

inline std::string upperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upperAscii(c);
  return result;
}

}  // namespace talvero
