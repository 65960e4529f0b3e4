// Code page 437 against Unicode, and the look-alikes for terminals without UTF-8.
#include "base/cp437.h"

#include <gtest/gtest.h>

namespace talvero {
namespace {

// Samples from each region of the table: control codes that have symbols, ASCII, accented letters,
// shades, lines and the two ends. Codes 0 and 255 both show as a space.
TEST(Cp437, ShowsEveryCodeAsOneCharacter) {
  const std::pair<int, char32_t> samples[] = {
      {0, U' '},       {1, U'\u263A'},  {3, U'\u2665'},  {7, U'\u2022'},  {13, U'\u266A'},
      {16, U'\u25BA'}, {24, U'\u2191'}, {27, U'\u2190'}, {31, U'\u25BC'}, {65, U'A'},
      {127, U'\u2302'}, {130, U'\u00E9'}, {176, U'\u2591'}, {178, U'\u2593'},
      {179, U'\u2502'}, {186, U'\u2551'}, {196, U'\u2500'}, {201, U'\u2554'},
      {205, U'\u2550'}, {218, U'\u250C'}, {219, U'\u2588'}, {225, U'\u00DF'},
      {254, U'\u25A0'}, {255, U' '},
  };
  for (const auto& [code, u] : samples) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(code)), u) << code;
  }
}

// A round trip from code to character and back. It stops before 255, which shows as a space and so
// would come back as 32, and makes no claim for 127.
TEST(Cp437, TypedCharactersMapBack) {
  for (int code = 32; code < 255; ++code) {
    if (code == 127) continue;
    const auto back = unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
  // Characters that no code is shown as can still be typed: the no-break space gives 255, and
  // Greek beta gives 225, the code shown as U+00DF.
  EXPECT_EQ(unicodeToCp437(U'\u00A0'), 255);
  EXPECT_EQ(unicodeToCp437(U'\u03B2'), 225);
  EXPECT_FALSE(unicodeToCp437(U'\u20AC'));  // euro
  EXPECT_FALSE(unicodeToCp437(U'\u263A'));  // a control code's symbol is no typed key
  EXPECT_FALSE(unicodeToCp437(U'\t'));
  EXPECT_FALSE(unicodeToCp437(0x1F600));
}

TEST(Cp437, LookAlikesArePrintableAscii) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const char c = asciiLookAlike(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(c >= 32 && c < 127) << code;
  }
  const std::pair<int, char> samples[] = {{'A', 'A'}, {179, '|'}, {186, '|'}, {196, '-'},
                                          {205, '='}, {201, '+'}, {197, '+'}, {177, '#'},
                                          {130, 'e'}, {0, ' '},   {255, ' '}, {241, '+'}};
  for (const auto& [code, c] : samples) EXPECT_EQ(asciiLookAlike(static_cast<std::uint8_t>(code)), c) << code;
}

// The letters are those of the VT100 line-drawing character set. It has single lines only, so a
// double form shares the letter of its single one: 201 and 218 are both 'l'. 0 means that the code
// has no letter.
TEST(Cp437, BoxCharactersHaveLineDrawingLetters) {
  const std::pair<int, char> samples[] = {
      {218, 'l'}, {191, 'k'}, {192, 'm'}, {217, 'j'}, {196, 'q'}, {179, 'x'},
      {197, 'n'}, {195, 't'}, {180, 'u'}, {193, 'v'}, {194, 'w'}, {201, 'l'},
      {187, 'k'}, {200, 'm'}, {188, 'j'}, {205, 'q'}, {186, 'x'}, {206, 'n'},
      {204, 't'}, {185, 'u'}, {202, 'v'}, {203, 'w'}, {177, 'a'}, {'A', 0},
  };
  for (const auto& [code, letter] : samples) {
    EXPECT_EQ(lineDrawingLetter(static_cast<std::uint8_t>(code)), letter) << code;
  }
  // The whole box block, with the mixed single and double forms that the samples leave out, such
  // as 213.
  for (int code = 179; code <= 218; ++code) {
    EXPECT_NE(lineDrawingLetter(static_cast<std::uint8_t>(code)), 0) << code;
  }
}

// One character of each length from 1 to 4 bytes, all appended to the same string, so earlier text
// must be kept. U+00E9 splits into 00011 and 101001, which gives C3 A9.
TEST(Cp437, Utf8Encoding) {
  std::string s;
  appendUtf8(s, U'A');
  appendUtf8(s, U'\u00E9');
  appendUtf8(s, U'\u2500');
  appendUtf8(s, 0x1F600);
  EXPECT_EQ(s, "A\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80");
}

}  // namespace
}  // namespace talvero
