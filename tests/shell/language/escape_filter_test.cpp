#include "shell/language/escape_filter.h"

#include <gtest/gtest.h>

namespace talvero::shell {
namespace {

TEST(EscapeFilter, CodePageGlyphsAndOnlyTheAnsiSequencesOfDos) {
  struct Case {
    std::string cp437;
    std::string utf8;
    std::string ascii;
  };
  const Case cases[] = {
      {"plain text", "plain text", "plain text"},
      {"caf\x82 \xc9\xcd\xbb", "café ╔═╗", "cafe +=+"},
      {"a\r\nb\n", "a\nb\n", "a\nb\n"},
      {"tab\there", "tab\there", "tab\there"},
      {"bell\x07 nul\x01", "bell• nul☺", "bell* nulo"},
      {"\x1b[1;33mYellow\x1b[0m", "\x1b[1;33mYellow\x1b[0m", "\x1b[1;33mYellow\x1b[0m"},
      {"\x1b[2J\x1b[H\x1b[10;5f\x1b[K\x1b[3A\x1b[s\x1b[u", "\x1b[2J\x1b[H\x1b[10;5f\x1b[K\x1b[3A\x1b[s\x1b[u",
       "\x1b[2J\x1b[H\x1b[10;5f\x1b[K\x1b[3A\x1b[s\x1b[u"},
      // A title, a device report, a private mode, DCS: the escape shows as its glyph.
      {"\x1b]2;PWNED\x07", "←]2;PWNED•", "<]2;PWNED*"},
      {"\x1b[6n", "←[6n", "<[6n"},
      {"\x1b[?25l", "←[?25l", "<[?25l"},
      {"\x1b[3J", "←[3J", "<[3J"},  // the scroll-back is no screen of DOS's
      {"\x1b[J\x1b[0J", "\x1b[J\x1b[0J", "\x1b[J\x1b[0J"},
      {"\x1bPq", "←Pq", "<Pq"},
      {"\x1b\x1b[m", "←\x1b[m", "<\x1b[m"},
      {"\x1b[" + std::string(40, '1') + "m", "←[" + std::string(40, '1') + "m", "<[" + std::string(40, '1') + "m"},
      {"end\x1b", "end←", "end<"},
      {"lone\rCR", "lone\rCR", "lone\rCR"},
  };
  for (const auto& c : cases) {
    for (bool utf8 : {true, false}) {
      const std::string& expected = utf8 ? c.utf8 : c.ascii;
      EscapeFilter whole(utf8);
      const std::string fed = whole.feed(c.cp437);
      EXPECT_EQ(fed + whole.flush(), expected) << c.cp437;
      // Split at every byte, and byte by byte: a sequence cut in two is held until it is whole.
      for (std::size_t at = 0; at <= c.cp437.size(); ++at) {
        EscapeFilter split(utf8);
        std::string got = split.feed(c.cp437.substr(0, at));
        got += split.feed(c.cp437.substr(at));
        got += split.flush();
        EXPECT_EQ(got, expected) << c.cp437 << " split at " << at;
      }
      EscapeFilter bytes(utf8);
      std::string got;
      for (char ch : c.cp437) got += bytes.feed(std::string_view(&ch, 1));
      got += bytes.flush();
      EXPECT_EQ(got, expected) << c.cp437;
    }
  }
}

}  // namespace
}  // namespace talvero::shell
