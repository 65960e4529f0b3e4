#pragma once
// Code page 437, the character set of the PC text screen, and its meeting points with the host:
// the Unicode character shown for each of the 256 codes, the code a typed Unicode character
// stands for, and plain-ASCII and line-drawing look-alikes for terminals without UTF-8.
#include <cstdint>
#include <optional>
#include <string>

#include "base/utf8.h"

namespace talvero {

// The Unicode character shown for a code. 0 and 255 show as a blank.
char32_t cp437ToUnicode(std::uint8_t code);

// The code of a typed character: 32 to 126 as themselves, the characters of codes 128 to 255
// (and a few look-alikes, such as Greek beta for 225). Nothing for characters the code page
// lacks, and nothing for control characters: those arrive as keys of their own.
std::optional<std::uint8_t> unicodeToCp437(char32_t c);

// A printable ASCII character that looks like the code's glyph ('+' for corners, '|', '-', '#').
char asciiLookAlike(std::uint8_t code);

// The letter of the VT100 line-drawing set that draws the code ('q' for a horizontal line,
// 'l' for an upper left corner, 'a' for shading), or 0 when that set has nothing like it.
char lineDrawingLetter(std::uint8_t code);

}  // namespace talvero
