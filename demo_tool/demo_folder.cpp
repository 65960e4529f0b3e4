/*
 * Fills a folder with a menu's files and keeps those already there. The menu is first built in
 * memory, and each file becomes a name with a function that writes it. The list is then worked
 * through inside a console program on a headless terminal, since the writers work on a TextFiles,
 * which is made from a Console. The exit code comes from a last look at the folder, not from what
 * the writers returned.
 */
#include "demo_tool/demo_folder.h"
#include "demo_tool/hello_program.h"

#include <cerrno>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "base/atomic_file.h"
#include "base/host_files.h"
#include "demo_tool/headless_terminal.h"
#include "shared/batch_list.h"
#include "shared/menu_data.h"
#include "textfile/text_files.h"

namespace talvero::demo {

namespace {

namespace fs = std::filesystem;

struct MenuFile {
  std::string_view name;  // as the writer names it
  std::function<bool(TextFiles&)> write;
};

// The link itself is looked at, not its target, so a link that leads nowhere still counts as
// present.
bool present(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// Writes host text to a new file under `path` only when no file of the name has appeared
// meanwhile, so neither a partial file nor a replaced one is left.
bool writeNewHostFile(const fs::path& path, const std::string& text) {
  HostFiles host;
  AtomicReplace replace(host);
  return replace.begin(path.string()) == 0 && host.writeAll(replace.fd(), text.data(), text.size()) &&
         replace.commitAsNew() == 0;
}

}  // namespace

int writeMenuFolder(const fs::path& folder, MenuKind kind, const HasCommand& has,
                    std::ostream& out, std::ostream& err, DemoForm form) {
  std::error_code error;
  // The error is not looked at here: the is_directory test below settles it, and also catches a
  // plain file of that name.
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) {
    err << "talvero-demo: " << folder.string() << " is no folder\n";
    return 1;
  }

  MenuConfig config;
  if (kind == MenuKind::demo) {
    config = demoMenu(has, form);
  } else {
    applySampleMenu(config);
    config.controlBatch = sampleControlBatch();
    config.startupBatch = sampleStartupBatch();
  }
  std::vector<MenuFile> files = {
      {"talvero.dat", [&](TextFiles& text) { return writeMenuData(text, config); }},
      {"MENU.bat",
       [&](TextFiles& text) { return writeBatchList(text, "MENU.bat", config.controlBatch); }},
      {"AUTOEXEC.bat",
       [&](TextFiles& text) {
         return writeBatchList(text, "AUTOEXEC.bat", config.startupBatch);
       }},
  };
  // The functions in the list hold references to guide and config, so both must live until
  // runProgram has returned.
  const std::string guide = kind == MenuKind::demo ? demoGuide(has, form) : std::string();
  if (kind == MenuKind::demo) {
    files.push_back({kGuideName, [&](TextFiles& text) {
                       return writeNewHostFile(*resolveDosName(text.folder(), kGuideName), guide);
                     }});
  }
  if (kind == MenuKind::demo && hasDosPrograms(has, form)) {
    files.push_back({kHelloProgramName, [&](TextFiles& text) {
                       const std::string bytes(kHelloProgram.begin(), kHelloProgram.end());
                       return writeNewHostFile(*resolveDosName(text.folder(), kHelloProgramName),
                                               bytes);
                     }});
  }

  HeadlessTerminal terminal;
  Console console(terminal);
  TextFiles text(console, folder);
  bool failed = false;
  // A failed step is abandoned without effect and reported below; the next file is still tried.
  console.setFailureHandler([&] {
    failed = true;
    console.resumeNext();
  });
  runProgram(console, [&] {
    for (const MenuFile& file : files) {
      const auto path = resolveDosName(folder, file.name);
      if (!path) continue;
      if (present(*path)) {
        out << "kept " << path->string() << "\n";
        continue;
      }
      // Cleared for each file, so that one failure does not count against the next. The flag is
      // asked besides the writer's result, as the failure handler sets it on its own.
      failed = false;
      if (file.write(text) && !failed) {
        out << "wrote " << resolveDosName(folder, file.name)->string() << "\n";
      } else {
        err << "talvero-demo: " << path->string() << " could not be written\n";
      }
    }
  });
  // A name that does not resolve was passed over in silence above and gives 1 here. A file that
  // could not be written because another of its name had appeared meanwhile counts as there.
  for (const MenuFile& file : files) {
    const auto path = resolveDosName(folder, file.name);
    if (!path || !present(*path)) return 1;
  }
  return 0;
}

}  // namespace talvero::demo
