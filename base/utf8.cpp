/*
 * Turns code points into bytes and bytes back into code points, one character a call and without
 * any state kept between calls. wholeUtf8Length leaves the verdict on a text's tail to decodeUtf8,
 * so both agree on what is unfinished.
 */
#include "base/utf8.h"

namespace talvero {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC splits into 2, 02 and 2C, which gives E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

Utf8Step decodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Utf8Step::character, 1, lead};
  std::size_t need;
  char32_t c;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
    c = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    c = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    c = lead & 0x07u;
  } else {
    // A length of 1 keeps a caller that skips the invalid bytes moving forward.
    return {Utf8Step::invalid, 1, 0};
  }
  for (std::size_t i = 1; i < need; ++i) {
    if (i >= bytes.size()) return {Utf8Step::incomplete, i, 0};
    const auto next = static_cast<unsigned char>(bytes[i]);
    bool ok = (next & 0xC0) == 0x80;
    if (i == 1) {  // no overlong forms, no surrogates, nothing past U+10FFFF
      if (lead == 0xE0) ok = ok && next >= 0xA0;
      if (lead == 0xED) ok = ok && next < 0xA0;
      if (lead == 0xF0) ok = ok && next >= 0x90;
      if (lead == 0xF4) ok = ok && next < 0x90;
    }
    // The offending byte is not counted, since it may start a character itself: E2 41 skips one
    // byte and the A is decoded next.
    if (!ok) return {Utf8Step::invalid, i, 0};
    c = (c << 6) | (next & 0x3Fu);
  }
  return {Utf8Step::character, need, c};
}

std::size_t wholeUtf8Length(std::string_view text) {
  // Three bytes back are enough, because a four-byte character whose lead stands further back is
  // already complete. For 61 E2 82 the lead is found at back = 2, and the result is 1.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t start = text.size() - back;
    return decodeUtf8(text.substr(start)).kind == Utf8Step::incomplete ? start : text.size();
  }
  return text.size();
}

}  // namespace talvero
