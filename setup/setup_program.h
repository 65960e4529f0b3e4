#pragma once
// The setup program TALVEROS: loads the menu data file and the two batch files, shows the notice
// screen, then runs the main menu of nine choices until the user ends it. Every editor changes the
// one MenuConfig in place; nothing reaches the disk until the user saves.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "setup/box_strings.h"
#include "setup/change_flags.h"
#include "setup/instruction_box.h"
#include "setup/screen_text.h"
#include "shared/field_editor.h"
#include "shared/menu_config.h"
#include "shared/wait_for_key.h"
#include "textfile/text_files.h"

namespace talvero {

class SetupProgram {
 public:
  SetupProgram(Console& console, TextFiles& files);
  SetupProgram(const SetupProgram&) = delete;
  SetupProgram& operator=(const SetupProgram&) = delete;

  // The whole program: start-up, notice screen, main menu; returns when the program ends.
  void run();

  // --- Start-up, main menu and end (setup_program.cpp, load_files.cpp, notice_screen.cpp,
  //     main_menu.cpp, end_setup.cpp) ---
  void loadFiles();
  void showNoticeScreen();
  void mainMenu();  // returns when choice 9 ends the program
  bool runMainMenuChoice(int choice);  // true when the program ends
  bool endSetup();  // false back to the main menu, true when the program ends
  void showFinalInstructions();

  // --- What every screen shares (draw_frame.cpp, instruction_box.cpp) ---
  void drawFrame();
  void drawInstructionBox(const InstructionBox& box);

  // --- Menu editor and preview (menu_editor.cpp) ---
  void drawMenuPreview();
  void displayMenu();
  void changeMenu();

  // --- The other editors ---
  void changeColors();        // color_editor.cpp
  void changeBlankingTime();  // blanking_time_editor.cpp
  void changePasswords();     // password_editor.cpp
  void drawPasswordRow(const MenuLine& line);

  // --- Command editors (command_editors.cpp) ---
  enum class ListKind { menuLine, controlBatch, startupBatch };
  void changeSelectionCommands();
  void changeBatchCommands();
  void showAndEditCommandList(CommandList& list, ListKind kind, std::string_view selectionKey = {});

  // --- Save menu and file writers (save_changes.cpp) ---
  void saveChanges();
  bool saveDataFile();      // false: the file was not saved (its message is on the screen)
  bool saveControlBatch();
  bool saveStartupBatch();

  MenuConfig config;
  ChangeFlags flags;
  BoxStrings boxes;
  // The menu data file held colours that the screen cannot show; the nearest ones stand in their
  // place and the notice screen says so.
  bool colorsRepaired = false;
  // The menu data file opened but could not be read whole: the number of the record that could
  // not be read (from 1), else 0. The sample menu stands in its place, the notice screen says so,
  // and the first save keeps the damaged file as TALVERO.BAK before it replaces it.
  int dataDamagedAt = 0;

 private:
  // Screen helpers (screen_helpers.cpp).
  void writeAt(int row, int column, std::string_view text, Where where = Where::current());
  void textColor(int color, Where where = Where::current());  // the background stays
  // The texts in order, each in its colour (set again only where it changes).
  void writeTexts(std::span<const PlacedText> texts, Where where = Where::current());
  // "Please enter your selection: " at row 23, column 25 in the prompt colour with the cursor
  // shown; then keys are read, each that is no digit from 1 to `last` beeping, up to the digit.
  int askChoice(int last);
  void drawCommandScreen(std::string_view heading, int headingColumn);
  void writeCommandBoxTexts();

  // Runs `step` with a failure handler that notes the first failure and lets the step go on
  // without effect (every service then reports false). True when the step succeeded; else the
  // failure, if one was raised, is left in `failure` (failure_guard.cpp).
  bool catchFailures(const std::function<bool()>& step, std::optional<Failure>* failure = nullptr);

  // A field of the screen being edited, at the cursor. Esc in any field leaves the screen's fields:
  // that field keeps what was typed, and every later one is taken as it stands, as Enter alone
  // would take it. Each editor starts with fieldsLeft_ false.
  std::string editField(int width, FieldKeys keys = FieldKeys::menuText);
  std::string editText(std::string text, FieldKeys keys = FieldKeys::menuText);
  bool fieldsLeft_ = false;
  // What the last save wrote, said once on the main menu that follows.
  std::string savedNote_;

  bool writeFileShowingProgress(std::string_view fileName, std::string_view progressMessage,
                                const std::function<bool()>& write);
  void showNotSaved(std::string_view fileName, const std::optional<Failure>& failure,
                    std::size_t progressLength);
  // The damaged data file kept as TALVERO.BAK (nothing to keep when it has gone meanwhile).
  bool keepDamagedDataFile();

  Console& console_;
  TextFiles& files_;
};

}  // namespace talvero
