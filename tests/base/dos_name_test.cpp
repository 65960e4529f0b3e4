// The one rule of DOS file names in its two forms, the refusing and the cutting one.
#include "base/dos_name.h"

#include <gtest/gtest.h>

namespace talvero {
namespace {

// The refusing form: a drive letter with its colon and a final dot are dropped, letters become
// upper case, and whatever breaks the rule is refused, never mended. The limits are 8 and 3
// characters: PROCESSI just fits, while TOOLONGNA has nine and BATS four.
TEST(DosName, WhatIsADosName) {
  struct Case {
    const char* name;
    const char* upper;  // nullptr: no DOS name
  };
  const Case cases[] = {
      {"talvero.dat", "TALVERO.DAT"},
      {"MENU.bat", "MENU.BAT"},
      {"C:MENU.BAT", "MENU.BAT"},
      {"a:x", "X"},
      {"PROCESSI", "PROCESSI"},
      {"NAME.", "NAME"},
      {"A$B~1.{}!", "A$B~1.{}!"},
      {"\x80\xff.TXT", "\x80\xff.TXT"},
      {"", nullptr},
      {"C:", nullptr},
      {".DAT", nullptr},
      {"TOOLONGNA.DAT", nullptr},
      {"MENU.BATS", nullptr},
      {"A.B.C", nullptr},
      {"..", nullptr},
      {"../MENU.BAT", nullptr},
      {"..\\MENU.BAT", nullptr},
      {"/etc/passwd", nullptr},
      {"SUB/X", nullptr},
      {"C:\\MENU.BAT", nullptr},
      {"A B", nullptr},
      {"*.BAT", nullptr},
      {"MENU?.BAT", nullptr},
      {"AB:C", nullptr},
      {"1:MENU.BAT", nullptr},
      {"A\"B", nullptr},
      {"A+B", nullptr},
      {"A\tB", nullptr},
      {"A|B", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<DosName> dos = parseDosName(c.name);
    if (c.upper) {
      ASSERT_TRUE(dos);
      EXPECT_EQ(dos->upper, c.upper);
    } else {
      EXPECT_FALSE(dos);
    }
  }
}

// Both forms take the same characters; they differ only in what a longer part becomes.
TEST(DosName, TheCuttingFormOverTheSameRule) {
  // Each name goes through both functions, so that the table shows where they part: only where
  // `cut` is given and `fits` is false.
  struct Case {
    const char* name;
    const char* cut;  // nullptr: no DOS name in either form
    bool fits;        // the refusing form takes it as it stands
  };
  // The two parts are cut separately: LongFileName.Text keeps 8 characters before the dot and 3
  // after it, LONGFILE.TEX. Cutting mends length only; a second dot or a space is still refused.
  const Case cases[] = {
      {"talvero.dat", "TALVERO.DAT", true},
      {"LongFileName.Text", "LONGFILE.TEX", false},
      {"PROCESSING", "PROCESSI", false},
      {"NAME.", "NAME", true},
      {"A$B~1.{}!", "A$B~1.{}!", true},
      {"\x80\xff.TXT", "\x80\xff.TXT", true},
      {"", nullptr, false},
      {".", nullptr, false},
      {"..", nullptr, false},
      {".DAT", nullptr, false},
      {"A.B.C", nullptr, false},
      {"A B", nullptr, false},
      {"A+B", nullptr, false},
      {"A\"B", nullptr, false},
      {"SUB/X", nullptr, false},
      {"*.BAT", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> cut = cutDosName(c.name);
    EXPECT_EQ(cut.has_value(), c.cut != nullptr);
    // A missing result has already been reported above; the test of `cut` keeps the next line from
    // reading an empty optional.
    if (c.cut && cut) {
      EXPECT_EQ(*cut, c.cut);
    }
    EXPECT_EQ(parseDosName(c.name).has_value(), c.fits);
  }
  // With the second argument true, * and ? are let through; without it the table above refuses
  // "*.BAT". A final dot stays after a wildcard, "*.", but is dropped from a plain name.
  EXPECT_EQ(cutDosName("*.txt", true), "*.TXT");
  EXPECT_EQ(cutDosName("log?.t*", true), "LOG?.T*");
  EXPECT_EQ(cutDosName("*.", true), "*.");
  EXPECT_EQ(cutDosName("name.", true), "NAME");
}

// Stricter than parseDosName, which takes "NAME." and "C:MENU.BAT" by dropping the dot or the
// drive. Here such a name is refused because it would not stand unchanged; lower case is no
// obstacle.
TEST(DosName, AHostNameShownAsItStands) {
  EXPECT_TRUE(isDosName("README.TXT"));
  EXPECT_TRUE(isDosName("readme"));
  EXPECT_FALSE(isDosName("readme."));
  EXPECT_FALSE(isDosName("C:README"));
  EXPECT_FALSE(isDosName("readme.markdown"));
  EXPECT_FALSE(isDosName(".hidden"));
  EXPECT_FALSE(isDosName(""));
}

// An exact match wins even over an entry earlier in byte order. Otherwise the smallest wins, and
// capitals sort before small letters: MENU.BAT, Menu.Bat, menu.bat. The entries stand in the
// reverse of that order, so taking the first one found would fail.
TEST(DosName, MatchedAmongEntriesWithoutCase) {
  const std::vector<std::string> entries = {"menu.bat", "Menu.Bat", "MENU.BAT", "other"};
  EXPECT_EQ(matchWithoutCase(entries, "menu.bat"), "menu.bat");
  EXPECT_EQ(matchWithoutCase(entries, "mEnU.bAt"), "MENU.BAT");  // first in byte order
  EXPECT_EQ(matchWithoutCase(entries, "OTHER"), "other");
  EXPECT_EQ(matchWithoutCase(entries, "none"), std::nullopt);
}

}  // namespace
}  // namespace talvero
