// The start-up up to the menu on the screen: the menu data file read record by record, with the
// frame drawn as soon as the title record has given the colours, the lines once the end record
// has been read.
#include <optional>

#include "menu/menu_program.h"
#include "shared/menu_data.h"

namespace talvero {
namespace {

constexpr int kBatchFile = 1;

}  // namespace

void MenuProgram::notFoundPath() {
  // PROCESSI.BAT must hold no command, so that MENU.BAT's next line runs nothing.
  files_.openForWriting(kBatchFile, kSelectionBatch, OnWriteFailure::holdNothing,
                        FailurePoint::notFoundBatchOpen);
  files_.closeAllFiles(FailurePoint::notFoundBatchClose);
  console_.writeLine("TALVERO.dat was not found");
  console_.writeLine("Run TALVEROS to create TALVERO.dat");
}

bool MenuProgram::loadMenuData() {
  MenuDataReader reader(files_);
  bool opened = true;
  console_.setFailureHandler([this, &opened] {
    opened = false;
    console_.resumeNext();
  });
  reader.open(FailurePoint::menuDataOpen);
  // From here until the error mark is switched on, a damaged or short file ends the program with
  // the unhandled-failure report (PROCESSI.BAT was emptied at the start).
  console_.clearFailureHandler();
  if (!opened) {
    notFoundPath();
    return false;
  }

  const std::optional<MenuDataRecord> title = reader.next(FailurePoint::menuDataTitle);
  if (!title) return true;
  takeTitleRecord(*title, config);

  console_.setColors(config.colors.foreground, config.colors.background, config.colors.border,
                     FailurePoint::menuScreenColors);
  console_.clearScreen();
  // Function keys without an action read as a blank from now on.
  for (int key = 1; key <= 10; ++key) console_.setFunctionKeyText(key, " ");
  drawMenuFrame();

  // Records of files that the setup program never writes are kept out of the menu: line records
  // past the 23rd (with their commands and password), commands past the 300th, and commands or
  // passwords before the first line record.
  MenuLineGrouping grouping(config);
  for (;;) {
    const std::optional<MenuDataRecord> record = reader.next(FailurePoint::menuDataRecord);
    if (!record) return true;
    MenuLine* owner = grouping.take(*record);
    switch (record->kind) {
      case MenuRecordKind::title:
      case MenuRecordKind::line:
      case MenuRecordKind::password:
        break;
      case MenuRecordKind::command:
        if (owner != nullptr) commandTable.append(owner->text.substr(0, 1), record->text);
        break;
      case MenuRecordKind::end:
        takeEndRecord(*record, config);
        files_.closeAllFiles();
        commandTable.appendEndEntry();
        drawMenuLines();
        return true;
    }
  }
}

}  // namespace talvero
