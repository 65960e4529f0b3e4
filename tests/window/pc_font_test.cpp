#include "window/pc_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/cp437.h"
#include "support/temp_folder.h"

namespace talvero::window {
namespace {

// Glyph g of the test fonts: every row the byte g (glyph 0 is empty).
Glyph testGlyph(int g) {
  Glyph out{};
  out.fill(static_cast<std::uint8_t>(g));
  return out;
}

void put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void put32(std::string& s, unsigned v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A font of 256 glyphs whose glyph g carries the character of code 255 - g, each entry followed
// by a combining sequence that must not count; `skip` leaves one code out of the table.
std::string psf1(int skip = -1, int height = 16) {
  std::string s = {'\x36', '\x04', '\x02', static_cast<char>(height)};
  for (int g = 0; g < 256; ++g) s.append(static_cast<std::size_t>(height), static_cast<char>(g));
  for (int g = 0; g < 256; ++g) {
    const int code = 255 - g;
    if (code != skip) put16(s, talvero::cp437ToUnicode(static_cast<std::uint8_t>(code)));
    put16(s, 0xFFFE);
    put16(s, 'Z');  // a sequence: never the glyph of Z
    put16(s, 0xFFFF);
  }
  return s;
}

std::string psf2(int skip = -1, int width = 8) {
  std::string s;
  put32(s, 0x864AB572u);
  put32(s, 0);
  put32(s, 32);
  put32(s, 1);
  const unsigned glyphBytes = 16 * ((static_cast<unsigned>(width) + 7) / 8);
  put32(s, 256);
  put32(s, glyphBytes);
  put32(s, 16);
  put32(s, static_cast<unsigned>(width));
  for (int g = 0; g < 256; ++g) s.append(glyphBytes, static_cast<char>(g));
  for (int g = 0; g < 256; ++g) {
    const int code = 255 - g;
    if (code != skip) talvero::appendUtf8(s, talvero::cp437ToUnicode(static_cast<std::uint8_t>(code)));
    s += '\xFE';
    s += 'Z';
    s += '\xFF';
  }
  return s;
}

// Both versions map every code through its Unicode character to the glyph that carries it.
TEST(PcFont, MapsTheCodePageThroughTheUnicodeTable) {
  for (const std::string& bytes : {psf1(), psf2()}) {
    std::string error;
    auto font = PcFont::fromPsf(bytes, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->missing, 0);
    for (int code = 1; code < 255; ++code) {
      if (code == 32) continue;  // 0 and 255 show as blanks too: the first blank glyph serves
      EXPECT_EQ(font->glyphs[static_cast<std::size_t>(code)], testGlyph(255 - code)) << "code " << code;
    }
    EXPECT_EQ(font->glyphs[32], testGlyph(0));
    // 'Z' stands only in the sequences: its glyph is the one that carries 'Z' itself.
    EXPECT_EQ(font->glyphs['Z'], testGlyph(255 - 'Z'));
  }
}

TEST(PcFont, ACodeTheFontLacksIsAFramedBoxAndCounted) {
  for (const std::string& bytes : {psf1(65), psf2(65)}) {
    std::string error;
    auto font = PcFont::fromPsf(bytes, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->missing, 1);
    const Glyph& box = font->glyphs['A'];
    EXPECT_EQ(box[2], 0);
    EXPECT_EQ(box[3], 0x7E);
    EXPECT_EQ(box[7], 0x42);
    EXPECT_EQ(box[12], 0x7E);
    EXPECT_EQ(box[13], 0);
  }
}

TEST(PcFont, AFontWithoutATableIsInCodePageOrder) {
  std::string bytes = {'\x36', '\x04', '\x00', '\x10'};
  for (int g = 0; g < 256; ++g) bytes.append(16, static_cast<char>(g));
  std::string error;
  auto font = PcFont::fromPsf(bytes, error);
  ASSERT_TRUE(font) << error;
  for (int code = 0; code < 256; ++code) EXPECT_EQ(font->glyphs[static_cast<std::size_t>(code)], testGlyph(code));
}

TEST(PcFont, RefusesWhatIsNoFontOfEightBySixteen) {
  const std::string whole = psf1();
  std::string glyphSizeOff = psf2();
  glyphSizeOff[20] = 1;  // one byte a glyph, for glyphs of 8 x 16
  const struct {
    std::string bytes;
    std::string error;
  } cases[] = {
      {"", "not a PSF font"},
      {"hello world, this is text", "not a PSF font"},
      {psf1(-1, 14), "the font's glyphs are 8 x 14 pixels, not 8 x 16"},
      {psf2(-1, 9), "the font's glyphs are 9 x 16 pixels, not 8 x 16"},
      {glyphSizeOff, "a broken PSF 2 header"},
      {whole.substr(0, 4 + 255 * 16), "the font file is cut short"},
      {psf2().substr(0, 40), "the font file is cut short"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(PcFont::fromPsf(c.bytes, error));
    EXPECT_EQ(error, c.error);
  }
}

// A table cut off anywhere still gives a font: what it no longer names is missing.
TEST(PcFont, ATableCutShortLeavesCodesMissing) {
  const std::string whole = psf2();
  for (std::size_t cut = 32 + 256 * 16; cut < whole.size(); cut += 7) {
    std::string error;
    auto font = PcFont::fromPsf(whole.substr(0, cut), error);
    ASSERT_TRUE(font) << error;
    EXPECT_LE(font->missing, 254);
  }
}

TEST(PcFont, LoadsCompressedAndPlainFiles) {
  testing::TempFolder folder;
  const std::string plain = (folder.path() / "font.psf").string();
  const std::string packed = (folder.path() / "font.psf.gz").string();
  const std::string bytes = psf2();
  std::ofstream(plain, std::ios::binary) << bytes;
  gzFile f = gzopen(packed.c_str(), "wb");
  gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(f);
  for (const std::string& path : {plain, packed}) {
    std::string error;
    auto font = PcFont::load(path, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->glyphs[201], testGlyph(255 - 201));
  }
  std::string error;
  const std::string none = (folder.path() / "none.psf").string();
  EXPECT_FALSE(PcFont::load(none, error));
  EXPECT_EQ(error, "cannot open " + none);
}

// The font the window uses by default (Debian's console-data) has every code, and its line
// drawing where the PC has it.
TEST(PcFont, TheDefaultFontHasTheWholeCodePage) {
  if (!std::filesystem::exists(kDefaultFontPath)) GTEST_SKIP() << "console-data is not installed";
  std::string error;
  auto font = PcFont::load(kDefaultFontPath, error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ(font->missing, 0);
  EXPECT_EQ(font->glyphs[201][5], 0x3F);  // the double corner's upper line reaches the right edge
  EXPECT_EQ(font->glyphs[196][7], 0xFF);  // the single line, across the whole cell
  for (int row = 0; row < 16; ++row) EXPECT_EQ(font->glyphs[219][static_cast<std::size_t>(row)], 0xFF);
  EXPECT_EQ(font->glyphs[32], Glyph{});
}

}  // namespace
}  // namespace talvero::window

namespace talvero::window {
namespace {

// Damaged fonts (any byte of the header or table changed, any length) are refused or read,
// never read past their end.
TEST(PcFont, DamagedFilesAreRefusedOrReadWithinTheirBytes) {
  std::uint32_t seed = 99;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (const std::string& whole : {psf1(), psf2()}) {
    for (int round = 0; round < 300; ++round) {
      std::string bytes = whole;
      for (int n = 0; n < 4; ++n) {
        const std::size_t at = next() % 40 < 30 ? next() % 32 : next() % bytes.size();
        bytes[at] = static_cast<char>(next() & 0xFF);
      }
      bytes.resize(next() % (bytes.size() + 1));
      std::string error;
      auto font = PcFont::fromPsf(bytes, error);
      EXPECT_TRUE(font || !error.empty());
    }
  }
}

}  // namespace
}  // namespace talvero::window
