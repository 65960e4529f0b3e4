#include "shell/login/admin_menu.h"

#include <sys/stat.h>

#include <system_error>

#include "console/console.h"
#include "shared/menu_data.h"
#include "base/dos_name.h"
#include "base/small_file.h"
#include "shell/language/expand.h"
#include "shell/login/path_trust.h"
#include "textfile/text_files.h"

namespace talvero::shell {

namespace fs = std::filesystem;

namespace {

// The Console's text files need a terminal; reading a menu needs no screen, keys or clock.
class NoTerminal : public Terminal {
 public:
  void pollKeys(std::vector<Keystroke>&) override {}
  void present(const ScreenImage&) override {}
  void waitForInput(std::int64_t) override {}
  void sleepMs(std::int64_t) override {}
  std::int64_t monotonicMs() override { return 0; }
  std::int64_t clockMs() override { return 0; }
  void setClockMs(std::int64_t) override {}
  void startTone(int, int) override {}
  void stopTone() override {}
};

std::optional<fs::path> entryInAnyCase(const fs::path& folder, std::string_view upperName) {
  const auto found = findWithoutCase(folder, upperName, EntryKind::any);
  if (!found) return std::nullopt;
  return folder / *found;
}

}  // namespace

std::string hostLineOf(std::string_view commandLine) {
  return std::string(hostLineKey(expandBatchLine(commandLine, {}, Environment())));
}

AdminMenu readAdminMenu(const fs::path& folder, uid_t owner) {
  AdminMenu menu;
  // Every file the session takes from the folder is checked before it is read.
  for (const char* name : {"TALVERO.DAT", "AUTOEXEC.BAT", "MENU.BAT"}) {
    const std::optional<fs::path> file = entryInAnyCase(folder, name);
    if (!file) continue;
    if (std::string problem = untrustedFile(*file, owner); !problem.empty()) {
      menu.problem = problem;
      return menu;
    }
    if (std::string_view(name) == "TALVERO.DAT") continue;
    SmallFile text = readSmallFile(*file, kLargestHeldBatch);
    if (text.kind != SmallFile::read) {
      menu.problem = shownPath(*file) + " cannot be read";
      return menu;
    }
    (std::string_view(name) == "MENU.BAT" ? menu.menuBatch : menu.autoexec) = std::move(text.text);
  }
  NoTerminal terminal;
  Console console(terminal);
  // A file that is damaged or cut short gives the lines read before the damage.
  bool failed = false;
  console.setFailureHandler([&] {
    failed = true;
    console.resumeNext();
  });
  TextFiles files(console, folder);
  MenuDataReader reader(files);
  if (reader.open()) {
    while (!failed) {
      const std::optional<MenuDataRecord> record = reader.next();
      if (!record) break;
      if (record->kind == MenuRecordKind::command) menu.commandLines.push_back(record->text);
    }
  }
  files.closeAllFiles();
  return menu;
}

HostLimits lockedSessionLimits(const AdminMenu& menu, bool setupProgram) {
  HostLimits limits;
  limits.hostLines.emplace();
  for (const std::string& line : menu.commandLines) limits.hostLines->push_back(hostLineOf(line));
  limits.setupProgram = setupProgram;
  limits.editor = false;  // a host editor is no line of the menu's
  limits.wholeBatchFiles = true;
  limits.heldBatchFiles = {{"AUTOEXEC.BAT", menu.autoexec}, {"MENU.BAT", menu.menuBatch}};
  return limits;
}

}  // namespace talvero::shell
