#pragma once
// A whole setup program run in-process: a temporary folder for its files, the scripted terminal,
// the Console and the program object, with helpers to read the screen and the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "support/scripted_terminal.h"
#include "setup/setup_program.h"
#include "support/sample_files.h"
#include "support/screen_text.h"
#include "support/temp_folder.h"
#include "textfile/text_files.h"

namespace talvero::testing {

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

// The rows an instruction box of `width` columns shows, top to bottom.
std::vector<std::string> boxRows(int width, std::string_view title,
                                 const std::vector<std::string>& texts);

// Expects the box at (row, column), every cell in `attribute`.
void expectBox(const SetupSession& s, int row, int column, int width, std::string_view title,
               const std::vector<std::string>& texts, int attribute);

}  // namespace talvero::testing
