// The menu preview (choice 1) and the menu editor (choice 2).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shared/menu_data.h"
#include "tests/setup/setup_session.h"

namespace talvero::testing {
namespace {

// Drives the setup program with typed keys and checks what choices 1 and 2 leave on the screen, in
// the loaded menu and in the saved data file. Keys are queued before the run starts; a callback
// given to whenIdle runs once the queued keys are used up, and may check the screen and type more.
// A run that returns false is still waiting for a key, so the screen and the menu can be read as
// they stand. The colours are those of the sample menu, so tests that put their own data file
// repeat the same numbers.
constexpr int kFg = 11, kTitle = 10, kPrompt = 14, kHelp = 2;
const std::string kSampleTitle = std::string(22, ' ') + "MAIN MENU";

// Field 0 is the title, 1 to 19 the rows 4 to 22, 20 the prompt; each field gets its typed text,
// if any, and one Enter.
void editMenu(SetupSession& s, const std::map<int, std::string>& typed) {
  // The blank leaves the opening screen. In a second run of the editor it falls on the main menu
  // instead, and the 2 after it must still open the editor.
  s.term.type(" 2");
  // All 21 fields need their Enter before the editor returns to the main menu; with one fewer,
  // keys typed next would land in the prompt field.
  for (int field = 0; field <= 20; ++field) {
    if (auto it = typed.find(field); it != typed.end()) s.term.type(it->second);
    s.enters(1);
  }
}
// Valid for rows 4 to 22 only: row 4 gives field 1, row 10 gives 7 and row 22 gives 19.
int rowField(int row) { return row - 3; }

TEST(SetupMenuPreview, ShowsTheMenuAsTheMenuProgramDoesWithTheSampleHelpBox) {
  // No files are put in the folder, so the program starts from the sample menu.
  SetupSession s;
  s.term.type(" 1");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(1, 1, 11), " 07-04-1986");
  EXPECT_EQ(s.attr(1, 2), kFg);
  EXPECT_EQ(s.text(1, 12, 31), kSampleTitle);
  EXPECT_EQ(s.attr(1, 12), kTitle);
  // The title is 31 characters from column 12, 22 blanks and MAIN MENU, so column 42 holds its
  // last letter.
  EXPECT_EQ(s.attr(1, 42), kTitle);
  EXPECT_EQ(s.text(1, 72, 8), "12:00 am");
  EXPECT_EQ(s.attr(1, 72), kFg);
  const std::pair<int, const char*> lines[] = {
      {5, "1 - Telecommunications"}, {7, "2 - Spreadsheet"}, {10, "B - Basic"},
      {12, "R - Return to DOS"}};
  for (const auto& [row, text] : lines) {
    EXPECT_EQ(s.text(row, 30, 45), padded(text, 45)) << row;
    EXPECT_EQ(s.attr(row, 30), kFg) << row;
  }
  EXPECT_EQ(s.text(23, 25, 29), "Please enter your selection: ");
  EXPECT_EQ(s.attr(23, 25), kPrompt);
  EXPECT_EQ(s.ch(2, 2), 201);
  expectBox(s, 4, 1, 20, " SAMPLE  HELP ",
            {" This is where    ", " help information ", " is displayed.    ",
             std::string(18, ' '), std::string(18, ' '), " Press any key to ",
             " continue.        ", std::string(18, ' ')},
            kHelp);
  EXPECT_FALSE(s.console.cursorVisible());
}

TEST(SetupMenuPreview, AnyKeyReturnsToTheMainMenuWithNothingChanged) {
  SetupSession s;
  s.putSampleFiles();
  s.term.type(" 1").press(keys::f(2));
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");
  // The sample files were present and the preview is read only, so neither the start nor choice 1
  // may mark a file as changed.
  EXPECT_FALSE(s.program.flags.any());
}

TEST(SetupMenuEditor, InstructionsBox) {
  SetupSession s;
  s.term.type(" 2");
  EXPECT_FALSE(s.run());
  expectBox(s, 4, 1, 22, "  INSTRUCTIONS  ",
            {" Enter menu title,  ", " menu selections,   ", " and prompt.        ",
             " Selections must    ", " begin with a number", " or letter.  Blank  ",
             " lines may be used  ", " between selections."},
            kHelp);
  // The title field is being edited: its colours are swapped.
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorColumn(), 12);
  EXPECT_TRUE(s.console.cursorVisible());
  // 10 % 8 is 2, and 2 << 4 is 32: foreground 0, the sample's background, on background 2.
  EXPECT_EQ(s.attr(1, 12), (kTitle % 8) << 4);  // background 10 shows as 2
}

// Enter alone still rewrites the fields: the title loses its trailing blanks, the prompt keeps
// exactly one, the first letter of a line goes to upper case and its text is padded to 45.
// Password and commands stay, and the data file counts as changed although nothing was typed.
TEST(SetupMenuEditor, EnterOnEveryFieldKeepsTheMenuInItsEditedForm) {
  SetupSession s;
  s.putSampleFiles();
  s.put("TALVERO.DAT",
        " 11 0 0 10 \"  HELLO   \"\r\n 5 \"x - exit\"\r\n 0 \"MENU\"\r\n 1 \"pw\"\r\n"
        " 9 \"2 - Two\"\r\n 99  10 2 14 \"Go:    \"\r\n\x1a");
  editMenu(s, {});
  EXPECT_FALSE(s.run());
  const MenuConfig& c = s.program.config;
  EXPECT_EQ(c.titleText, "  HELLO");
  EXPECT_EQ(c.promptText, "Go: ");
  ASSERT_EQ(c.lineCount, 2);
  EXPECT_EQ(c.lines[0].row, 5);
  EXPECT_EQ(c.lines[0].text, padded("X - exit", 45));
  EXPECT_EQ(c.lines[0].password, "pw");
  EXPECT_EQ(c.lines[0].commands.entries[0], "MENU");
  EXPECT_EQ(c.lines[1].row, 9);
  EXPECT_EQ(c.lines[1].text, padded("2 - Two", 45));
  EXPECT_TRUE(s.program.flags.dataChanged);
}

TEST(SetupMenuEditor, ALowerCaseFirstLetterBecomesTheSelectionKey) {
  SetupSession s;
  editMenu(s, {{rowField(10), "b - Basic"}, {rowField(14), "{ - brace"}});
  EXPECT_FALSE(s.run());
  const MenuConfig& c = s.program.config;
  // Row 10 replaces the sample's Basic line and row 14 adds one, so four lines become five.
  ASSERT_EQ(c.lineCount, 5);
  EXPECT_EQ(c.lines[2].row, 10);
  EXPECT_EQ(c.lines[2].text, padded("B - Basic", 45));
  // Every code above 96 moves down by 32, not only the letters.
  EXPECT_EQ(c.lines[4].text, padded("[ - brace", 45));
}

// A line keeps its password and commands however the rows around it change: each case edits the
// sample menu (one run of choice 2 per entry of `edits`), saves, and is read back from the saved
// data file, the password screen (choice 5) and the command screens (choice 6). A line without
// commands is saved with its first, empty, command record.
struct KeptLine {
  int row;
  std::string text;
  std::string password;
  // Leave this empty for a line without commands; the test itself expects MENU on the command
  // screen, and dataFile must spell out the empty record.
  std::vector<std::string> commands;
};
struct LineKeepingCase {
  std::string name;
  // One map per run of choice 2, keyed by field number as editMenu takes it, not by screen row.
  std::vector<std::map<int, std::string>> edits;
  std::vector<KeptLine> lines;
  // The whole expected file, byte for byte, with texts free of the blanks that pad them to 45 in
  // memory.
  std::string dataFile;
};

const KeptLine kTele{5, "1 - Telecommunications", "", {"basica PC-TALK", "MENU"}};
const KeptLine kSheet{7, "2 - Spreadsheet", "", {"CD \\LOTUS", "123", "CD \\", "MENU"}};
const KeptLine kBasic{10, "B - Basic", "KELP", {"basica", "MENU"}};
const KeptLine kReturn{12, "R - Return to DOS", "", {".   (Enter MENU to return to Main Menu)"}};
const std::string kTeleRecords = " 5 \"1 - Telecommunications\"\r\n 0 \"basica PC-TALK\"\r\n 0 \"MENU\"\r\n";
const std::string kSheetRecords =
    " 7 \"2 - Spreadsheet\"\r\n 0 \"CD \\LOTUS\"\r\n 0 \"123\"\r\n 0 \"CD \\\"\r\n 0 \"MENU\"\r\n";
const std::string kBasicRecords = " 10 \"B - Basic\"\r\n 0 \"basica\"\r\n 0 \"MENU\"\r\n 1 \"KELP\"\r\n";
const std::string kReturnRecords =
    " 12 \"R - Return to DOS\"\r\n 0 \".   (Enter MENU to return to Main Menu)\"\r\n";
const std::string kTitleRecord = " 11 0 0 10 \"                      MAIN MENU\"\r\n";
const std::string kEndRecord = " 99  10 2 14 \"Please enter your selection: \"\r\n\x1a";

const std::string kBlank(45, ' ');
// Each case moves lines to other positions in the list. A new row 8 pushes Basic from index 2 to
// 3, a new row 4 pushes all four down, and blanking row 7 pulls Basic up to index 1; KELP must
// move with it each time. The last case blanks row 10 in one run and retypes the same text in the
// next: the line is then a new one, without password or commands.
const LineKeepingCase kLineKeepingCases[] = {
    {"InsertBetweenTwoLines",
     {{{rowField(8), "3 - Games"}}},
     {kTele, kSheet, {8, "3 - Games", "", {}}, kBasic, kReturn},
     kTitleRecord + kTeleRecords + kSheetRecords + " 8 \"3 - Games\"\r\n 0 \"\"\r\n" + kBasicRecords +
         kReturnRecords + kEndRecord},
    {"InsertAboveTheFirst",
     {{{rowField(4), "0 - Zero"}}},
     {{4, "0 - Zero", "", {}}, kTele, kSheet, kBasic, kReturn},
     kTitleRecord + " 4 \"0 - Zero\"\r\n 0 \"\"\r\n" + kTeleRecords + kSheetRecords + kBasicRecords +
         kReturnRecords + kEndRecord},
    {"BlankALine",
     {{{rowField(7), kBlank}}},
     {kTele, kBasic, kReturn},
     kTitleRecord + kTeleRecords + kBasicRecords + kReturnRecords + kEndRecord},
    {"BlankAndRetypeInTheSameRun",
     {{{rowField(10), kBlank}}, {{rowField(10), "B - Basic"}, {rowField(14), "N - New"}}},
     {kTele, kSheet, {10, "B - Basic", "", {}}, kReturn, {14, "N - New", "", {}}},
     kTitleRecord + kTeleRecords + kSheetRecords + " 10 \"B - Basic\"\r\n 0 \"\"\r\n" + kReturnRecords +
         " 14 \"N - New\"\r\n 0 \"\"\r\n" + kEndRecord},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineKeepingCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LineKeepingCase& c, std::ostream* os) { *os << c.name; }

class SetupMenuEditorKeepsLines : public ::testing::TestWithParam<LineKeepingCase> {};

TEST_P(SetupMenuEditorKeepsLines, PasswordsAndCommandsFollowTheirLines) {
  const LineKeepingCase& c = GetParam();
  SetupSession s;
  s.putSampleFiles();
  for (const auto& typed : c.edits) editMenu(s, typed);
  // 8 opens the save menu and 1 writes the data file, after which the main menu is back for the 5
  // below.
  s.term.type("81");
  s.term.whenIdle([&] {
    EXPECT_EQ(s.bytes("talvero.dat"), c.dataFile);
    s.term.type("5");
  });
  s.term.whenIdle([&] {  // each password beside its line; the instructions start at row 20
    for (int row = 4; row < 20; ++row) {
      std::string shown(55, ' ');
      // A row that no expected line claims must be blank over all 55 columns, which catches a
      // password left behind on its old row. Row 10 with Basic reads KELP, six blanks, then the
      // text from column 30.
      for (const KeptLine& line : c.lines) {
        if (line.row == row) shown = padded(padded(line.password, 10) + line.text, 55);
      }
      EXPECT_EQ(s.text(row, 20, 55), shown) << "row " << row;
    }
    // One Enter for each password field; the last one returns to the main menu, where the 6 opens
    // the command lists.
    s.term.type(std::string(c.lines.size(), '\r'));
    s.term.type("6");
  });
  // One callback is queued per expected line, in list order. They run after this loop has ended,
  // so line must stay a reference into the test parameter: a copy made in the loop would be gone
  // by then.
  for (const KeptLine& line : c.lines) {
    s.term.whenIdle([&] {  // a line without commands is shown with MENU, its usual last one
      EXPECT_EQ(s.text(1, 33, 46), padded(line.text, 46));
      const std::vector<std::string> shown =
          line.commands.empty() ? std::vector<std::string>{"MENU"} : line.commands;
      // All ten command rows, 7 to 16, are compared, so those past the last command must be blank.
      for (int j = 0; j < 10; ++j) {
        const std::string command = j < static_cast<int>(shown.size()) ? shown[j] : "";
        EXPECT_EQ(s.text(j + 7, 10, 61), padded(command, 61)) << line.text << ", row " << j + 7;
      }
      // A key other than C leaves the list as it is and goes on to the next line's.
      s.term.type("x");
    });
  }
  // The main menu right after the last expected list shows that there were no further lines.
  s.term.whenIdle([&] { EXPECT_EQ(s.text(1, 35, 8), "TALVEROS"); });
  EXPECT_FALSE(s.run());
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores, so a new
// case must be named accordingly.
INSTANTIATE_TEST_SUITE_P(Cases, SetupMenuEditorKeepsLines, ::testing::ValuesIn(kLineKeepingCases),
                         [](const auto& param) { return param.param.name; });

TEST(SetupMenuEditor, AllRowsBlankLeaveAMenuWithoutLines) {
  SetupSession s;
  // 22 blanks cover the longest sample text, 1 - Telecommunications; with fewer, its end would
  // remain and the row would still count as a line.
  const std::string blanks(22, ' ');
  editMenu(s, {{rowField(5), blanks}, {rowField(7), blanks}, {rowField(10), blanks},
               {rowField(12), blanks}});
  s.term.type("1");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.program.config.lineCount, 0);
  for (int row = 4; row <= 22; ++row) EXPECT_EQ(s.text(row, 30, 45), std::string(45, ' ')) << row;
}

TEST(SetupMenuEditor, TitleAndPromptAreOvertypedInPlace) {
  SetupSession s;
  editMenu(s, {{0, "  NEW"}, {20, "Pick one:"}});
  EXPECT_FALSE(s.run());
  // Overtyping keeps the characters not typed over: "  NEW" over 22 blanks and MAIN MENU.
  EXPECT_EQ(s.program.config.titleText, "  NEW" + std::string(17, ' ') + "MAIN MENU");
  // The nine typed characters replace the first nine of the old prompt, up to the n of enter.
  EXPECT_EQ(s.program.config.promptText, "Pick one:ter your selection: ");
}

TEST(SetupMenuEditor, TheDoubleQuoteAndControlCharactersAreRefused) {
  SetupSession s;
  editMenu(s, {{rowField(14), "X \"quoted\"\t\x07\x01!"}});
  EXPECT_FALSE(s.run());
  ASSERT_EQ(s.program.config.lineCount, 5);
  // A refused character takes no column: the exclamation mark lands directly after the d.
  EXPECT_EQ(s.program.config.lines[4].text, padded("X quoted!", 45));
}

TEST(SetupMenuEditor, LinesOffTheEditorsRowsAreShownWhereTheScreenHasThemAndDropByAnEdit) {
  SetupSession s;
  const std::string longText = "L - " + std::string(56, 'x');  // 60 characters
  // Rows -2 and 3 lie above the editor's rows 4 to 22 and row 40 below them; only row 5 has a
  // field.
  s.put("TALVERO.DAT", " 11 0 0 10 \"T\"\r\n -2 \"A - above\"\r\n 3 \"H - high\"\r\n"
                       " 5 \"" + longText + "\"\r\n 40 \"Z - far\"\r\n"
                       " 99  10 2 14 \"P \"\r\n\x1a");
  s.term.type(" 1");
  s.term.whenIdle([&] {
    EXPECT_EQ(s.text(3, 30, 8), "H - high");
    // Columns 30 to 74 show the first 45 characters, 75 to 78 stay blank and the frame at 79 is
    // untouched.
    EXPECT_EQ(s.text(5, 30, 49), longText.substr(0, 45) + "    ");
    EXPECT_EQ(s.ch(5, 79), 186);
    EXPECT_EQ(s.text(6, 21, 58), std::string(58, ' '));  // the long line runs on nowhere
    // The preview cuts only what it shows; the text in memory keeps its 60 characters until the
    // editor reads the field back.
    EXPECT_EQ(s.program.config.lines[2].text, longText);
    // Here the blank is the key that leaves the preview.
    s.term.type(" 2");
    s.enters(21);
  });
  EXPECT_FALSE(s.run());
  const MenuConfig& c = s.program.config;
  ASSERT_EQ(c.lineCount, 1);
  EXPECT_EQ(c.lines[0].row, 5);
  EXPECT_EQ(c.lines[0].text, longText.substr(0, 45));
}

}  // namespace
}  // namespace talvero::testing
