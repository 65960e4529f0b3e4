#pragma once
// The menu program TALVERO: reads the menu data file, draws the menu, waits for a selection key
// and writes the selection's commands into PROCESSI.BAT for MENU.BAT to run.
#include <filesystem>
#include <string>
#include <string_view>

#include "console/console.h"
#include "menu/menu_state.h"
#include "shared/menu_config.h"
#include "textfile/text_files.h"

namespace talvero {

// The selection batch file, which MENU.BAT runs after the program. It is written and emptied
// without syncs (a file of commands, OnWriteFailure::holdNothing): the program empties it at every
// start, before MENU.BAT's next line runs it, so after a power loss whatever it holds, old, new or
// nothing, never runs. The menu data file and the setup program's batch files keep every sync.
inline constexpr std::string_view kSelectionBatch = "PROCESSI.BAT";

// Empties PROCESSI.BAT before the program has a terminal, so that one that cannot start leaves no
// command behind either; the program's run makes sure of it again first thing, which finds it
// empty and writes nothing.
bool emptySelectionBatch(const std::filesystem::path& folder);

// The line that says why a file could not be written: "PROCESSI.BAT cannot be written: the disk
// is full".
std::string cannotWriteText(std::string_view fileName, int failureNumber);

// What the menu says of a data file it cannot show: "TALVERO.DAT is damaged at record 3 (Input
// past end in line 1020)", then what to do.
std::string damagedDataText(int record, const Failure& failure);
inline constexpr std::string_view kDamagedDataAdvice = "Run TALVEROS to make a new menu";

// The upper-casing rule on a key: a first character above 96 becomes the single character 32
// lower (a-z to A-Z, 123-127 to 91-95, 128-255 to 96-223). Two-character keys begin with 0 and
// never change.
std::string upperCaseKey(std::string_view key);

class MenuProgram {
 public:
  MenuProgram(Console& console, TextFiles& files);
  MenuProgram(const MenuProgram&) = delete;
  MenuProgram& operator=(const MenuProgram&) = delete;

  // The whole program: start-up, then the main loop; returns when the program ends.
  void run();

  // --- Start-up and main loop ---
  // False when the menu data file was not found and the program ends.
  bool loadMenuData();
  // Returns once a selection has been written to PROCESSI.BAT.
  void waitForSelection();
  void showErrorMark();
  void countingPause(int n);

  // --- Menu screen ---
  void drawMenuFrame();
  void redrawScreen();
  void drawMenuLines();
  void drawMenuLine(const MenuLine& line);
  void showPrompt();
  std::string clockText();
  // The 12-hour clock text of a time hh:mm:ss: "03:15 pm".
  static std::string clockTextOf(std::string_view time);
  // Date and clock on row 1 from one reading, so that 12:00 am never stands beside the day before.
  void showDateAndClock();
  void toggleHelpBox();
  void drawNoticeBox();
  void openMessageLine();
  void clearMessageLine(int n);

  // --- Selection ---
  // True when the key chose a selection, which PROCESSI.BAT now holds: the program ends.
  bool handleSelectionKey(std::string key);
  enum class PasswordAnswer { accepted, refused };
  PasswordAnswer askPassword(const MenuLine& line);
  enum class BatchWritten {
    whole,        // the selection's commands
    noCommand,    // the writing failed; the file holds no command
    olderKept,    // the writing failed and the file could not be emptied: it may hold older ones
  };
  BatchWritten writeSelectionBatch(std::string_view key);

  // --- Clock, blanking and function keys ---
  void bindFunctionKeys();
  void onMinuteChange();
  void blankScreen();
  void onSetDateKey();
  void onSetTimeKey();
  void onClockKey();
  void onBlankKey();
  void onNoticeKey();

  // --- Date and time entry ---
  void enterDate();
  void enterTime();
  static std::string toTwentyFourHour(std::string_view field);
  void checkStartupDate();

  MenuConfig config;
  MenuState state;
  CommandTable commandTable;

 private:
  void notFoundPath();
  [[noreturn]] void damagedPath(int record);
  std::string currentMinute();
  const MenuLine* lineFound(std::string_view key) const;

  Console& console_;
  TextFiles& files_;
};

}  // namespace talvero
