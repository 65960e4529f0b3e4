/*
 * Fits texts to a field width and turns digit keys into numbers.
 */
#include "setup/screen_text.h"

namespace talvero {

std::string cutTo(std::string_view text, std::size_t width) {
  return std::string(text.substr(0, width));
}

std::string padTo(std::string_view text, std::size_t width) {
  std::string s = cutTo(text, width);
  // s is at most `width` long here, so this only adds blanks.
  s.resize(width, ' ');
  return s;
}

int keyValue(std::string_view key) {
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0] - '0';
  return 0;
}

}  // namespace talvero
