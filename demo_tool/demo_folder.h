#pragma once
// Puts a menu's files into a folder: the menu data file and the control and start-up batch files,
// written by the system's own writers, and for the demo menu its guide. A file is written only
// when no file of its name (in any letter case, a link that leads nowhere included) is there: a
// user's files are never replaced.
#include <filesystem>
#include <ostream>

#include "demo_tool/demo_menu.h"

namespace talvero::demo {

enum class MenuKind {
  demo,    // the demo menu for this host
  sample,  // the sample menu that the setup program puts in place of a missing data file
};

// Makes the folder when it is missing and writes the missing files, naming each file written
// ("wrote PATH") or kept ("kept PATH") on `out` and each failure on `err`. Returns 0 when every
// file is there afterwards, else 1.
// `form` chooses among the demo menus.
int writeMenuFolder(const std::filesystem::path& folder, MenuKind kind, const HasCommand& has,
                    std::ostream& out, std::ostream& err, DemoForm form = DemoForm::own);

}  // namespace talvero::demo
