// Start-up steps 1 to 9: the menu data file read record by record, with the frame drawn as soon
// as the title record has given the colours.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "menu/menu_program.h"

namespace talvero {
namespace {

constexpr int kDataFile = 1;

// Whole numbers of the next items, or nullopt when the read handed nothing over.
std::optional<std::vector<std::int16_t>> readNumbers(TextFiles& files, std::size_t count,
                                                     Where where = Where::current()) {
  auto items = files.readItems(kDataFile, std::vector<ItemKind>(count, ItemKind::number), where);
  if (!items) return std::nullopt;
  std::vector<std::int16_t> numbers;
  for (const Item& item : *items) numbers.push_back(std::get<std::int16_t>(item));
  return numbers;
}

std::optional<std::string> readText(TextFiles& files, Where where = Where::current()) {
  auto items = files.readItems(kDataFile, {ItemKind::text}, where);
  if (!items) return std::nullopt;
  return std::get<std::string>(items->front());
}

}  // namespace

void MenuProgram::notFoundPath() {
  // PROCESSI.BAT must hold no command, so that MENU.BAT's next line runs nothing.
  files_.openForWriting(kDataFile, kSelectionBatch, OnWriteFailure::holdNothing);
  files_.closeAllFiles();
  console_.writeLine("TALVERO.dat was not found");
  console_.writeLine("Run TALVEROS to create TALVERO.dat");
  console_.endProgram();
}

void MenuProgram::loadMenuData() {
  console_.setFailureHandler([this] { notFoundPath(); });
  files_.openForReading(kDataFile, "talvero.dat");
  // From here until the error mark is switched on, a damaged or short file ends the program with
  // the unhandled-failure report (PROCESSI.BAT was emptied at the start).
  console_.clearFailureHandler();

  auto colors = readNumbers(files_, 4);
  if (!colors) return;
  config.colors.foreground = (*colors)[0];
  config.colors.background = (*colors)[1];
  config.colors.border = (*colors)[2];
  config.colors.title = (*colors)[3];
  auto title = readText(files_);
  if (!title) return;
  config.titleText = *title;

  console_.setColors(config.colors.foreground, config.colors.background, config.colors.border);
  console_.clearScreen();
  console_.hideKeyLabels();
  // Function keys without an action read as a blank from now on.
  for (int key = 1; key <= 10; ++key) console_.setFunctionKeyText(key, " ");
  drawMenuFrame();

  // Records of files that the setup program never writes are kept out of the menu: line records
  // past the 23rd (with their commands and password), commands past the 300th, and commands or
  // passwords before the first line record.
  config.lineCount = 0;
  MenuLine* current = nullptr;
  for (;;) {
    auto code = readNumbers(files_, 1);
    if (!code) return;
    const std::int16_t recordCode = code->front();
    if (recordCode == 0) {
      auto command = readText(files_);
      if (!command) return;
      if (current != nullptr) commandTable.append(current->text.substr(0, 1), *command);
    } else if (recordCode == 99) {
      auto end = readNumbers(files_, 3);
      if (!end) return;
      config.blankMinutes = (*end)[0];
      config.colors.help = (*end)[1];
      config.colors.prompt = (*end)[2];
      auto prompt = readText(files_);
      if (!prompt) return;
      config.promptText = *prompt;
      break;
    } else if (recordCode == 1) {
      auto password = readText(files_);
      if (!password) return;
      if (current != nullptr) current->password = *password;
    } else {
      auto text = readText(files_);
      if (!text) return;
      if (config.lineCount < kMaxMenuLines) {
        current = &config.lines[static_cast<std::size_t>(config.lineCount++)];
        current->row = recordCode;
        current->text = *text;
      } else {
        current = nullptr;
      }
    }
  }

  files_.closeAllFiles();
  commandTable.appendEndEntry();
  drawMenuLines();
}

}  // namespace talvero
