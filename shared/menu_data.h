#pragma once
// The menu data file "talvero.dat": reading, writing and the sample menu.
#include "shared/menu_config.h"
#include "textfile/text_files.h"

namespace talvero {

// Reads "talvero.dat" into the menu part of `config` by the record rules. False when the file
// cannot be opened or an item cannot be read (the end of the file before the end record
// included); what was read before stays in `config`, the caller decides what follows. The file
// is closed either way. Of a file that the setup program did not write, line records after the
// 23rd, command records after the 11th of a line and command or password records before the
// first line record are read and left out.
bool readMenuData(TextFiles& files, MenuConfig& config, Where where = Where::current());

// Creates or replaces "talvero.dat" from the menu part of `config`; false when a step failed (the
// previous file then stays whole). A double quote in a text, which the file cannot hold inside a
// text, is written as an apostrophe.
bool writeMenuData(TextFiles& files, const MenuConfig& config, Where where = Where::current());

// Replaces the whole menu part of `config` by the sample menu (the batch lists stay).
void applySampleMenu(MenuConfig& config);

}  // namespace talvero
