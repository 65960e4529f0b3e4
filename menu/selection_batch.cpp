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
  if (files_.failureCount() == failuresBefore) return true;
  // Emptied again in case the failure came where the file could not be emptied either.
  files_.emptyQuietly(kSelectionBatch);
  return false;
}

}  // namespace talvero
