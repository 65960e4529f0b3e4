// PROCESSI.BAT: the selection's commands, one line each, for MENU.BAT to run after the program.
#include "menu/menu_program.h"

namespace talvero {

bool emptySelectionBatch(const std::filesystem::path& folder) {
  return emptyTextFile(folder, kSelectionBatch);
}

bool MenuProgram::writeSelectionBatch(std::string_view key) {
  const int failuresBefore = files_.failureCount();
  // A failed write leaves the file without any command, never an older selection's.
  files_.openForWriting(1, kSelectionBatch, OnWriteFailure::holdNothing);
  for (const std::string& command : commandTable.selectionCommands(key)) {
    files_.writeFileLine(1, command);
  }
  files_.closeAllFiles();
  return files_.failureCount() == failuresBefore || files_.emptyQuietly(kSelectionBatch);
}

}  // namespace talvero
