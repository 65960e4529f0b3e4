#include "setup/screen_text.h"
#include "setup/setup_program.h"

namespace talvero {

namespace {
constexpr int kFirstCommandRow = 7;
constexpr int kShownCommands = 10;  // entries 0 to 9; entry 10 is only ever emptied here
constexpr std::size_t kCommandWidth = 60;

const char* const kBoxTextRow23 = "    Press C to make changes -- press any other     ";
const char* const kBoxTextRow24 = "    key to display the next selection.             ";
}  // namespace

// The screen of both command choices: frame, heading, the wide instruction box and the ">" marks
// of the ten command rows. Leaves the foreground colour.
void SetupProgram::drawCommandScreen(std::string_view heading, int headingColumn) {
  const ColorScheme& c = config.colors;
  drawFrame();
  textColor(c.title);
  writeAt(1, headingColumn, heading);
  textColor(c.foreground);
  drawInstructionBox({20, 14, 53, "    INSTRUCTIONS     ", {kBoxTextRow23, kBoxTextRow24}});
  textColor(c.help);
  for (int row = kFirstCommandRow; row < kFirstCommandRow + kShownCommands; ++row) {
    writeAt(row, 9, ">");
  }
  textColor(c.foreground);
}

void SetupProgram::writeCommandBoxTexts() {
  textColor(config.colors.help);
  writeAt(23, 15, kBoxTextRow23);
  writeAt(24, 15, kBoxTextRow24);
}

// Choice 6: the command list of each menu line in turn, headed by the line's text. A line without
// commands is shown with "MENU" as its first one, which stays without marking the file changed.
void SetupProgram::changeSelectionCommands() {
  drawCommandScreen("DOS COMMANDS for", 16);
  fieldsLeft_ = false;
  for (int i = 0; i < config.lineCount && !fieldsLeft_; ++i) {
    MenuLine& line = config.lines[i];
    textColor(config.colors.title);
    writeAt(1, 33, padTo(line.text, 46));
    if (line.commands.entries[0].empty()) line.commands.entries[0] = "MENU";
    showAndEditCommandList(line.commands, ListKind::menuLine, cutTo(line.text, 1));
  }
}

// Choice 7: MENU.BAT, then AUTOEXEC.BAT.
void SetupProgram::changeBatchCommands() {
  drawCommandScreen("DOS COMMANDS for MENU.bat", 25);
  fieldsLeft_ = false;
  showAndEditCommandList(config.controlBatch, ListKind::controlBatch);
  if (fieldsLeft_) return;
  textColor(config.colors.title);
  writeAt(1, 25, "DOS COMMANDS for AUTOEXEC.bat ");
  textColor(config.colors.foreground);
  showAndEditCommandList(config.startupBatch, ListKind::startupBatch);
}

// Shows the list; C opens it for change, Esc leaves the choice, any other key leaves the list as it
// is. The rows are overtyped top to bottom, one Enter each; a row that begins with a blank ends the
// list there, and Esc in a row leaves the rows after it as they are.
void SetupProgram::showAndEditCommandList(CommandList& list, ListKind kind,
                                          std::string_view selectionKey) {
  const ColorScheme& c = config.colors;
  textColor(c.foreground);
  for (int j = 0; j < kShownCommands; ++j) {
    writeAt(j + kFirstCommandRow, 10, padTo(cutTo(list.entries[j], kCommandWidth), 61));
  }
  const std::string key = waitForKey(console_);
  if (key == "\x1b") fieldsLeft_ = true;
  if (key != "C" && key != "c") return;

  textColor(c.help);
  const std::string blankRow(51, ' ');
  writeAt(23, 15, blankRow);
  writeAt(24, 15, blankRow);
  switch (kind) {
    case ListKind::menuLine:
      flags.dataChanged = true;
      writeAt(23, 15, "Enter DOS commands necessary to perform selection " + std::string(selectionKey));
      writeAt(24, 19, " (The last DOS command is normally MENU)");
      break;
    case ListKind::controlBatch:
      flags.controlChanged = true;
      writeAt(23, 19, "Enter DOS commands necessary to run TALVERO");
      writeAt(24, 19, " (The last DOS command must be Processing)");
      break;
    case ListKind::startupBatch:
      flags.startupChanged = true;
      writeAt(23, 17, "Enter DOS commands necessary for system start-up");
      writeAt(24, 19, " (The last DOS command is normally MENU)");
      break;
  }

  // Selection commands go into the menu data file, which cannot hold a double quote; batch lines
  // can.
  const FieldKeys keys = kind == ListKind::menuLine ? FieldKeys::menuText : FieldKeys::printable;
  for (int j = 0; j < kShownCommands; ++j) {
    console_.setCursor(j + kFirstCommandRow, 10);
    list.entries[j] = editField(static_cast<int>(kCommandWidth), keys);
    if (list.entries[j][0] == ' ') {
      for (int k = j; k < kMaxCommands; ++k) list.entries[k].clear();
      break;
    }
    if (fieldsLeft_) break;
  }
  writeCommandBoxTexts();
}

}  // namespace talvero
