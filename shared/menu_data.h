#pragma once
// The menu data file "talvero.dat": reading, writing and the sample menu.
#include "shared/menu_config.h"
#include "textfile/text_files.h"

namespace talvero {

// Reads "talvero.dat" into the menu part of `config` by the record rules. False when the file
// cannot be opened or an item cannot be read (the end of the file before the end record
// included); what was read before stays in `config`, the caller decides what follows.
bool readMenuData(TextFiles& files, MenuConfig& config);

// Creates or replaces "talvero.dat" from the menu part of `config`; false when a step failed.
bool writeMenuData(TextFiles& files, const MenuConfig& config);

// Replaces the whole menu part of `config` by the sample menu (the batch lists stay).
void applySampleMenu(MenuConfig& config);

}  // namespace talvero
