#pragma once
// UTF-8, the host's encoding of text. The decoder is strict: a character has its shortest form
// only (C0 81 is no "A", E0 80 AF no "/"), no surrogate halves, nothing past U+10FFFF, so that no
// byte sequence can pass as a character that a check before it did not see.
#include <cstddef>
#include <string>
#include <string_view>

namespace talvero {

// Appends the UTF-8 encoding of c.
void appendUtf8(std::string& out, char32_t c);

// The character at the start of `bytes` (which must not be empty).
struct Utf8Step {
  enum Kind {
    character,   // `length` bytes make `c`
    invalid,     // the first `length` bytes make no character (skip them)
    incomplete,  // the `length` bytes there may still begin one
  } kind = invalid;
  std::size_t length = 1;
  char32_t c = 0;
};
Utf8Step decodeUtf8(std::string_view bytes);

// The length of the text without the bytes at its end that may still begin a character, for
// text that arrives in pieces.
std::size_t wholeUtf8Length(std::string_view text);

}  // namespace talvero
