// Any bytes as a batch file give a list or a defined failure. A list that was read is written
// back and reads as the same list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "support/scripted_terminal.h"
#include "shared/batch_list.h"
#include "tests/fuzz/fuzz_folder.h"
#include "textfile/text_files.h"

namespace {

using namespace talvero;
using fuzz::check;

const fuzz::FuzzFolder& folder() {
  static const fuzz::FuzzFolder made("batch");
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  folder().put("AUTOEXEC.BAT", data, size);
  ScriptedTerminal terminal;
  Console console(terminal);
  TextFiles files(console, folder().path());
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
