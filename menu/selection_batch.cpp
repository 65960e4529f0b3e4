// PROCESSI.BAT: the selection's commands, one line each, for MENU.BAT to run after the program.
#include "menu/menu_program.h"

namespace talvero {

void MenuProgram::writeSelectionBatch(std::string_view key) {
  // A failed write leaves the file without any command, never an older selection's.
  files_.openForWriting(1, "PROCESSI.BAT", OnWriteFailure::holdNothing);
  for (const std::string& command : commandTable.selectionCommands(key)) {
    files_.writeFileLine(1, command);
  }
  files_.closeAllFiles();
}

}  // namespace talvero
