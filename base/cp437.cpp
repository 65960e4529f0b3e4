/*
 * Translates single codes by table and by range. One table for the upper 128 codes serves both
 * directions: cp437ToUnicode indexes it and unicodeToCp437 searches it. The two look-alike
 * functions work apart from Unicode: they sort a code into a range and index that range's string
 * by the distance from its first code, so each string's length and order must match its range.
 */
#include "base/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace talvero {
namespace {

constexpr std::array<char32_t, 32> kLowSymbols = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24
};

// Position i belongs to code 128 + i, for the lookup and for the search alike.
constexpr std::array<char32_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020,  // 248
};

// Typed characters that mean a code whose own glyph is a different character.
constexpr std::pair<char32_t, std::uint8_t> kTypedLookAlikes[] = {
    {0x00A0, 255}, {0x03B2, 225}, {0x03BC, 230}, {0x2126, 234},
    {0x2208, 238}, {0x00F8, 237}, {0x2205, 237},
};

// Plain ASCII look-alikes by code: 0-31, 128-175 and 224-254.
constexpr char kAsciiLow[] = " oo*****#o#mfdd*><|!PS_|^v><L-^v";
constexpr char kAsciiLetters[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--//!<>";
constexpr char kAsciiMath[] = "aBGpSsutFOOd8oen=+><()/~o..vn2#";
// VT100 line-drawing letters for 179-218; double and mixed lines take the single-line shape.
constexpr char kBoxLetters[] = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
// Each size includes the closing zero: 32 codes, 48 for 128 to 175, 31 for 224 to 254, and 40 for
// 179 to 218 below. A character dropped or added by mistake stops the build instead of shifting
// the codes after it or reading past the end.
static_assert(sizeof kAsciiLow == 33 && sizeof kAsciiLetters == 49 && sizeof kAsciiMath == 32);
static_assert(sizeof kBoxLetters == 41);

}  // namespace

char32_t cp437ToUnicode(std::uint8_t code) {
  if (code < 32) return kLowSymbols[code];
  // Has to come before the next test, which would pass 127 on as the control character of that
  // number.
  if (code == 127) return 0x2302;
  if (code < 128) return code;
  return kHighHalf[code - 128];
}

std::optional<std::uint8_t> unicodeToCp437(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<std::uint8_t>(c);
  // Turns away the control characters 0 to 31 and 127 to 159, since 32 to 126 have returned
  // already.
  if (c < 0xA0) return std::nullopt;
  for (int i = 0; i < 127; ++i) {  // 255 shows as a blank, typed as the no-break space
    if (kHighHalf[i] == c) return static_cast<std::uint8_t>(128 + i);
  }
  // Reached only when the table has no exact match: Greek mu 0x03BC is not in it, while the micro
  // sign 0x00B5 is, at code 230, so both give 230.
  for (const auto& [u, code] : kTypedLookAlikes) {
    if (u == c) return code;
  }
  // The symbols shown for codes 1 to 31 and 127 end here too, so those codes do not survive a
  // round trip through Unicode.
  return std::nullopt;
}

// The ranges are tested in rising order, so most tests need only an upper limit. Code 225 passes
// them all and takes kAsciiMath[1], 'B'.
char asciiLookAlike(std::uint8_t code) {
  if (code >= 32 && code < 127) return static_cast<char>(code);
  if (code < 32) return kAsciiLow[code];
  if (code == 127) return '^';
  if (code <= 175) return kAsciiLetters[code - 128];
  if (code <= 178) return code == 176 ? ':' : '#';
  if (code <= 218) {
    switch (code) {
      case 179: case 186: return '|';
      case 196: return '-';
      case 205: return '=';
      default: return '+';
    }
  }
  if (code <= 223) return '#';
  // The string for the last range ends at 254, so 255 must be answered before it is indexed.
  if (code == 255) return ' ';
  return kAsciiMath[code - 224];
}

char lineDrawingLetter(std::uint8_t code) {
  // 196 gives index 17 and 205 gives index 26, both 'q': a single and a double horizontal line
  // look the same.
  if (code >= 179 && code <= 218) return kBoxLetters[code - 179];
  switch (code) {
    case 176: case 177: case 178: return 'a';
    // The character '0', not the zero that means no match.
    case 219: return '0';
    case 4: return '`';
    case 248: return 'f';
    case 241: return 'g';
    case 243: return 'y';
    case 242: return 'z';
    case 227: return '{';
    case 156: return '}';
    case 7: case 249: case 250: return '~';
    case 24: case 30: return '-';
    case 25: case 31: return '.';
    case 26: case 16: return '+';
    case 27: case 17: return ',';
    default: return 0;
  }
}

}  // namespace talvero
