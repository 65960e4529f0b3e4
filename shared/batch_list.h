#pragma once
// The control batch file MENU.BAT and the start-up batch file AUTOEXEC.BAT as command lists.
#include <string_view>

#include "shared/menu_config.h"
#include "textfile/text_files.h"

namespace talvero {

// Fills `list` from the file, one whole line an entry without the blanks and tabs at its start and
// the blanks at its end (at most 11; empty lines skipped), so that commas and double quotes stay
// as they are; false when the file cannot be opened or read, and `list` is then unchanged.
bool readBatchList(TextFiles& files, std::string_view name, CommandList& list,
                   Where where = Where::current());
// Creates or replaces the file: entry 0 always, then entries 1-10 up to the first empty one, each
// without its trailing blanks. False when a step failed (the previous file then stays whole).
bool writeBatchList(TextFiles& files, std::string_view name, const CommandList& list,
                    Where where = Where::current());

CommandList sampleControlBatch();  // "TALVERO", "Processing your selection . . ."
CommandList sampleStartupBatch();  // "MENU"

}  // namespace talvero
