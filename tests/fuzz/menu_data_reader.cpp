// Any bytes as the menu data file give a menu or a defined failure. A menu that was read can be
// saved, and the saved file reads back as the same menu.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "support/scripted_terminal.h"
#include "shared/field_editor.h"
#include "shared/menu_data.h"
#include "tests/fuzz/fuzz_folder.h"
#include "textfile/text_files.h"

namespace {

using namespace talvero;
using fuzz::check;

const fuzz::FuzzFolder& folder() {
  static const fuzz::FuzzFolder made("menu");
  return made;
}

void put(const std::uint8_t* data, std::size_t size) { folder().put("talvero.dat", data, size); }

// A text as a save writes it and a read gives it back.
std::string saved(const std::string& text) {
  std::string result = trimTrailingBlanks(text);
  for (char& c : result)
    if (c == '"') c = '\'';
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  put(data, size);
  {
    // Without a failure handler: the menu, or the unhandled-failure report and the end.
    ScriptedTerminal terminal;
    Console console(terminal);
    TextFiles files(console, folder().path());
    MenuConfig config;
    runProgram(console, [&] { readMenuData(files, config); });
  }
  ScriptedTerminal terminal;
  Console console(terminal);
  TextFiles files(console, folder().path());
  console.setFailureHandler([&console] { console.resumeNext(); });
  MenuConfig config;
  if (!readMenuData(files, config)) return 0;
  check(config.lineCount >= 0 && config.lineCount <= kMaxMenuLines);

  check(writeMenuData(files, config));
  MenuConfig again;
  check(readMenuData(files, again));
  check(again.colors == config.colors);
  check(again.blankMinutes == config.blankMinutes);
  check(again.titleText == saved(config.titleText));
  if (config.promptText.size() < 255) check(again.promptText == saved(config.promptText) + " ");
  check(again.lineCount == config.lineCount);
  for (int i = 0; i < config.lineCount; ++i) {
    const MenuLine& line = config.lines[static_cast<std::size_t>(i)];
    const MenuLine& back = again.lines[static_cast<std::size_t>(i)];
    check(back.row == line.row);
    check(back.text == saved(line.text));
    check(back.password == saved(line.password));
    check(back.commands.entries[0] == saved(line.commands.entries[0]));
  }
  return 0;
}
