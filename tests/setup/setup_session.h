#pragma once
// A whole setup program run in-process: a temporary folder for its files, the scripted terminal,
// the Console and the program object, with helpers to read the screen and the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "setup/setup_program.h"
#include "support/temp_folder.h"
#include "textfile/text_files.h"

namespace talvero::testing {

// The sample menu as the setup program saves it: 16 lines, 347 bytes up to the end-of-file mark.
inline const std::string kSampleData =
    " 11 0 0 10 \"                      MAIN MENU\"\r\n"
    " 5 \"1 - Telecommunications\"\r\n"
    " 0 \"basica PC-TALK\"\r\n"
    " 0 \"MENU\"\r\n"
    " 7 \"2 - Spreadsheet\"\r\n"
    " 0 \"CD \\LOTUS\"\r\n"
    " 0 \"123\"\r\n"
    " 0 \"CD \\\"\r\n"
    " 0 \"MENU\"\r\n"
    " 10 \"B - Basic\"\r\n"
    " 0 \"basica\"\r\n"
    " 0 \"MENU\"\r\n"
    " 1 \"KELP\"\r\n"
    " 12 \"R - Return to DOS\"\r\n"
    " 0 \".   (Enter MENU to return to Main Menu)\"\r\n"
    " 99  10 2 14 \"Please enter your selection: \"\r\n"
    "\x1a";
inline const std::string kSampleMenuBat = "TALVERO\r\nProcessing your selection . . .\r\n\x1a";
inline const std::string kSampleAutoexecBat = "MENU\r\n\x1a";

// The sample data file with its end record changed.
std::string sampleDataEndingWith(std::string_view endRecord);

class SetupSession {
 public:
  SetupSession();

  // Runs the program: true when it ended, false when it waited with nothing more scripted.
  bool run();

  // The three sample files as the program saves them.
  void putSampleFiles();
  void put(std::string_view name, std::string_view bytes);
  bool exists(std::string_view name) const;
  std::string bytes(std::string_view name) const;

  // The Console's screen as it stands.
  std::string text(int row, int column, int length) const;
  std::string row(int r) const { return text(r, 1, 80); }
  int attr(int row, int column) const;
  int ch(int row, int column) const;
  int cursorRow() const { return console.cursorRow(); }
  int cursorColumn() const { return console.cursorColumn(); }
  std::size_t beeps() const { return term.beeps().size(); }

  // Keys: Enter `n` times.
  void enters(int n);

  TempFolder folder;
  ScriptedTerminal term;
  Console console{term};
  TextFiles files{console, folder.path()};
  SetupProgram program{console, files};
};

// A text filled with blanks to `width` characters.
std::string padded(std::string_view text, std::size_t width);

// The rows an instruction box of `width` columns shows, top to bottom.
std::vector<std::string> boxRows(int width, std::string_view title,
                                 const std::vector<std::string>& texts);

// Expects the box at (row, column), every cell in `attribute`.
void expectBox(const SetupSession& s, int row, int column, int width, std::string_view title,
               const std::vector<std::string>& texts, int attribute);

}  // namespace talvero::testing
