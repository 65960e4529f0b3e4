#pragma once
// The two forms in which numbers become text. Both keep a place for the sign: a blank stands
// there when the number is not negative, the minus sign when it is.
#include <string>

namespace talvero {

// The sign place, then the digits: 7 gives " 7", -3 gives "-3" (the form of the data file).
inline std::string signedNumberText(long number) {
  return (number < 0 ? "" : " ") + std::to_string(number);
}

// The sign place, the digits and one blank after them: 7 gives " 7 ", -3 gives "-3 " (the form
// of a number written on the screen).
inline std::string spacedNumberText(long number) { return signedNumberText(number) + " "; }

}  // namespace talvero
