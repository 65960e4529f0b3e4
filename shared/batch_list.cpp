// The control batch file MENU.BAT and the start-up batch file AUTOEXEC.BAT as command lists.
#include "shared/batch_list.h"

#include <string>

#include "shared/field_editor.h"

namespace talvero {

namespace {

constexpr int kFile = 1;

// A line without the blanks and tabs at its start and the blanks at its end.
std::string trimmedLine(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : trimTrailingBlanks(line.substr(first));
}

}  // namespace

// Each line is read whole, so that commas and double quotes in it, and lines longer than an item
// may be, come back unchanged; an empty line is left out, so that a list never ends early at it.
bool readBatchList(TextFiles& files, std::string_view name, CommandList& list, Where where) {
  const int failuresBefore = files.failureCount();
  if (!files.openForReading(kFile, name, where)) return false;
  CommandList read;
  std::size_t count = 0;
  while (count < read.entries.size() && !files.atEndOfFile(kFile, where) &&
         files.failureCount() == failuresBefore) {
    const std::optional<std::string> line = files.readWholeLine(kFile, where);
    if (!line) break;
    std::string entry = trimmedLine(*line);
    if (!entry.empty()) read.entries[count++] = std::move(entry);
  }
  files.closeAllFiles(where);
  if (files.failureCount() != failuresBefore) return false;
  list = std::move(read);
  return true;
}

bool writeBatchList(TextFiles& files, std::string_view name, const CommandList& list, Where where) {
  const int failuresBefore = files.failureCount();
  if (!files.openForWriting(kFile, name, OnWriteFailure::keepPrevious, where)) return false;
  // Entry 0 always, even when empty; then the entries up to the first empty one.
  for (std::size_t k = 0; k < list.entries.size() && (k == 0 || !list.entries[k].empty()); ++k)
    if (!files.writeFileLine(kFile, trimTrailingBlanks(list.entries[k]), where)) return false;
  return files.closeAllFiles(where) && files.failureCount() == failuresBefore;
}

CommandList sampleControlBatch() {
  CommandList list;
  list.entries[0] = "TALVERO";
  list.entries[1] = "Processing your selection . . .";
  return list;
}

CommandList sampleStartupBatch() {
  CommandList list;
  list.entries[0] = "MENU";
  return list;
}

}  // namespace talvero
