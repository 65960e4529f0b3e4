// Selection keys, passwords, the help box and PROCESSI.BAT.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "menu_run.h"
#include "support/screen_text.h"

namespace talvero::testing {
namespace {

// A short prompt, so that what the message line leaves behind stays visible.
const std::string kShortPromptMenu = dataFile({
    R"( 7 1 0 14 "TEST")",
    R"( 5 "A - open")",
    R"( 0 "OPEN")",
    R"( 7 "B - guarded")",
    R"( 0 "GUARDED")",
    R"( 1 "KELP")",
    R"( 9 "C - six")",
    R"( 0 "SIX")",
    R"( 1 "ABCDEF")",
    R"( 11 "D - no commands")",
    R"( 1 "PW")",
    R"( 99  0 3 14 "Go: ")",
});

// Keys are matched after this conversion, so its odd results for punctuation and high bytes decide
// which line a key can select.
TEST(Selection, UpperCasingRuleOnKeys) {
  struct Case {
    std::string key, expected;
  };
  // From 97 up, the expected value is the byte minus 32, not the byte with a bit cleared: 0x80
  // becomes 0x60, while clearing bit 5 would leave it at 0x80. 0x60 is the highest value left
  // alone. The last case is a two-character key, which passes through whole.
  const std::vector<Case> cases = {
      {"a", "A"}, {"z", "Z"}, {"{", "["}, {"\x7f", "_"}, {"\x80", "`"}, {"\xff", "\xdf"},
      {"`", "`"}, {"A", "A"}, {"1", "1"}, {std::string{'\0', 'K'}, std::string{'\0', 'K'}},
  };
  for (const Case& c : cases) EXPECT_EQ(upperCaseKey(c.key), c.expected) << c.key;
}

TEST(Selection, SpreadsheetWritesItsFourCommandsAndEndsOnAClearScreen) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  // The old content must be replaced, not appended to; the exact comparison below would show any
  // rest of it.
  menu.writeFile("PROCESSI.BAT", "older\r\n\x1a");
  // The key has to come from an idle callback, because the program discards what was typed before
  // the prompt.
  menu.terminal.whenIdle([&] { menu.terminal.type("2"); });
  EXPECT_TRUE(menu.run());
  EXPECT_EQ(menu.readFile("PROCESSI.BAT"), "CD \\LOTUS\r\n123\r\nCD \\\r\nMENU\r\n\x1a");
  // Cleared in the foreground colour on the background; the end's line break leaves the cursor
  // on row 2, shown.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(menu.row(r), padded("")) << "row " << r;
  EXPECT_EQ(menu.attribute(1, 1), 11);
  EXPECT_EQ(menu.attribute(25, 80), 11);
  EXPECT_TRUE(menu.terminal.image().cursorVisible);
  EXPECT_EQ(menu.terminal.image().cursorRow, 2);
}

TEST(Selection, PasswordQuestionShowsDotsAndAcceptsLowerCase) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.terminal.whenIdle([&] { menu.terminal.type("b"); });
  // Each callback serves one wait for a key, so splitting the typing here lets the next callback
  // look at the screen with three characters entered.
  menu.terminal.whenIdle([&] { menu.terminal.type("kel"); });
  menu.terminal.whenIdle([&] {
    // The blinking "*" at column 23, the question from 25, the echo and the dots after it.
    EXPECT_EQ(menu.row(23), overlay(frameRow(23), 23, "* Please enter password: ..."));
    EXPECT_EQ(menu.attribute(23, 23), 0x80 | 14);
    EXPECT_EQ(menu.attribute(23, 25), 14);
    // The question takes 23 characters, columns 25 to 47, so column 48 is the first dot, in the
    // foreground colour and not in the prompt's.
    EXPECT_EQ(menu.attribute(23, 48), 11);
    EXPECT_FALSE(menu.terminal.image().cursorVisible);
    // KELP is shorter than six characters, so the Enter is needed to end the answer.
    menu.terminal.type("p\r");
  });
  EXPECT_TRUE(menu.run());
  EXPECT_EQ(menu.readFile("PROCESSI.BAT"), "basica\r\nMENU\r\n\x1a");
}

TEST(Selection, WrongPasswordBlinksInvalidPasswordForOneSecond) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kShortPromptMenu);
  menu.terminal.whenIdle([&] { menu.terminal.type("bkelx\r"); });
  // In these tests run() is true when the program ended by itself and false when the menu was
  // still up as the keys ran out. A refused password returns to the menu.
  EXPECT_FALSE(menu.run());
  EXPECT_EQ(menu.readFile("PROCESSI.BAT"), kNoCommand);
  ASSERT_EQ(menu.terminal.pauses.size(), 1u);
  const auto& pause = menu.terminal.pauses[0];
  EXPECT_EQ(pause.ms, 1000);
  // The whole message shows only in the picture taken during the pause. It starts at column 27,
  // and the redrawn "Go: " covers 25 to 28, so just its leading "* " is lost afterwards.
  EXPECT_EQ(rowText(pause.screen, 23), overlay(frameRow(23), 27, "* Invalid Password *"));
  EXPECT_EQ(pause.screen.at(23, 27).attribute, 0x80 | 0x10 | 14);  // blinking, on blue
  // The prompt is drawn over it again; a short prompt leaves its end visible.
  EXPECT_EQ(menu.row(23), overlay(frameRow(23), 25, "Go: Invalid Password *"));
}

TEST(Selection, PasswordEndsAtEnterOrAtSixCharacters) {
  struct Case {
    const char* name;
    std::string keys;
    std::string processi;
  };
  // The first letter of each string selects the line and the rest is the answer. In "bkelpp\b\r"
  // the Backspace is the sixth character, so the answer is compared there and refused, although
  // erasing would have left KELP. "bkelp" stays at four characters with the question still open.
  const std::vector<Case> cases = {
      {"six characters need no Enter", "cabcdef", "SIX\r\n\x1a"},
      {"Enter first is refused", "b\r", kNoCommand},
      {"Backspace counts as a character", "bkelpp\b\r", kNoCommand},
      {"a shorter password needs Enter", "bkelp", kNoCommand},
      {"a wrong sixth character is refused without Enter", "cabcdex", kNoCommand},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    menu.writeFile("talvero.dat", kShortPromptMenu);
    menu.terminal.whenIdle([&] { menu.terminal.type(c.keys); });
    // The expected file also gives the expected result of run(): only an accepted selection with
    // commands ends the program here.
    EXPECT_EQ(menu.run(), c.processi != kNoCommand) << c.name;
    EXPECT_EQ(menu.readFile("PROCESSI.BAT"), c.processi) << c.name;
  }
}

// After a six-character password the program waits up to a second for an Enter, which it takes:
// it never reaches the selection's first program. Any other key ends the wait and stays unread;
// without a key the program ends after the second.
TEST(Selection, AnEnterRightAfterTheSixthCharacterBelongsToTheQuestion) {
  struct Case {
    const char* name;
    int afterMs;  // when the key comes after the sixth character; -1 for none
    std::string key;
    std::string left;  // what a program reading the keyboard next gets
    int endsAfterMs;
  };
  const std::vector<Case> cases = {
      {"Enter at once", 0, "\r", "", 0},
      {"Enter half a second later", 500, "\r", "", 500},
      {"Enter just within the second", 990, "\r", "", 990},
      {"Enter after the second", 1500, "\r", "\r", 1000},
      {"another key", 300, "x", "x", 300},
      {"no key", -1, "", "", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuRun menu;
    menu.writeFile("talvero.dat", kShortPromptMenu);
    // The time of the sixth character is the zero point for the waits, so the time spent on
    // start-up doesn't count.
    std::int64_t sixthAt = 0;
    menu.terminal.whenIdle([&] {
      menu.terminal.type("cabcdef");
      sixthAt = menu.terminal.now();
      // Typed in the same callback, this Enter is already waiting when the program starts to look
      // for one, hence the expected wait of 0 ms.
      if (c.afterMs == 0) menu.terminal.type(c.key);
      if (c.afterMs > 0)
        menu.terminal.atTime(sixthAt + c.afterMs, [&] { menu.terminal.type(c.key); });
    });
    EXPECT_TRUE(menu.run());
    EXPECT_EQ(menu.readFile("PROCESSI.BAT"), "SIX\r\n\x1a");
    EXPECT_EQ(menu.terminal.now() - sixthAt, c.endsAfterMs);
    // From here the test reads the keyboard as the next program would. With no idle time allowed,
    // a read without a key gives up by throwing, and `left` stays empty.
    menu.terminal.setIdleLimitMs(0);
    std::string left;
    // At 1000 ms the program has ended, but the key is due at 1500. Sleeping another 1500 ms
    // passes that moment, so the key has arrived before the read.
    if (c.afterMs > 1000) menu.terminal.sleepMs(c.afterMs);
    try {
      left = menu.console.readKey();
    } catch (const ScriptExhausted&) {
    }
    EXPECT_EQ(left, c.left);
  }
}

TEST(Selection, TwoCharacterKeyCountsTwoInThePassword) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kShortPromptMenu);
  menu.terminal.whenIdle([&] {
    menu.terminal.type("babcd");
    // The left arrow reads as two characters, which brings the four letters before it to six.
    menu.terminal.press(keys::left());
  });
  EXPECT_FALSE(menu.run());
  // Five keys, six characters: compared at once, refused, without Enter.
  ASSERT_EQ(menu.terminal.pauses.size(), 1u);
  EXPECT_EQ(rowText(menu.terminal.pauses[0].screen, 23, 27, 20), "* Invalid Password *");
}

// A password line is asked for its password before its lack of commands matters; only then does
// the key count as selecting nothing.
TEST(Selection, AcceptedPasswordWithoutCommandsTogglesHelpAndLeavesTheMessage) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kShortPromptMenu);
  menu.terminal.whenIdle([&] { menu.terminal.type("dpw\r"); });
  EXPECT_FALSE(menu.run());
  EXPECT_EQ(menu.readFile("PROCESSI.BAT"), kNoCommand);
  // The redrawn prompt covers columns 25 to 28, and the message from column 29 on is not erased.
  EXPECT_EQ(menu.row(23), overlay(frameRow(23), 25, "Go:  Password accepted . . ."));
  EXPECT_TRUE(menu.program.state.helpShown);
}

TEST(Selection, KeysThatSelectNothingToggleTheHelpBox) {
  // The first character of a line's text is its key. The 0xC1 line is an ordinary string because a
  // raw string would keep the escape as four characters.
  const std::string menuFile = dataFile({
      R"( 7 1 0 14 "T")",
      R"( 5 "[ - bracket")", R"( 0 "BRACKET")",
      R"( 6 " - blank")", R"( 0 "BLANK")",
      "  7 \"\xC1 - high\"", R"( 0 "HIGH")",
      R"( 8 "b - lower")", R"( 0 "LOWER")",
      R"( 9 "E - empty")",
      R"( 99  0 3 14 "Go: ")",
  });
  struct Case {
    const char* name;
    Keystroke key;
    std::string processi;
  };
  // Only the typed key is upper-cased, not the line's: "{" is 123 and becomes 91, "[", and 225
  // becomes 193. A typed "b" becomes "B", which doesn't equal the "b" in the file, so that line
  // can't be reached.
  const std::vector<Case> cases = {
      {"{ selects [", Keystroke::character('{'), "BRACKET\r\n\x1a"},
      {"225 selects 193", Keystroke::character(225), "HIGH\r\n\x1a"},
      {"blank never selects", Keystroke::character(' '), kNoCommand},
      {"lower-case line text is never selected", Keystroke::character('b'), kNoCommand},
      {"arrow key", keys::right(), kNoCommand},
      {"unbound function key", keys::f(6), kNoCommand},
      {"Shift+F6", keys::shiftF(6), kNoCommand},
      {"line without commands", Keystroke::character('e'), kNoCommand},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    menu.writeFile("talvero.dat", menuFile);
    menu.terminal.whenIdle([&] { menu.terminal.press(c.key); });
    EXPECT_EQ(menu.run(), c.processi != kNoCommand) << c.name;
    EXPECT_EQ(menu.readFile("PROCESSI.BAT"), c.processi) << c.name;
    if (c.processi == kNoCommand) {
      // The box starts hidden, so one key that selects nothing must leave it shown.
      EXPECT_TRUE(menu.program.state.helpShown) << c.name;
      EXPECT_EQ(menu.row(4), overlay(frameRow(4), 1, helpBoxRows()[0])) << c.name;
    }
  }
}

TEST(Selection, DuplicateKeysUseTheFirstLineAndTheFirstRunOfCommands) {
  struct Case {
    const char* name;
    std::string file;
    std::string keys;
    std::string processi;
  };
  const std::vector<Case> cases = {
      {"two lines in a row form one run",
       dataFile({R"( 7 1 0 14 "T")", R"( 5 "A - one")", R"( 0 "ONE")", R"( 6 "A - two")",
                 R"( 0 "TWO")", R"( 0 "TWO-B")", R"( 99  0 3 14 "P ")"}),
       "a", "ONE\r\nTWO\r\nTWO-B\r\n\x1a"},
      {"the first line's password, a later line's commands",
       dataFile({R"( 7 1 0 14 "T")", R"( 5 "A - one")", R"( 1 "PW")", R"( 6 "B - b")",
                 R"( 0 "BEE")", R"( 7 "A - two")", R"( 0 "TWO")", R"( 99  0 3 14 "P ")"}),
       "apw\r", "TWO\r\n\x1a"},
      {"a run ends at another key",
       dataFile({R"( 7 1 0 14 "T")", R"( 5 "A - one")", R"( 0 "ONE")", R"( 6 "B - b")",
                 R"( 0 "BEE")", R"( 7 "A - two")", R"( 0 "TWO")", R"( 99  0 3 14 "P ")"}),
       "a", "ONE\r\n\x1a"},
      {"an empty command is a command",
       dataFile({R"( 7 1 0 14 "T")", R"( 5 "A - one")", R"( 0 "")", R"( 99  0 3 14 "P ")"}),
       "a", "\r\n\x1a"},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    menu.writeFile("talvero.dat", c.file);
    menu.terminal.whenIdle([&] { menu.terminal.type(c.keys); });
    EXPECT_TRUE(menu.run()) << c.name;
    EXPECT_EQ(menu.readFile("PROCESSI.BAT"), c.processi) << c.name;
  }
}

TEST(Selection, HelpBoxIsDrawnAndErasedInPlace) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.terminal.whenIdle([&] { menu.terminal.press(keys::f(6)); });
  menu.terminal.whenIdle([&] {
    const auto box = helpBoxRows();
    // The box has 13 rows, so screen rows 4 to 16 map to indexes 0 to 12.
    for (int r = 4; r <= 16; ++r) {
      std::string expected = overlay(frameRow(r), 1, box[static_cast<std::size_t>(r - 4)]);
      // The box ends at column 22 and the menu lines start at 30, so drawing it must leave them as
      // they were.
      if (r == 5) expected = overlay(expected, 30, "1 - Telecommunications");
      if (r == 7) expected = overlay(expected, 30, "2 - Spreadsheet");
      if (r == 10) expected = overlay(expected, 30, "B - Basic");
      if (r == 12) expected = overlay(expected, 30, "R - Return to DOS");
      EXPECT_EQ(menu.row(r), expected) << "row " << r;
      EXPECT_EQ(menu.attribute(r, 1), 2) << "row " << r;
      EXPECT_EQ(menu.attribute(r, 22), 2) << "row " << r;
    }
    EXPECT_TRUE(menu.program.state.helpShown);
    // Ctrl+Break reads as 3 and then 0 and 0, which the restarted loop discards: one toggle.
    menu.terminal.press(keys::ctrlBreak());
  });
  EXPECT_FALSE(menu.run());
  EXPECT_FALSE(menu.program.state.helpShown);
  for (int r = 4; r <= 16; ++r) {
    // The zero-based substring 0 to 21 is columns 1 to 22, the full width of the box, which must
    // show the frame again.
    EXPECT_EQ(menu.row(r).substr(0, 22), frameRow(r).substr(0, 22)) << "row " << r;
    EXPECT_EQ(menu.attribute(r, 2), 11) << "row " << r;
  }
}

// Each failing step of the writing, on a full disk as on a read-only one, shows the error mark
// with the reason under the prompt, then ends as a selection does: the screen cleared, one line
// that says why, and no command in PROCESSI.BAT (none at all when even the emptying failed). The
// host steps from the second on are those of creating, writing, flushing and putting the new file
// in place.
TEST(Selection, FailingProcessiWriteShowsWhyAndEndsWithNoCommand) {
  struct Case {
    int error;
    const char* reason;
  };
  // Two error codes are tried so that the text is seen to follow the actual failure.
  for (const Case& c : {Case{ENOSPC, "PROCESSI.BAT cannot be written: the disk is full"},
                        Case{EROFS, "PROCESSI.BAT cannot be written: the folder is read-only"}}) {
    for (int operation = 2; operation <= 5; ++operation) {
      SCOPED_TRACE(::testing::Message() << "errno " << c.error << ", operation " << operation);
      MenuRun menu;
      menu.writeFile("talvero.dat", kSampleDataFile);
      menu.writeFile("PROCESSI.BAT", "older\r\n\x1a");
      menu.terminal.whenIdle([&] {
        // Operations are counted from this call. Setting the fault once the menu is idle keeps the
        // file steps of start-up out of the count.
        menu.files.injectFault(operation, c.error);
        menu.terminal.type("2");
      });
      EXPECT_TRUE(menu.run());
      // Unlike a damaged data file, which ends with status 1, a failed write ends with status 0.
      EXPECT_EQ(menu.status, 0);
      // Without this check the loop below would pass with no pause recorded at all.
      ASSERT_GE(menu.terminal.pauses.size(), 1u);
      const std::string reason = c.reason;
      // The reason is centred in 76 columns with two left free on each side. The disk-full text
      // has 48 characters: 2 + 28 / 2 = 16 columns before it, so it starts at column 17. The
      // read-only text has 55, and the odd column goes to its right: 2 + 21 / 2 = 12, start at 13.
      const std::size_t left = 2 + (76 - reason.size()) / 2;
      for (const auto& pause : menu.terminal.pauses) {
        EXPECT_EQ(pause.ms, 400);
        EXPECT_EQ(rowText(pause.screen, 23, 57, 5), "Error");
        EXPECT_EQ(rowText(pause.screen, 24, 1, 80),
                  overlay(frameRow(24), static_cast<int>(left) + 1, reason));
        // The menu must still be on the screen during each pause; it is cleared only after the
        // error mark has been shown.
        EXPECT_EQ(rowText(pause.screen, 7, 1, 80), overlay(frameRow(7), 30, "2 - Spreadsheet"));
      }
      const auto processi = menu.readFile("PROCESSI.BAT");
      // A missing file is accepted too, and testing for it first keeps the dereference from
      // reaching an empty result.
      EXPECT_TRUE(!processi || *processi == kNoCommand);
      // The reason appears a second time, now at the left edge of row 1, because the clearing
      // removed it from row 24.
      EXPECT_EQ(menu.row(1), padded(reason));
      for (int r = 2; r <= 25; ++r) EXPECT_EQ(menu.row(r), padded("")) << "row " << r;
    }
  }
}

}  // namespace
}  // namespace talvero::testing
