#pragma once
// What the user's locale says about the terminal's characters: whether they are UTF-8, and which
// glyphs its width tables do not count as one column.
#include <array>

namespace talvero::tty {

struct LocaleFacts {
  bool utf8 = false;
  std::array<bool, 256> unsureWidth{};  // by code page 437 code
};

// Reads LC_ALL, LC_CTYPE and LANG as the C library does, without changing the program's locale.
LocaleFacts probeLocale();

}  // namespace talvero::tty
