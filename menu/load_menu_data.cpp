// The start-up up to the menu on the screen: the menu data file read record by record, with the
// frame drawn as soon as the title record has given the colours, the lines once the end record
// has been read.
#include <array>
#include <optional>
#include <string>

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

std::string damagedDataText(int record, const Failure& failure) {
  return "TALVERO.DAT is damaged at record " + std::to_string(record) + " (" +
         std::string(failure.message()) + " in line " + std::to_string(failure.line) + ")";
}

// A data file that opened but cannot be shown (a record that cannot be read, a colour or a row the
// screen does not have): the screen is cleared of the frame drawn so far, and two lines say what
// is wrong and what to do. The program ends as after a failure.
void MenuProgram::damagedPath(int record) {
  const Failure failure = console_.currentFailure();
  console_.setColors(7, 0, 0);
  console_.clearScreen();
  console_.writeLine(damagedDataText(record, failure));
  console_.writeLine(kDamagedDataAdvice);
  console_.endProgramAfterFailure();
}

bool MenuProgram::loadMenuData() {
  MenuDataReader reader(files_);
  bool opened = true;
  console_.setFailureHandler([this, &opened] {
    opened = false;
    console_.resumeNext();
  });
  reader.open(FailurePoint::menuDataOpen);
  console_.clearFailureHandler();
  if (!opened) {
    notFoundPath();
    return false;
  }
  // From here until the error mark is switched on, any failure means a damaged or short file and
  // ends the program on the damaged path (PROCESSI.BAT was emptied at the start). It names the
  // record the failing step lies in: the one being read, or the one that gave what is used.
  int blamed = 0;
  console_.setFailureHandler(
      [this, &blamed, &reader] { damagedPath(blamed != 0 ? blamed : reader.recordsRead() + 1); });

  const std::optional<MenuDataRecord> title = reader.next(FailurePoint::menuDataTitle);
  if (!title) return true;
  takeTitleRecord(*title, config);

  blamed = 1;
  console_.setColors(config.colors.foreground, config.colors.background, config.colors.border,
                     FailurePoint::menuScreenColors);
  console_.clearScreen();
  // Function keys without an action read as a blank from now on.
  for (int key = 1; key <= 10; ++key) console_.setFunctionKeyText(key, " ");
  drawMenuFrame();
  blamed = 0;

  // Records of files that the setup program never writes are kept out of the menu: line records
  // past the 23rd (with their commands and password), commands past the 300th, and commands or
  // passwords before the first line record.
  MenuLineGrouping grouping(config);
  std::array<int, kMaxMenuLines> lineRecords{};
  for (;;) {
    const std::optional<MenuDataRecord> record = reader.next(FailurePoint::menuDataRecord);
    if (!record) return true;
    MenuLine* owner = grouping.take(*record);
    switch (record->kind) {
      case MenuRecordKind::line:
        if (owner != nullptr)
          lineRecords[static_cast<std::size_t>(owner - config.lines.data())] = reader.recordsRead();
        break;
      case MenuRecordKind::title:
      case MenuRecordKind::password:
        break;
      case MenuRecordKind::command:
        if (owner != nullptr) commandTable.append(owner->text.substr(0, 1), record->text);
        break;
      case MenuRecordKind::end:
        takeEndRecord(*record, config);
        files_.closeAllFiles();
        commandTable.appendEndEntry();
        for (int i = 0; i < config.lineCount; ++i) {
          blamed = lineRecords[static_cast<std::size_t>(i)];
          drawMenuLine(config.lines[static_cast<std::size_t>(i)]);
        }
        console_.clearFailureHandler();
        return true;
    }
  }
}

}  // namespace talvero
