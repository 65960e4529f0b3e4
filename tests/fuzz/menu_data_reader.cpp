// Any bytes as the menu data file give a menu or a defined failure. A menu that was read can be
// saved, and the saved file reads back as the same menu.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "shared/field_editor.h"
#include "shared/menu_data.h"
#include "textfile/text_files.h"

namespace {

using namespace talvero;

// A folder of its own in memory where there is one, so that an iteration costs no disk work;
// removed when the run ends.
struct FuzzFolder {
  FuzzFolder() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    path = base / ("talvero-fuzz-menu-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
  }
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

const std::filesystem::path& folder() {
  static const FuzzFolder made;
  return made.path;
}

void put(const std::uint8_t* data, std::size_t size) {
  std::ofstream out(folder() / "talvero.dat", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A text as a save writes it and a read gives it back.
std::string saved(const std::string& text) {
  std::string result = trimTrailingBlanks(text);
  for (char& c : result)
    if (c == '"') c = '\'';
  return result;
}

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  put(data, size);
  {
    // Without a failure handler: the menu, or the unhandled-failure report and the end.
    ScriptedTerminal terminal;
    Console console(terminal);
    TextFiles files(console, folder());
    MenuConfig config;
    runProgram(console, [&] { readMenuData(files, config); });
  }
  ScriptedTerminal terminal;
  Console console(terminal);
  TextFiles files(console, folder());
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
