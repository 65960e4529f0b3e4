#pragma once
// Small text rules shared by the setup program's screens.
#include <string>
#include <string_view>

namespace talvero {

// The text cut to `width` characters (texts longer than their field are shown cut; they stay
// whole in memory until their field is edited).
std::string cutTo(std::string_view text, std::size_t width);

// The text cut to `width` and filled with blanks up to `width`.
std::string padTo(std::string_view text, std::size_t width);

// The value of a key on the menus: a digit key gives its digit, every other key 0.
int keyValue(std::string_view key);

}  // namespace talvero
