/*
 * Finds out which characters the font of a Linux console can show, and picks a substitute for each
 * code page 437 code that it cannot. consoleFontCharacters asks the kernel for the font's Unicode
 * map, and its result is meant for consoleGlyphFallbacks, which looks up all 256 codes in it. No
 * map and an empty map are different answers: the first makes the table assume the usual font, the
 * second a font with nothing but the space.
 */
#include "console/tty/console_font.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>

#include "base/cp437.h"

namespace talvero::tty {
namespace {

// The codes whose glyphs the Latin set of Debian's console fonts lacks.
constexpr std::uint8_t kUsualFontLacks[] = {
    1,   2,   3,   5,   6,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  22,  23,  28,  29,  127,
    169, 178, 220, 221, 222, 223, 224, 226, 228, 229, 231, 232, 233, 234, 235, 237, 238, 244, 245, 249, 251};

// The characters of the VT100 line-drawing set, by its letters.
char32_t lineDrawingCharacter(char letter) {
  switch (letter) {
    case '`': return 0x25C6;
    case 'a': return 0x2592;
    case 'f': return 0x00B0;
    case 'g': return 0x00B1;
    case 'j': return 0x2518;
    case 'k': return 0x2510;
    case 'l': return 0x250C;
    case 'm': return 0x2514;
    case 'n': return 0x253C;
    case 'q': return 0x2500;
    case 't': return 0x251C;
    case 'u': return 0x2524;
    case 'v': return 0x2534;
    case 'w': return 0x252C;
    case 'x': return 0x2502;
    case 'y': return 0x2264;
    case 'z': return 0x2265;
    case '{': return 0x03C0;
    case '}': return 0x00A3;
    case '~': return 0x00B7;
    case '0': return 0x2588;
    case ',': return 0x2190;
    case '+': return 0x2192;
    case '-': return 0x2191;
    case '.': return 0x2193;
    default: return 0;
  }
}

}  // namespace

std::optional<std::vector<char32_t>> consoleFontCharacters(int fd) {
  unimapdesc desc{};
  std::vector<unipair> pairs;
  // The first call tells the number of entries.
  if (::ioctl(fd, GIO_UNIMAP, &desc) != 0 && errno != ENOMEM) return std::nullopt;
  // The font can change between two calls. ENOMEM then means that the map has outgrown the buffer
  // and that entry_ct holds the new count, so the buffer is resized and the call repeated, three
  // times at most.
  for (int attempt = 0; attempt < 3; ++attempt) {
    pairs.resize(desc.entry_ct);
    // Set anew on each attempt, because resize may have moved the buffer.
    desc.entries = pairs.data();
    if (::ioctl(fd, GIO_UNIMAP, &desc) == 0) {
      std::vector<char32_t> characters;
      for (std::size_t i = 0; i < desc.entry_ct && i < pairs.size(); ++i) characters.push_back(pairs[i].unicode);
      return characters;
    }
    if (errno != ENOMEM) return std::nullopt;
  }
  return std::nullopt;
}

std::array<char32_t, 256> consoleGlyphFallbacks(const std::optional<std::vector<char32_t>>& font) {
  std::vector<char32_t> has;
  if (font) {
    has = *font;
  } else {
    for (int code = 0; code < 256; ++code) {
      const auto c = static_cast<std::uint8_t>(code);
      if (std::find(std::begin(kUsualFontLacks), std::end(kUsualFontLacks), c) == std::end(kUsualFontLacks))
        has.push_back(cp437ToUnicode(c));
    }
  }
  // The map comes in no promised order, and the binary search in inFont needs a sorted one.
  std::sort(has.begin(), has.end());
  // The space counts as present even when the map does not list it, so a blank never gets a
  // substitute.
  auto inFont = [&has](char32_t u) { return u == U' ' || std::binary_search(has.begin(), has.end(), u); };

  std::array<char32_t, 256> fallback{};
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    if (inFont(cp437ToUnicode(c))) continue;
    // The line-drawing shape is looked up as well, since the font may lack it too. Without a shape
    // (0) or without its glyph the ASCII look-alike is taken, with no further test.
    const char32_t shape = lineDrawingCharacter(lineDrawingLetter(c));
    fallback[c] = shape && inFont(shape) ? shape : static_cast<char32_t>(asciiLookAlike(c));
  }
  return fallback;
}

}  // namespace talvero::tty
