/*
 * Converts between code page 437 and UTF-8, one byte at a time outward and one decoded character
 * at a time inward. Codes below 128 pass as they are both ways, control characters included.
 */
#include "shell/language/text_codec.h"

#include "base/cp437.h"
#include "base/utf8.h"

namespace talvero::shell {

std::string cp437ToHost(std::string_view cp437, bool utf8) {
  if (!utf8) return std::string(cp437);
  std::string out;
  for (char c : cp437) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 128) {
      out += c;
    } else {
      talvero::appendUtf8(out, talvero::cp437ToUnicode(code));
    }
  }
  return out;
}

std::string hostToCp437(std::string_view text, bool utf8) {
  if (!utf8) return std::string(text);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += text[i++];
      continue;
    }
    const Utf8Step step = decodeUtf8(text.substr(i));
    // Bytes that do not decode give one "?" for each step, and the step's length carries the loop
    // past them.
    if (step.kind != Utf8Step::character) {
      out += '?';
      i += step.length;
      continue;
    }
    i += step.length;
    const auto code = unicodeToCp437(step.c);
    out += code ? static_cast<char>(*code) : '?';
  }
  return out;
}

}  // namespace talvero::shell
