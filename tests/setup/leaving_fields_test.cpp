// Esc leaves the fields of an editor's screen at once, keeping what was typed; the main menu then
// says what a save wrote.
#include <gtest/gtest.h>

#include <string>

#include "tests/setup/setup_session.h"

namespace talvero::testing {
namespace {

constexpr int kHelp = 2;
const std::string kEsc = "\x1b";
const std::string kTitle = std::string(22, ' ') + "MAIN MENU";

// Back on the main menu, its prompt whole and the cursor after it.
void expectMainMenu(const SetupSession& s) {
  EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");
  EXPECT_EQ(s.text(23, 25, 29), "Please enter your selection: ");
  EXPECT_EQ(s.cursorRow(), 23);
  EXPECT_EQ(s.cursorColumn(), 54);
}

TEST(SetupLeavingFields, EscOnTheMenuScreenKeepsWhatWasTypedAndTheRest) {
  struct Case {
    const char* name;
    std::string keys;  // after choice 2
    std::string title;
    std::string line1;  // the second line's text
  };
  const Case cases[] = {
      {"in the title", "MY TITLE" + kEsc, "MY TITLE" + kTitle.substr(8), "2 - Spreadsheet"},
      {"in a row", "\r\r\r\rQ - quit" + kEsc, kTitle, "Q - quitadsheet"},
      {"at once", kEsc, kTitle, "2 - Spreadsheet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupSession s;
    s.putSampleFiles();
    s.term.type(" 2" + c.keys);
    s.term.whenIdle([&] {
      expectMainMenu(s);
      s.term.type("8");  // the next digit is a choice of the main menu
    });
    s.term.whenIdle([&] { EXPECT_EQ(s.text(1, 28, 24), "SAVE TALVERO INFORMATION"); });
    EXPECT_FALSE(s.run());
    const MenuConfig& cfg = s.program.config;
    EXPECT_EQ(cfg.titleText, c.title);
    EXPECT_EQ(cfg.promptText, "Please enter your selection: ");
    ASSERT_EQ(cfg.lineCount, 4);
    EXPECT_EQ(cfg.lines[0].text, padded("1 - Telecommunications", 45));
    EXPECT_EQ(cfg.lines[1].text, padded(c.line1, 45));
    EXPECT_EQ(cfg.lines[1].commands.entries[2], "CD \\");
    EXPECT_EQ(cfg.lines[2].password, "KELP");
    EXPECT_EQ(cfg.lines[3].row, 12);
    EXPECT_TRUE(s.program.flags.dataChanged);
  }
}

TEST(SetupLeavingFields, EscOnThePasswordScreenKeepsTheLaterPasswords) {
  SetupSession s;
  s.putSampleFiles();
  s.term.type(" 5abc" + kEsc);
  s.term.whenIdle([&] { expectMainMenu(s); });
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.program.config.lines[0].password, "ABC   ");
  EXPECT_EQ(s.program.config.lines[2].password, "KELP");
}

TEST(SetupLeavingFields, EscOnTheColourScreenKeepsTheColoursTheRulesAllow) {
  {
    SetupSession s;
    s.putSampleFiles();
    s.term.type(" 39 " + kEsc);
    s.term.whenIdle([&] { expectMainMenu(s); });
    EXPECT_FALSE(s.run());
    const ColorScheme& c = s.program.config.colors;
    EXPECT_EQ(c.foreground, 9);
    EXPECT_EQ(c.background, 0);
    EXPECT_EQ(c.help, 2);
  }
  {
    // A foreground equal to the background: the background, refused, is edited as usual.
    SetupSession s;
    s.putSampleFiles();
    s.term.type(" 30 " + kEsc);
    s.term.whenIdle([&] {
      EXPECT_EQ(s.beeps(), 1u);
      EXPECT_EQ(s.cursorRow(), 6);
      EXPECT_EQ(s.cursorColumn(), 48);
      s.term.type("1 \r\r\r\r\r");
    });
    s.term.whenIdle([&] { expectMainMenu(s); });
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.program.config.colors.foreground, 0);
    EXPECT_EQ(s.program.config.colors.background, 1);
  }
}

TEST(SetupLeavingFields, EscInACommandListLeavesTheChoice) {
  {
    SetupSession s;
    s.putSampleFiles();
    s.term.type(" 6cDIR" + kEsc);
    s.term.whenIdle([&] { expectMainMenu(s); });
    EXPECT_FALSE(s.run());
    const CommandList& first = s.program.config.lines[0].commands;
    EXPECT_EQ(first.entries[0], padded("DIRica PC-TALK", 60));
    EXPECT_EQ(first.entries[1], "MENU");
    EXPECT_EQ(s.program.config.lines[1].commands.entries[0], "CD \\LOTUS");
  }
  {
    // Esc instead of C: the lists after it are not shown either (MENU.BAT, then AUTOEXEC.BAT).
    SetupSession s;
    s.putSampleFiles();
    s.term.type(" 7" + kEsc);
    s.term.whenIdle([&] { expectMainMenu(s); });
    EXPECT_FALSE(s.run());
    EXPECT_FALSE(s.program.flags.controlChanged);
  }
}

TEST(SetupLeavingFields, TheMainMenuSaysWhatASaveWrote) {
  struct Case {
    const char* keys;
    std::string note;
  };
  const Case cases[] = {
      {"1", "TALVERO.dat saved"},
      {"2", "MENU.bat saved"},
      {"3", "AUTOEXEC.bat saved"},
      {"4", "TALVERO.dat, MENU.bat and AUTOEXEC.bat saved"},
      {"5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetupSession s;
    s.putSampleFiles();
    s.term.type(std::string(" 8") + c.keys);
    s.term.whenIdle([&] {
      expectMainMenu(s);
      EXPECT_EQ(s.text(22, 25, 45), padded(c.note, 45));
      if (!c.note.empty()) {
        EXPECT_EQ(s.attr(22, 25), kHelp);
      }
      s.term.type("1");  // the note is said once
    });
    s.term.whenIdle([&] { s.term.type(" "); });
    s.term.whenIdle([&] { EXPECT_EQ(s.text(22, 25, 45), std::string(45, ' ')); });
    EXPECT_FALSE(s.run());
  }
}

}  // namespace
}  // namespace talvero::testing
