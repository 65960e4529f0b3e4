// The password editor (choice 5).
#include <gtest/gtest.h>

#include "tests/setup/setup_session.h"

namespace talvero::testing {
namespace {

constexpr int kFg = 11, kTitle = 10, kPrompt = 14, kHelp = 2;

TEST(SetupPasswordEditor, ShowsEachPasswordBesideItsLineAndEditsTheFirst) {
  SetupSession s;
  s.term.type(" 5");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(1, 35, 9), "PASSWORDS");
  EXPECT_EQ(s.attr(1, 35), kTitle);
  EXPECT_EQ(s.text(10, 20, 19), "KELP      B - Basic");
  EXPECT_EQ(s.attr(10, 20), kPrompt);
  EXPECT_EQ(s.attr(10, 24), kPrompt);
  EXPECT_EQ(s.attr(10, 30), kFg);
  EXPECT_EQ(s.text(5, 20, 32), "          1 - Telecommunications");
  EXPECT_EQ(s.attr(5, 20), (kPrompt % 8) << 4);  // being edited: colours swapped
  expectBox(s, 20, 14, 53, "    INSTRUCTIONS     ",
            {"Enter passwords for selections you wish restricted ",
             "Omit passwords for selections you wish unrestricted"},
            kHelp);
  // The first line's field is being edited.
  EXPECT_EQ(s.cursorRow(), 5);
  EXPECT_EQ(s.cursorColumn(), 20);
}

TEST(SetupPasswordEditor, FieldsGiveSixCharacterPasswordsInUpperCase) {
  SetupSession s;
  s.putSampleFiles();
  // Line 0: three lower-case letters; line 1: two blanks and two digits; line 2 (KELP): six
  // blanks; line 3: Enter alone.
  s.term.type(" 5abc\r  12\r      \r\r");
  s.term.type("81");
  EXPECT_FALSE(s.run());
  const MenuConfig& c = s.program.config;
  EXPECT_EQ(c.lines[0].password, "ABC   ");
  EXPECT_EQ(c.lines[1].password, "  12  ");
  EXPECT_EQ(c.lines[2].password, "");
  EXPECT_EQ(c.lines[3].password, "");
  EXPECT_EQ(s.bytes("talvero.dat"),
            " 11 0 0 10 \"                      MAIN MENU\"\r\n"
            " 5 \"1 - Telecommunications\"\r\n 0 \"basica PC-TALK\"\r\n 0 \"MENU\"\r\n"
            " 1 \"ABC\"\r\n"
            " 7 \"2 - Spreadsheet\"\r\n 0 \"CD \\LOTUS\"\r\n 0 \"123\"\r\n 0 \"CD \\\"\r\n"
            " 0 \"MENU\"\r\n 1 \"  12\"\r\n"
            " 10 \"B - Basic\"\r\n 0 \"basica\"\r\n 0 \"MENU\"\r\n"
            " 12 \"R - Return to DOS\"\r\n 0 \".   (Enter MENU to return to Main Menu)\"\r\n"
            " 99  10 2 14 \"Please enter your selection: \"\r\n\x1a");
}

TEST(SetupPasswordEditor, EnterKeepsEveryPasswordAndTheEndAsksAboutTheDataFile) {
  SetupSession s;
  s.putSampleFiles();
  s.term.type(" 5\r\r\r\r9");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.program.config.lines[0].password, "");
  EXPECT_EQ(s.program.config.lines[2].password, "KELP  ");
  EXPECT_EQ(s.text(21, 26, 37), padded(" TALVERO.dat ", 37));
}

TEST(SetupPasswordEditor, WithoutLinesOnlyTheTitleAndTheBoxAreShown) {
  SetupSession s;
  s.put("TALVERO.DAT", " 11 0 0 10 \"T\"\r\n 99  10 2 14 \"P \"\r\n\x1a");
  s.term.type(" 5");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");  // back on the main menu without a key
  EXPECT_TRUE(s.program.flags.dataChanged);
}

TEST(SetupPasswordEditor, ALineOffTheScreenKeepsItsPassword) {
  SetupSession s;
  s.put("TALVERO.DAT",
        " 11 0 0 10 \"T\"\r\n 40 \"Z - far\"\r\n 1 \"kept\"\r\n 6 \"A - near\"\r\n"
        " 99  10 2 14 \"P \"\r\n\x1a");
  s.term.type(" 5x\r");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.program.config.lines[0].password, "kept");
  EXPECT_EQ(s.program.config.lines[1].password, "X     ");
}


// Enter through every field, then saving the data file, writes the file that was read, byte for
// byte: for menus of 1 to 19 lines on the rows up to 22 (the instruction box covers rows 20 to 25
// and so the fields of the lines there), every other line with a password, once from the first
// line and once from the second.
TEST(SetupPasswordEditor, EntersOnlyThenSavingKeepsTheDataFileByteForByte) {
  for (int count = 1; count <= 19; ++count) {
    for (int firstWithPassword = 0; firstWithPassword <= 1; ++firstWithPassword) {
      SCOPED_TRACE(::testing::Message() << count << " lines, passwords from line "
                                        << firstWithPassword);
      std::string file = " 11 0 0 10 \"T\"\r\n";
      for (int i = 0; i < count; ++i) {
        const int row = 22 - count + 1 + i;
        file += " " + std::to_string(row) + " \"" + static_cast<char>('A' + i) + " - line\"\r\n";
        file += " 0 \"CD \\" + std::to_string(row) + "\"\r\n";
        static const char* kPasswords[] = {"ABC", "KELP", "SIXSIX", "Q", "  12"};
        if (i % 2 == firstWithPassword)
          file += std::string(" 1 \"") + kPasswords[i % 5] + "\"\r\n";
      }
      file += " 99  10 2 14 \"P \"\r\n\x1a";
      SetupSession s;
      s.put("TALVERO.DAT", file);
      s.put("MENU.BAT", kSampleMenuBat);
      s.put("AUTOEXEC.BAT", kSampleAutoexecBat);
      s.term.type(" 5");
      s.enters(count);
      s.term.type("81");
      EXPECT_FALSE(s.run());
      EXPECT_EQ(s.bytes("TALVERO.DAT"), file);
    }
  }
}

// A line on a row under the instruction box is shown over the box while its field is edited, with
// its password in the field; the box is whole again afterwards (the next line's row aside).
TEST(SetupPasswordEditor, ALineUnderTheBoxIsShownWhileItsFieldIsEdited) {
  SetupSession s;
  s.put("TALVERO.DAT", dataFile({" 11 0 0 10 \"T\"", " 5 \"A - top\"", " 21 \"X - Exit\"",
                                 " 0 \"EXIT\"", " 1 \"ABC\"", " 22 \"Y - why\"", " 0 \"Y\"",
                                 " 99  10 2 14 \"P \""}));
  s.term.type(" 5\r");
  s.term.whenIdle([&] {
    EXPECT_EQ(s.text(21, 14, 22), "\xB3\xB2\xB2\xB2\xB2\xB2" "ABC       X - Ex");
    EXPECT_EQ(s.attr(21, 20), (kPrompt % 8) << 4);  // being edited: colours swapped
    EXPECT_EQ(s.cursorRow(), 21);
    EXPECT_EQ(s.cursorColumn(), 20);
    s.term.type("x\r");
  });
  s.term.whenIdle([&] {
    const std::vector<std::string> box = boxRows(
        53, "    INSTRUCTIONS     ",
        {"Enter passwords for selections you wish restricted ",
         "Omit passwords for selections you wish unrestricted"});
    EXPECT_EQ(s.text(20, 14, 53), box[0]);
    EXPECT_EQ(s.text(21, 14, 53), box[1]);
    EXPECT_EQ(s.attr(21, 20), kHelp);
    EXPECT_EQ(s.text(22, 14, 22), "\xC3\xC4\xC4\xC4\xC4\xC4" "          Y - wh");
    s.term.type("\r");
  });
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");
  EXPECT_EQ(s.program.config.lines[1].password, "XBC   ");
}

}  // namespace
}  // namespace talvero::testing
