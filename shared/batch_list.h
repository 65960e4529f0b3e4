#pragma once
// The control batch file MENU.BAT and the start-up batch file AUTOEXEC.BAT as command lists.
#include <string_view>

#include "shared/menu_config.h"
#include "textfile/text_files.h"

namespace talvero {

// Fills `list` from the file, one whole line an entry (at most 11; empty lines skipped); false when
// the file cannot be opened or read.
bool readBatchList(TextFiles& files, std::string_view name, CommandList& list);
// Creates or replaces the file: entry 0 always, then entries 1-10 up to the first empty one.
bool writeBatchList(TextFiles& files, std::string_view name, const CommandList& list);

CommandList sampleControlBatch();  // "TALVERO", "Processing your selection . . ."
CommandList sampleStartupBatch();  // "MENU"

}  // namespace talvero
