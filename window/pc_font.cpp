/*
 * Turns a console font file into 256 glyphs indexed by code page 437. load() reads the file
 * through zlib, which passes uncompressed data on unchanged, and hands the bytes to fromPsf(),
 * which checks the header and the file's length before it touches a glyph. A Unicode table is
 * first turned into a map from character to glyph number, in which each code is then looked up;
 * without a table the glyphs are copied in order.
 */
#include "window/pc_font.h"

#include <zlib.h>

#include <map>

#include "base/cp437.h"
#include "base/utf8.h"

namespace talvero::window {
namespace {

std::uint32_t le32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// Each glyph's first Unicode characters (sequences of combining characters are skipped).
using UnicodeMap = std::map<char32_t, std::size_t>;

// Entries are 16-bit little-endian, so 41 00 is U+0041; FFFF moves on to the next glyph, and FFFE
// hides all that follows up to there.
void readPsf1Table(std::string_view t, std::size_t glyphs, UnicodeMap& map) {
  std::size_t g = 0;
  bool inSequence = false;
  for (std::size_t i = 0; i + 1 < t.size() && g < glyphs; i += 2) {
    const auto u = static_cast<char32_t>(static_cast<unsigned char>(t[i]) |
                                         static_cast<unsigned char>(t[i + 1]) << 8);
    if (u == 0xFFFF) {
      ++g;
      inSequence = false;
    } else if (u == 0xFFFE) {
      inSequence = true;
    } else if (!inSequence) {
      // The first glyph to claim a character keeps it, since emplace() leaves an existing entry
      // alone.
      map.emplace(u, g);
    }
  }
}

void readPsf2Table(std::string_view t, std::size_t glyphs, UnicodeMap& map) {
  std::size_t g = 0;
  bool inSequence = false;
  std::size_t i = 0;
  while (i < t.size() && g < glyphs) {
    const auto lead = static_cast<unsigned char>(t[i]);
    // FF and FE never occur in UTF-8, so they can be told from characters before any decoding.
    if (lead == 0xFF) {
      ++g;
      inSequence = false;
      ++i;
      continue;
    }
    if (lead == 0xFE) {
      inSequence = true;
      ++i;
      continue;
    }
    const Utf8Step step = decodeUtf8(t.substr(i));
    // A broken sequence is skipped; so is a character the strict decoder refuses.
    if (step.kind == Utf8Step::character && !inSequence) map.emplace(step.c, g);
    i += step.length;
  }
}

// A framed box, for a code the font cannot show.
Glyph missingGlyph() {
  Glyph g{};
  // 7E sets the six middle pixels and 42 only the outer two of them, so the frame is 6 x 10
  // pixels.
  for (int r = 3; r <= 12; ++r) g[static_cast<std::size_t>(r)] = (r == 3 || r == 12) ? 0x7E : 0x42;
  return g;
}

}  // namespace

std::optional<PcFont> PcFont::fromPsf(std::string_view b, std::string& error) {
  std::size_t count = 0, height = 0, width = 0, bytesPerGlyph = 0, glyphsAt = 0;
  bool hasTable = false;
  bool psf2 = false;
  if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0x36 && static_cast<unsigned char>(b[1]) == 0x04) {
    const auto mode = static_cast<unsigned char>(b[2]);
    count = (mode & 1) ? 512 : 256;
    hasTable = (mode & 6) != 0;
    height = static_cast<unsigned char>(b[3]);
    width = 8;
    bytesPerGlyph = height;
    glyphsAt = 4;
  } else if (b.size() >= 32 && le32(b, 0) == 0x864AB572u) {
    psf2 = true;
    glyphsAt = le32(b, 8);
    hasTable = (le32(b, 12) & 1) != 0;
    count = le32(b, 16);
    bytesPerGlyph = le32(b, 20);
    height = le32(b, 24);
    width = le32(b, 28);
    // A glyph holds its rows of whole bytes.
    const bool glyphSizeFits = width > 0 && width <= 64 && height <= 64 &&
                               bytesPerGlyph == height * ((width + 7) / 8);
    if (glyphsAt < 32 || count > 65536 || !glyphSizeFits) {
      error = "a broken PSF 2 header";
      return std::nullopt;
    }
  } else {
    error = "not a PSF font";
    return std::nullopt;
  }
  // Past this test bytesPerGlyph is 16, so the division below never divides by zero, not even for
  // a header that gives height 0.
  if (width != kGlyphWidth || height != kGlyphHeight || bytesPerGlyph != kGlyphHeight) {
    error = "the font's glyphs are " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels, not 8 x 16";
    return std::nullopt;
  }
  // The offset is compared first because the unsigned subtraction would wrap, and dividing avoids
  // a product that could overflow. With a 4-byte header and 256 glyphs, 4100 bytes pass, while
  // 4099 hold only 255 glyphs and fail.
  if (glyphsAt > b.size() || (b.size() - glyphsAt) / bytesPerGlyph < count) {
    error = "the font file is cut short";
    return std::nullopt;
  }
  auto glyphAt = [&](std::size_t index) {
    Glyph g{};
    for (std::size_t r = 0; r < kGlyphHeight; ++r) {
      g[r] = static_cast<std::uint8_t>(b[glyphsAt + index * bytesPerGlyph + r]);
    }
    return g;
  };

  PcFont font;
  if (!hasTable) {
    if (count < 256) {
      error = "a font without a Unicode table needs 256 glyphs";
      return std::nullopt;
    }
    for (std::size_t c = 0; c < 256; ++c) font.glyphs[c] = glyphAt(c);
    return font;
  }
  UnicodeMap map;
  const std::string_view table = b.substr(glyphsAt + count * bytesPerGlyph);
  if (psf2) readPsf2Table(table, count, map);
  else readPsf1Table(table, count, map);
  for (int c = 0; c < 256; ++c) {
    const char32_t u = talvero::cp437ToUnicode(static_cast<std::uint8_t>(c));
    auto it = map.find(u);
    if (it != map.end()) {
      font.glyphs[static_cast<std::size_t>(c)] = glyphAt(it->second);
    } else if (u == U' ') {
      // A blank cell is what a space looks like, so a font that lists none is not counted as
      // lacking it.
      font.glyphs[static_cast<std::size_t>(c)] = Glyph{};
    } else {
      font.glyphs[static_cast<std::size_t>(c)] = missingGlyph();
      ++font.missing;
    }
  }
  return font;
}

std::optional<PcFont> PcFont::load(const std::string& path, std::string& error) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::string bytes;
  char buffer[16384];
  constexpr std::size_t kLargest = 8 << 20;  // far above any console font
  int n;
  // The cap bounds what a small compressed file can expand to; once it is reached reading stops,
  // and what was read is parsed.
  while ((n = gzread(f, buffer, sizeof buffer)) > 0 && bytes.size() < kLargest) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  const bool failed = n < 0;
  gzclose(f);
  if (failed) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  auto font = fromPsf(bytes, error);
  if (!font) error = path + ": " + error;
  return font;
}

}  // namespace talvero::window
