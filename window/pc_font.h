#pragma once
// The PC's text-mode font: 256 glyphs of 8 x 16 pixels in code page 437 order, taken at run time
// from a console font in PSF format (version 1 or 2, gzip-compressed or not). A font with a
// Unicode table is mapped through the code page's Unicode characters; one without is taken to be
// in code page order already.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvero::window {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One row a byte, the leftmost pixel in the high bit.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

struct PcFont {
  std::array<Glyph, 256> glyphs{};
  int missing = 0;  // codes the font had no glyph for (drawn as a framed box)

  // From the bytes of a PSF file (already uncompressed); nothing, with `error` set, when they
  // are no PSF font of 8 x 16 pixels.
  static std::optional<PcFont> fromPsf(std::string_view bytes, std::string& error);
  // From a file, gzip-compressed or not.
  static std::optional<PcFont> load(const std::string& path, std::string& error);
};

// The font used when neither --font nor TALVERO_WINDOW_FONT names one: the VGA font of the
// Debian package console-data.
inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

}  // namespace talvero::window
