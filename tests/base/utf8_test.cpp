// The one UTF-8 decoder: every character in its shortest form only, each case whole and cut short.
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace talvero {
namespace {

TEST(Utf8, DecodesTheShortestFormsAndRefusesTheRest) {
  struct Case {
    const char* bytes;
    Utf8Step::Kind kind;
    std::size_t length;
    char32_t c;
  };
  const Case cases[] = {
      {"A", Utf8Step::character, 1, U'A'},
      {"\xC3\xA9", Utf8Step::character, 2, U'\u00E9'},
      {"\xE2\x95\x94", Utf8Step::character, 3, U'\u2554'},
      {"\xF0\x9F\x98\x80", Utf8Step::character, 4, 0x1F600},
      {"\xF4\x8F\xBF\xBF", Utf8Step::character, 4, 0x10FFFF},
      {"\xEF\xBF\xBD", Utf8Step::character, 3, 0xFFFD},
      {"\xC1\x81", Utf8Step::invalid, 1, 0},          // overlong "A"
      {"\xC0\xAF", Utf8Step::invalid, 1, 0},          // overlong "/"
      {"\xE0\x80\xAF", Utf8Step::invalid, 1, 0},      // overlong "/"
      {"\xF0\x80\x80\xAF", Utf8Step::invalid, 1, 0},  // overlong "/"
      {"\xED\xA0\x80", Utf8Step::invalid, 1, 0},      // a surrogate half
      {"\xF4\x90\x80\x80", Utf8Step::invalid, 1, 0},  // past U+10FFFF
      {"\xF5\x80\x80\x80", Utf8Step::invalid, 1, 0},
      {"\xFF", Utf8Step::invalid, 1, 0},
      {"\x80", Utf8Step::invalid, 1, 0},
      {"\xE2\x95" "A", Utf8Step::invalid, 2, 0},      // cut by a character
  };
  for (const Case& c : cases) {
    const std::string_view bytes(c.bytes);
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    const Utf8Step whole = decodeUtf8(bytes);
    EXPECT_EQ(whole.kind, c.kind);
    EXPECT_EQ(whole.length, c.length);
    if (c.kind == Utf8Step::character) {
      EXPECT_EQ(whole.c, c.c);
      // Cut short at every byte, a character may still come.
      for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        const Utf8Step part = decodeUtf8(bytes.substr(0, cut));
        EXPECT_EQ(part.kind, Utf8Step::incomplete) << cut;
        EXPECT_EQ(part.length, cut);
      }
    }
  }
}

TEST(Utf8, EncodesWhatItDecodes) {
  for (const char32_t c : {U'A', U'\u00E9', U'\u2554', char32_t{0xFFFD}, char32_t{0x1F600}}) {
    std::string bytes;
    appendUtf8(bytes, c);
    const Utf8Step step = decodeUtf8(bytes);
    EXPECT_EQ(step.kind, Utf8Step::character);
    EXPECT_EQ(step.length, bytes.size());
    EXPECT_EQ(step.c, c);
  }
}

TEST(Utf8, ACharacterCutAtTheEndIsHeldBack) {
  EXPECT_EQ(wholeUtf8Length("ab"), 2u);
  EXPECT_EQ(wholeUtf8Length("a\xE2\x95"), 1u);
  EXPECT_EQ(wholeUtf8Length("a\xE2\x95\x94"), 4u);
  EXPECT_EQ(wholeUtf8Length("a\xF0\x9F\x98"), 1u);
  EXPECT_EQ(wholeUtf8Length("a\xC3"), 1u);
  EXPECT_EQ(wholeUtf8Length("a\xC1"), 2u);      // no character begins so: nothing to wait for
  EXPECT_EQ(wholeUtf8Length("a\xE0\x80"), 3u);  // an overlong form never becomes one
  EXPECT_EQ(wholeUtf8Length(""), 0u);
}

}  // namespace
}  // namespace talvero
