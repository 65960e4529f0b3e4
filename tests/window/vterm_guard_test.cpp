// The guard before the terminal library: each rule drops its sequences whole, whether they come in
// one piece, split at any byte or byte by byte, and everything else passes unchanged.
#include "window/vterm_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace talvero::window {
namespace {

// Only the separators are written, so n parameters are n - 1 semicolons with every value left
// empty: params(16) gives 15 of them and params(17) gives 16, one on each side of the limit the
// table probes.
std::string params(int n) {
  std::string s;
  for (int i = 1; i < n; ++i) s += ';';
  return s;
}

TEST(VtermGuard, DropsWhatTheLibraryMishandlesAndPassesTheRest) {
  // In out, \x18 marks the place of a dropped sequence: "a\r\x1b[3bx" is expected as "a\r\x18x".
  // Controls met inside a sequence come out ahead of it, or of its \x18. Literals are broken up
  // where a hex digit follows a hex escape, since the escape would otherwise take that digit in.
  const struct {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"plain text and controls", "ab\r\n\a\x1b" "7x\x1b" "8", "ab\r\n\a\x1b" "7x\x1b" "8"},
      {"colours", "\x1b[1;31;44mX\x1b[0m", "\x1b[1;31;44mX\x1b[0m"},
      {"16 parameters", "\x1b[" + params(16) + "mA", "\x1b[" + params(16) + "mA"},
      {"17 parameters", "\x1b[" + params(17) + "mA", "\x18" "A"},
      {"17 with subparameters", "\x1b[38:2:1:2:3:4:5:6:7:8:9:10:11:12:13:14:15mA", "\x18" "A"},
      {"a repeat at the start", "\x1b[1bA", "\x18" "A"},
      {"a repeat after a character", "a\x1b[3b", "a\x1b[3b"},
      {"a repeat after a control", "a\r\x1b[3bx", "a\r\x18x"},
      {"a repeat after a sequence", "a\x1b[m\x1b[3bx", "a\x1b[m\x18x"},
      {"a repeat after a non-ASCII character", "\xc3\xa9\x1b[2bx", "\xc3\xa9\x18x"},
      {"a repeat with a control inside its escape", "\x1b\x02[bA", "\x02\x18" "A"},
      {"DEL inside an escape is ignored", "a\x1b\x7f[2bA", "a\x1b[2bA"},
      {"a repeat with bytes from 0x80 inside its escape", "\x1b\x95\xc1\x9b[0bA", "\x18" "A"},
      {"a sequence given up at a byte from 0x80", "\x1b[1\xc3\xa9mA", "\x18\xef\xbf\xbdmA"},
      {"a repeat after an escape's intermediate", "\x1b-[bA", "\x18" "A"},
      {"a designation passes", "\x1b(Bx\x1b-[2b", "\x1b(Bx\x1b-[2b"},
      {"a repeat after a string's text", "\x1b]k\x1b[b\ab", "\x1b]k\x18\ab"},
      {"a repeat after a string ended", "\x1bPk\x1b\\\x1b[2bx", "\x1bPk\x1b\\\x18x"},
      // A dropped sequence inside a string leaves the string ended, as its Esc did.
      {"a repeat ending a string", "\x1b]\x1b[bk\x1b[\ab", "\x1b]\x18k\a\x1b[b"},
      {"a private b passes", "\x1b[?1b", "\x1b[?1b"},
      {"controls inside act at once", "\x1b[1\r;2H", "\r\x1b[1;2H"},
      {"cancelled", "\x1b[" + params(20) + "\x18" "A", "\x18" "A"},
      {"broken off by another", "\x1b[" + params(20) + "\x1b[2JA", "\x18\x1b[2JA"},
      {"overlong", "\x1b[" + std::string(300, '1') + "mA", "\x18" "A"},
      {"other escapes", "\x1b(B\x1b]0;t\a\x1b\x1b[H", "\x1b(B\x1b]0;t\a\x1b[H"},
      // Text as whole UTF-8 characters: a C1 control dropped, what is not UTF-8 replaced.
      {"a C1 character in insert mode", "\x1b[4h\xc2\x80" "A", "\x1b[4h" "A"},
      {"every C1 character", "\xc2\x9f\xc2\x9b" "2J", "2J"},
      {"characters pass", "\xc2\xa3\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80", "\xc2\xa3\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80"},
      {"a character cut short by a control", "\xc2\a\x80" "A", "\xef\xbf\xbd\a\xef\xbf\xbd" "A"},
      {"a character cut short by a sequence", "\xe2\x94\x1b[m\x80", "\xef\xbf\xbd\x1b[m\xef\xbf\xbd"},
      {"a character cut short by text", "\xc2" "c\x85", "\xef\xbf\xbd" "c\xef\xbf\xbd"},
      {"a character cut short by another", "\xc2\xe2\x94\x80", "\xef\xbf\xbd\xe2\x94\x80"},
      {"bytes that start nothing", "\xc0\x80\xf8\xff", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"an overlong form and a surrogate", "\xe0\x82\x80\xed\xa0\x80",
       "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"inside a string it is the string's", "\x1b]0;\xc2\x80\a", "\x1b]0;\xc2\x80\a"},
      {"the text of an APC may show", "\x1b_\xc2\x80" "A\x1b\\", "\x1b_A\x1b\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // A guard carries state from call to call, so each way of feeding starts with a new one;
      // otherwise the last character of one run could give a repeat at the start of the next
      // something to repeat.
      VtermGuard g;
      std::string out;
      g.filter(c.in, out);
      EXPECT_EQ(out, c.out);
    }
    // Both pieces are non-empty: the five bytes of "\x1b[1bA" are cut after 1, 2, 3 and 4. The
    // second call adds to the same out, so the guard must remember a half-read sequence or UTF-8
    // character between calls.
    for (std::size_t cut = 1; cut < c.in.size(); ++cut) {
      VtermGuard g;
      std::string out;
      g.filter(c.in.substr(0, cut), out);
      g.filter(c.in.substr(cut), out);
      EXPECT_EQ(out, c.out) << "cut at " << cut;
    }
    VtermGuard g;
    std::string out;
    // The view covers the loop's own copy of the byte and is good for that one call only. Nothing
    // flushes the guard afterwards, so a new case must end with its last sequence or character
    // complete.
    for (char ch : c.in) g.filter(std::string_view(&ch, 1), out);
    EXPECT_EQ(out, c.out) << "byte by byte";
  }
}

}  // namespace
}  // namespace talvero::window
