#pragma once
// The Linux console shows a character only where its font has a glyph for it (through the font's
// Unicode map); any other shows as the font's replacement mark. A code page 437 glyph the font
// lacks is drawn with the console's own fallback instead: the shape of its line-drawing set
// (single lines for double ones, a shade for the dark shade), else the ASCII look-alike.
#include <array>
#include <optional>
#include <vector>

namespace talvero::tty {

// The characters the font of the console on `fd` has; nothing when `fd` is no virtual console.
std::optional<std::vector<char32_t>> consoleFontCharacters(int fd);

// For each code, the character to draw instead of its own (0: its own is in the font). Without
// the font's map, the font taken is the smallest of the usual ones: the Latin set of Debian's
// console fonts (box drawing with single and double lines, light and medium shades, the full
// block; no dark shade, no half blocks, few Greek letters, no symbols below 32).
std::array<char32_t, 256> consoleGlyphFallbacks(const std::optional<std::vector<char32_t>>& font);

}  // namespace talvero::tty
