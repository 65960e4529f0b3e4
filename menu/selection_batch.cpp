// PROCESSI.BAT: the selection's commands, one line each, for MENU.BAT to run after the program.
#include <string>

#include "console/failure.h"
#include "menu/menu_program.h"

namespace talvero {

bool emptySelectionBatch(const std::filesystem::path& folder) {
  return emptyTextFile(folder, kSelectionBatch);
}

std::string cannotWriteText(std::string_view fileName, int failureNumber) {
  return std::string(fileName) + " cannot be written: " +
         std::string(writeFailureReason(failureNumber));
}

MenuProgram::BatchWritten MenuProgram::writeSelectionBatch(std::string_view key) {
  const int failuresBefore = files_.failureCount();
  state.fileWritten = kSelectionBatch;
  state.writeFailure = 0;
  // A failed write leaves the file without any command, never an older selection's.
  files_.openForWriting(1, kSelectionBatch, OnWriteFailure::holdNothing);
  for (const std::string& command : commandTable.selectionCommands(key)) {
    files_.writeFileLine(1, command);
  }
  files_.closeAllFiles();
  state.fileWritten = {};
  if (files_.failureCount() == failuresBefore) return BatchWritten::whole;
  // Emptied again in case the failure came where the file could not be emptied either.
  return files_.emptyQuietly(kSelectionBatch) ? BatchWritten::noCommand : BatchWritten::olderKept;
}

}  // namespace talvero
