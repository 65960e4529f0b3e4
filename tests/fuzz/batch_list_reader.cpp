// Any bytes as a batch file give a list or a defined failure. A list that was read is written
// back and reads as the same list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "shared/batch_list.h"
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
    path = base / ("talvero-fuzz-batch-" + std::to_string(::getpid()));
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

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(folder() / "AUTOEXEC.BAT", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ScriptedTerminal terminal;
  Console console(terminal);
  TextFiles files(console, folder());
  console.setFailureHandler([&console] { console.resumeNext(); });
  CommandList list;
  check(readBatchList(files, "AUTOEXEC.BAT", list));
  for (const std::string& entry : list.entries) {
    check(entry.find_first_of("\r\n\x1a") == std::string::npos);
    check(entry.empty() || (entry.front() != ' ' && entry.front() != '\t' && entry.back() != ' '));
  }
  check(writeBatchList(files, "autoexec.bat", list));
  CommandList again;
  check(readBatchList(files, "AUTOEXEC.bat", again));
  check(again == list);
  return 0;
}
