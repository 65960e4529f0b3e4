#pragma once
// A whole run of the menu program in-process: the scripted terminal with its virtual clock, a
// private folder for the files, and helpers that build menu data files and expected rows.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "support/scripted_terminal.h"
#include "menu/menu_program.h"
#include "support/sample_files.h"
#include "support/temp_folder.h"
#include "textfile/text_files.h"

namespace talvero::testing {

// The scripted terminal that also keeps every pause of the program with the screen it showed.
class RecordingTerminal : public ScriptedTerminal {
 public:
  struct Pause {
    std::int64_t clockMs;
    std::int64_t ms;
    ScreenImage screen;
  };
  std::vector<Pause> pauses;
  std::function<void(const ScreenImage&)> onPresent;

  void sleepMs(std::int64_t ms) override {
    pauses.push_back({now(), ms, image()});
    ScriptedTerminal::sleepMs(ms);
  }
  void present(const ScreenImage& screen) override {
    ScriptedTerminal::present(screen);
    if (onPresent) onPresent(screen);
  }
};

class MenuRun {
 public:
  MenuRun();

  void writeFile(std::string_view name, std::string_view bytes) const;
  // The bytes of the file whatever the case of its name, or nullopt when there is none.
  std::optional<std::string> readFile(std::string_view name) const;

  // Runs the program. True when it ended (its exit status in `status`); false when it was left
  // waiting with nothing scripted.
  bool run();
  int status = -1;

  std::string row(int r) const { return terminal.rowText(r); }
  int attribute(int r, int c) const { return terminal.attribute(r, c); }

  TempFolder folder;
  RecordingTerminal terminal;
  Console console{terminal};
  TextFiles files{console, folder.path()};
  MenuProgram program{console, files};
};

// PROCESSI.BAT holding no command line: only the end-of-file byte.
inline const std::string kNoCommand = "\x1a";

// A row of the menu screen without its content: the frame's sides (rows 3-24) or lines.
std::string frameRow(int row);
// The text written over `row` from `column`.
std::string overlay(std::string row, int column, std::string_view text);

// Cells of the help box rows 4-16 as drawn (22 characters each).
std::vector<std::string> helpBoxRows();

}  // namespace talvero::testing
